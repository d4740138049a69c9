// Gui_ComboBox_Settings: the entry a container combo box showed last, by its text, so that the
// box selects it again. A box keeps it as the only record of the table "\Desktop
// Configuration" qualified by the name its records give (Gui_ComboBox_Interface).
//
// Text form (registry stream): < 1 >(text ,)  the text in its framed form, e.g.
// "< 1 >((4 ,0 ,Work) ,)". A reader takes the text from a record of version 1 or above,
// nothing from one below it; a damaged text fails the stream and leaves the record as it was.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/records/frmcont.h"
#include "classes/records/frmstore.h"
#include "classes/records/gfccont.h"
#include "classes/records/gfcregif.h"

class Gui_ComboBox_Settings : public Gfc_Contained, public Gfc_Registry_Interface {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Desktop Configuration";
    // Longer than any entry's text.
    static constexpr long kMaxText = 4096;

    Gui_ComboBox_Settings() = default;
    Gui_ComboBox_Settings(const Gui_ComboBox_Settings& other) = default;
    Gui_ComboBox_Settings& operator=(const Gui_ComboBox_Settings& other) = default;
    ~Gui_ComboBox_Settings() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // One record per table: every two compare equal.
    int Compare(const Gfc_Contained& other) const override;
    Gfc_Contained* Clone(bool copyContents) const override;
    void Assign(const Gfc_Contained& other) override;
    const CString& GetTableKey() override;

    const CString& getText() const { return m_text; }
    void setText(const CString& text) { m_text = text; }

private:
    CString m_text;
    int m_version = kVersion;
    CString m_tableKey;
};

class Gui_ComboBox_Settings_Container : public Frm_Container<Gui_ComboBox_Settings> {
public:
    Gui_ComboBox_Settings_Container() : Frm_Container<Gui_ComboBox_Settings>(Frm_Storage_Registry) {}
    Frm_Container_Base* Clone(bool copyContents) override {
        return copyContents ? new Gui_ComboBox_Settings_Container(*this) : new Gui_ComboBox_Settings_Container;
    }
};
