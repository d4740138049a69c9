// Gui_ListCtrl_Interface: the side of a record that shows it as a row of a list control
// (report view): the columns, the images, the order, and the row's texts, which it gives
// through a Gui_List_Item_Info request.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

#include <afxdisp.h>

class Gfc_Contained;
class Gui_Image_List;
class Gui_List_Control;

// One request for a row's contents. In insert mode the record makes the row itself (column 0
// inserts it, other columns set its texts); in display mode it answers the list control's
// request for what to show (LVN_GETDISPINFO), giving only what the request asks for.
class Gui_List_Item_Info {
public:
    // Insert mode: the row at the index of the list control.
    Gui_List_Item_Info(CWnd* listControl, int row);
    // Display mode: the list control's request.
    Gui_List_Item_Info(CWnd* listControl, LVITEMA* request);

    bool isDisplayRequest() const { return m_request != nullptr; }
    int getRow() const { return m_row; }
    CWnd* getListControl() const { return m_listControl; }

    bool wantsImage() const;
    bool wantsText(int column) const;
    // Column 0 in insert mode inserts a row for a copy of the record (its item data, deleted
    // again when the row cannot be made) with the text, the image (none when negative) and
    // the overlay (when positive); another column sets that column's text of the row. In
    // display mode: the image and overlay when the request asks for the image, the text
    // (cut to the request's buffer) when it asks for this column's text.
    void setColumn(int column, const Gfc_Contained& record, int image, const CString& text, int overlay = 0);

    // Texts made in the request's own buffer, for setColumn.
    const CString& format(const CString& text);
    const CString& yesNo(bool value);
    // "3/5/01 9:07:03 AM" (no leading zeros in month, day and hour).
    const CString& formatDate(const COleDateTime& date);

private:
    CWnd* m_listControl;
    int m_row;
    LVITEMA* m_request = nullptr;
    CString m_buffer;
};

class Gui_ListCtrl_Interface {
public:
    virtual ~Gui_ListCtrl_Interface();
    // Adds the column headers (asked of the table's fresh record when the list is bound).
    virtual void insertColumns(Gui_List_Control* list) = 0;
    // Fills the list's two image lists; whether it did (false here).
    virtual bool setImageLists(Gui_Image_List* large, Gui_Image_List* small);
    // Negative, zero or positive as this row sorts before, with or after the other in the
    // column (ascending).
    virtual int compare(Gui_ListCtrl_Interface* other, int column) = 0;
    // Gives the row's contents for the request.
    virtual void fill(Gui_List_Item_Info& info) = 0;
    // The name under which this kind of list keeps its columns, sort and view.
    virtual CString getSettingsName() = 0;
    // Before fill, when the request asks for the row's image; nothing here.
    virtual void requestImage(int row, Gui_Image_List* large, Gui_Image_List* small);
    // After setImageLists: true makes the list attach both image lists again (false here).
    virtual bool imageListsChanged(Gui_Image_List* large, Gui_Image_List* small);
    // A double click (or Enter with one row selected) on the row; nothing here.
    virtual void doubleClick(Gui_List_Control* list);
};
