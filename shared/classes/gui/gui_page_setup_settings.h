// Gui_Page_Setup_Settings: the page set-up of one kind of printed document: margins, print
// font, and the chosen printer with its settings (the DEVMODE and DEVNAMES blocks the page
// set-up dialog returns). A kind of document keeps it as the only record of the table
// "\Page Setup" qualified by the document's page-setup name; the records are numbered values
// and all compare equal.
//
// Text form (registry stream):
//   < 1 >(font ,top ,bottom ,left ,right ,DEVMODE ,DEVNAMES)
// the font in its own text form (Gfc_LogFont, its height in tenths of a point), the margins
// as decimal numbers (thousandths of an inch), each block in the buffer's framed form. The
// DEVMODE block is dmSize + dmDriverExtra bytes long; the DEVNAMES block is the largest of
// its three offsets, plus the length of the string there with its zero, plus 8. A reader
// takes the fields of a record of version 1 or above; a damaged text fails the stream and
// leaves the record as it was.
//
// The two blocks come from the registry, which anyone can write: they are stored as read,
// and only blocks that hold together (Gui_Page_Setup_Settings::isSoundDevMode, isSoundDevNames)
// ever become printer handles.
#pragma once

#include <afx.h>
#include <commdlg.h>

#include <istream>
#include <ostream>

#include "classes/base/gfcbuffr.h"
#include "classes/gui/gfc_logfont.h"
#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/records/gfccont.h"
#include "classes/records/gfcregif.h"

class Gui_Page_Setup_Settings : public Gfc_Contained, public Gfc_Registry_Interface {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Page Setup";
    // The largest printer-settings block taken: the public part of a DEVMODE is far smaller,
    // and drivers keep their private part to a few kilobytes.
    static constexpr int kMaxDevModeLength = 64 * 1024;
    // The largest printer-names block taken: three names of a few hundred characters.
    static constexpr int kMaxDevNamesLength = 4 * 1024;

    // No margins, an empty font, no printer.
    Gui_Page_Setup_Settings() = default;
    // The margins of the dialog's margin rectangle, the font, and copies of the dialog's
    // printer blocks (a block that does not hold together is left empty).
    Gui_Page_Setup_Settings(const PAGESETUPDLGA& data, const LOGFONTA& font);
    Gui_Page_Setup_Settings(const Gui_Page_Setup_Settings& other) = default;
    Gui_Page_Setup_Settings& operator=(const Gui_Page_Setup_Settings& other) = default;
    ~Gui_Page_Setup_Settings() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // One record per table: always 0.
    int Compare(const Gfc_Contained& other) const override;
    Gfc_Contained* Clone(bool copyContents) const override;
    void Assign(const Gfc_Contained& other) override;
    const CString& GetTableKey() override;

    const Gfc_LogFont& getFont() const { return m_font; }
    void setFont(const LOGFONTA& font) { m_font = font; }
    // Left, top, right, bottom.
    RECT getMargins() const;
    void setMargins(const RECT& margins);
    const Gfc_Buffer& getDevMode() const { return m_devMode; }
    const Gfc_Buffer& getDevNames() const { return m_devNames; }
    void setDevMode(const Gfc_Buffer& block) { m_devMode = block; }
    void setDevNames(const Gfc_Buffer& block) { m_devNames = block; }

    // A fresh moveable, zero-filled global block holding a copy of the printer settings
    // (or names); null when the block is empty or does not hold together. The caller frees it.
    HGLOBAL newDevModeHandle() const;
    HGLOBAL newDevNamesHandle() const;

    // A DEVMODE block holds together when it holds at least the fields up to dmFields, its
    // length is exactly dmSize + dmDriverExtra, and it is not larger than kMaxDevModeLength.
    static bool isSoundDevMode(const void* block, int length);
    // A DEVNAMES block holds together when it holds its four offsets, is not larger than
    // kMaxDevNamesLength, and each of the three offsets lies past the offsets and inside the
    // block with a zero ending its string inside the block.
    static bool isSoundDevNames(const void* block, int length);
    // The length a DEVNAMES block is stored with (see the text form); 0 when the block does
    // not hold together within available bytes.
    static int storedDevNamesLength(const void* block, int available);

private:
    int m_version = kVersion;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    Gfc_LogFont m_font;
    Gfc_Buffer m_devMode;
    Gfc_Buffer m_devNames;
    CString m_tableKey;
};

class Gui_Page_Setup_Settings_Container : public Frm_Container<Gui_Page_Setup_Settings> {
public:
    Gui_Page_Setup_Settings_Container() : Frm_Container<Gui_Page_Setup_Settings>(Frm_Storage_Registry) {}
    Frm_Container_Base* Clone(bool copyContents) override {
        return copyContents ? new Gui_Page_Setup_Settings_Container(*this) : new Gui_Page_Setup_Settings_Container;
    }
};
