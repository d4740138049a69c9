// Gui_Drop_Button: a button onto which files can be dropped: the drop goes to the button's
// record table, and the parent hears of it as WM_COMMAND (the button's id, notification
// 0x73FF). Gui_State_Button: a drop button that is pressed or released, toggled by a click
// inside it, drawn by Gui_Button_State_Draw (a push-button frame, pressed or not, with the
// window text as its caption).
#pragma once

#include <afxwin.h>

#include "classes/records/frmbase.h"
#include "classes/win32/gui/lists/gui_button.h"

// The notification of a drop on a drop button.
#define GUI_DROP_BUTTON_DROPPED 0x73FF

class Gui_Drop_Button : public Gui_Button {
    DECLARE_DYNAMIC(Gui_Drop_Button)
public:
    Gui_Drop_Button() = default;
    // Always owner-drawn.
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateEx(DWORD exStyle, LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The table drops go to (not owned; null refuses drops); the one before.
    Frm_Container_Base* setTable(Frm_Container_Base* table);
    Frm_Container_Base* getTable() const { return m_table; }
    void setValue(DWORD value) { m_value = value; }
    DWORD getValue() const { return m_value; }

    // No table: no effect; else what the table says.
    DROPEFFECT onDragOver(COleDataObject* data, DWORD keyState) override;
    // No table: nothing. Else the table takes the drop and the parent is told (posted);
    // a button without a parent throws Exc_Bad_Parameter after the drop was made.
    BOOL onDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;

private:
    DWORD m_value = 0;
    Frm_Container_Base* m_table = nullptr;
};

class Gui_State_Button;

class Gui_Button_State_Draw : public Gui_Button_Drawer {
public:
    void operator()(Gui_Button* button, DRAWITEMSTRUCT* item) override;
    // Where the caption of the size goes in a button of the size (2 more each way when
    // pressed). An empty caption (no characters) is centred.
    static CPoint captionOrigin(CSize button, CSize text, int characters, bool pressed);

private:
    CString m_caption;
    bool m_first = true;
    bool m_second = false;
};

class Gui_State_Button : public Gui_Drop_Button {
    DECLARE_DYNAMIC(Gui_State_Button)
public:
    Gui_State_Button();

    void setState(int state, bool redraw);
    void toggleState(bool redraw);
    int getState() const { return m_state; }
    bool isPressed() const { return m_state == 1; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void track(CPoint point);

    int m_state = 0;
    int m_stateAtPress = 0;
    bool m_inside = false;
    Gui_Button_State_Draw m_drawer;
};
