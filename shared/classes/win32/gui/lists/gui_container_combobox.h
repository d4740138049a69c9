// Gui_Container_ComboBox: the records of a table as the entries of an owner-drawn combo box,
// each with a small image, an indent and a text (Gui_ComboBox_Interface). It can remember the
// last selected entry in "\Desktop Configuration", under the records' settings name, and
// select it again when the table is shown next. Each entry keeps its own copy of a record.
#pragma once

#include <afxwin.h>

#include "classes/gui/gui_combobox_interface.h"
#include "classes/gui/gui_combobox_settings.h"
#include "classes/records/frmbase.h"
#include "classes/records/gfccont.h"
#include "classes/win32/gui/lists/gui_combobox.h"
#include "classes/win32/gui/lists/gui_image_list.h"

class Gui_Container_ComboBox : public Gui_ComboBox {
    DECLARE_DYNAMIC(Gui_Container_ComboBox)
public:
    Gui_Container_ComboBox() = default;
    ~Gui_Container_ComboBox() override;

    // Always owner-drawn with entries of one height, keeping their texts.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Shows the table's records (the selection of the table before is remembered first when
    // asked); with remember, the remembered entry is selected again, else the first. The
    // table before.
    Frm_Container_Base* setContainer(Frm_Container_Base* container, bool remember);
    Frm_Container_Base* getContainer() const { return m_container; }
    // An entry for a copy of the record; Exc_Bad_Cast when it cannot be an entry.
    void addRecord(const Gfc_Contained& record);
    // The first entry whose record compares equal, -1 when none.
    int findRecord(const Gfc_Contained& record) const;
    // The first entry whose text is text (case-sensitive), -1 when none.
    int findText(const CString& text) const;
    bool selectRecord(const Gfc_Contained& record);
    // The entry becomes the current one (-1: none).
    void setSelection(int index);
    // The selected entry's record (its copy), null when none.
    Gfc_Contained* getSelectedRecord() const;
    Gfc_Contained* getRecord(int index) const;
    Gfc_Contained* getCurrentRecord() const { return m_current; }
    // Every entry's record into the table: inserted when new, else updated in place.
    void writeBack();
    void clear();
    Gui_Image_List& getImageList() { return m_images; }
    const Gui_ComboBox_Settings& getSettings() const { return m_settings; }

    // The user picked entry index: a different entry becomes current and is told it was
    // selected (its answer); the same entry again: nothing more (true).
    bool selectionChanged(int index);
    void onSelChange(int index) override;

    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

private:
    static Gui_ComboBox_Interface* EntrySide(Gfc_Contained* record);
    // The settings table of the records shown (qualified by their settings name).
    bool openSettings(Gui_ComboBox_Settings_Container& table) const;
    void saveSelection();
    void loadSelection();
    void loadColours();

    bool m_remember = false;
    Gfc_Contained* m_current = nullptr;  // points into an entry's copy
    Frm_Container_Base* m_container = nullptr;
    Gui_Image_List m_images;
    Gui_ComboBox_Settings m_settings;
    COLORREF m_window = 0;
    COLORREF m_highlight = 0;
    COLORREF m_highlightText = 0;
};
