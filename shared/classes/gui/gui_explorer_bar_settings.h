// Gui_Explorer_Bar_Settings: the place an explorer bar (a file browser in a control bar) showed
// when it closed, so that it opens there again: My Computer, or one folder. A bar keeps it as
// the only record of the table "\Explorer Bar Settings" qualified by the bar's name (an entry's
// window uses the entry's name); the records are numbered values and compare by folder path,
// case ignored.
//
// Text form (registry stream): < 1 >(at My Computer ,folder ,)
// the flag as 0 or 1, the folder in its framed form, e.g. "< 1 >(1 ,(0 ,0 ,) ,)"; no line end,
// also in a backup, whose streams ask for line ends after other records. A reader takes
// the flag and the folder from a record of version 1 or above, nothing more from one below it; a
// damaged text fails the stream and leaves the place as it was.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/records/gfccont.h"
#include "classes/records/gfcregif.h"

class Gui_Explorer_Bar_Settings : public Gfc_Contained, public Gfc_Registry_Interface {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Explorer Bar Settings";

    // At My Computer, no folder.
    Gui_Explorer_Bar_Settings() = default;
    Gui_Explorer_Bar_Settings(const Gui_Explorer_Bar_Settings& other) = default;
    Gui_Explorer_Bar_Settings& operator=(const Gui_Explorer_Bar_Settings& other) = default;
    ~Gui_Explorer_Bar_Settings() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // The folder paths, case ignored: -1, 0 or 1.
    int Compare(const Gfc_Contained& other) const override;
    Gfc_Contained* Clone(bool copyContents) const override;
    void Assign(const Gfc_Contained& other) override;
    const CString& GetTableKey() override;

    bool isAtMyComputer() const { return m_atMyComputer != 0; }
    // At My Computer: the folder is emptied.
    void setAtMyComputer(bool atMyComputer);
    const CString& getFolder() const { return m_folder; }
    // A folder other than none leaves My Computer.
    void setFolder(const CString& folder);

private:
    unsigned char m_atMyComputer = 1;
    int m_version = kVersion;
    CString m_folder;
    CString m_tableKey;
};

class Gui_Explorer_Bar_Settings_Container : public Frm_Container<Gui_Explorer_Bar_Settings> {
public:
    Gui_Explorer_Bar_Settings_Container() : Frm_Container<Gui_Explorer_Bar_Settings>(Frm_Storage_Registry) {}
    Frm_Container_Base* Clone(bool copyContents) override {
        return copyContents ? new Gui_Explorer_Bar_Settings_Container(*this) : new Gui_Explorer_Bar_Settings_Container;
    }
};
