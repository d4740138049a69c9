// Aps_File_Dialog (template 603): the entry chooser. A list of the phonebook's entries and an
// entry-name edit: selecting entries puts their names into the edit (joined by ", " when
// several may be chosen); OK takes the typed name only when an entry has it (otherwise the user
// is told to pick one from the list), and a double click on an entry chooses it. The dialog
// makes the entry table it shows and owns it; the list shows the entries' names. Aps_File_Open is the chooser titled "Open" with
// an "&Open" button.
#pragma once

#include <afxwin.h>

#include <memory>

#include "classes/win32/gui/dialogs/gui_dialog.h"
#include <afxcmn.h>

class Aps_Kestravon_Entry_Container;

class Aps_File_Dialog : public Gui_Dialog {
public:
    explicit Aps_File_Dialog(CWnd* parent = nullptr, bool allowSeveral = false);
    ~Aps_File_Dialog() override;

    // The chosen entry's name (several: joined by ", "), once the dialog ended with OK.
    const CString& getEntryName() const { return m_entryName; }
    bool allowsSeveral() const { return m_allowSeveral; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The title and the OK button's text (string ids; 0 keeps the template's).
    virtual UINT titleId() const { return 0; }
    virtual UINT okButtonId() const { return 0; }

    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // The names of the selected rows, joined.
    CString selectedNames() const;
    // Whether the text names an entry of the table (several: every one of them).
    bool namesEntries(const CString& text) const;

    std::unique_ptr<Aps_Kestravon_Entry_Container> m_entries;
    CListCtrl m_list;  // one row per entry of m_entries, by name
    CString m_entryName;
    bool m_allowSeveral;
};

class Aps_File_Open : public Aps_File_Dialog {
public:
    explicit Aps_File_Open(CWnd* parent = nullptr) : Aps_File_Dialog(parent, false) {}

protected:
    UINT titleId() const override;
    UINT okButtonId() const override;
};
