// Gui_Button: an owner-drawn button that paints through a replaceable drawer and takes OLE
// drops through operations of its own (none here: a plain button refuses every drop).
// Gui_Drop_Button hands drops to a record table and tells its parent; Gui_State_Button is a
// drop button that stays pressed or released, drawn by Gui_Button_State_Draw.
#pragma once

#include <afxole.h>
#include <afxwin.h>

#include "classes/records/frmbase.h"
#include "classes/records/gfciter.h"
#include "classes/win32/gui/dragdrop/bse_drop_target.h"

class Gui_Button;

// Hands the drags over a button to the button.
class Gui_Button_Drop_Target : public Bse_Drop_Target {
public:
    DROPEFFECT dragEnter(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint point) override;
    DROPEFFECT dragOver(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint point) override;
    DROPEFFECT drop(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, DROPEFFECT dropEffect, DROPEFFECT dropList,
                    CPoint point) override;
    void dragLeave(CWnd* pWnd) override;
};

// What paints a Gui_Button: called with the button and the system's draw request.
using Gui_Button_Drawer = Gfc_Binary_Function<Gui_Button, DRAWITEMSTRUCT>;

class Gui_Button : public CButton {
    DECLARE_DYNAMIC(Gui_Button)
public:
    Gui_Button() = default;
    ~Gui_Button() override;

    // Not owned; null paints nothing.
    void setDrawer(Gui_Button_Drawer* drawer) { m_drawer = drawer; }
    Gui_Button_Drawer* getDrawer() const { return m_drawer; }

    virtual void onDragBegin() {}
    virtual DROPEFFECT onDragOver(COleDataObject* data, DWORD keyState) { return DROPEFFECT_NONE; }
    virtual BOOL onDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) { return FALSE; }
    virtual void onDragLeave() {}
    // Replaces the parent's control of the id (a placeholder of a dialog template) by this
    // button, with the placeholder's style plus extraStyle and no caption.
    virtual bool createInPlaceOf(UINT id, CWnd* parent, DWORD extraStyle);

    // The size the caption needs: its extent in the button's font, as high as a line of it.
    CSize getIdealSize();
    // The drop button's key state at the drop (which mouse button made it).
    DWORD getDropKeyState() const { return m_dropTarget.GetKeyState(); }
    // Registered on the window while it exists.
    Gui_Button_Drop_Target& getDropTarget() { return m_dropTarget; }

protected:
    // The drawer paints the item (the request reflected from the parent).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    DWORD m_value = 0;
    Gui_Button_Drawer* m_drawer = nullptr;
    Gui_Button_Drop_Target m_dropTarget;
};
