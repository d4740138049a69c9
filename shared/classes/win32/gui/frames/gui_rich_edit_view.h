// Gui_Rich_Edit_View: a view filled by one rich-edit control (Gui_Rich_Edit_Control, or the
// control a derived view makes). The control follows the view's size, takes the keyboard
// when the view gets it, and sees the commands that reach the view (the Edit menu) after
// the view's own handlers.
#pragma once

#include "classes/win32/gui/frames/gui_rich_edit_control.h"
#include "classes/win32/gui/frames/gui_view.h"

class Gui_Rich_Edit_View : public Gui_View {
    DECLARE_DYNCREATE(Gui_Rich_Edit_View)
public:
    // The control's window style and id.
    static constexpr DWORD kControlStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE;
    static constexpr UINT kControlId = 15361;

    Gui_Rich_Edit_View();
    ~Gui_Rich_Edit_View() override;

    // The control (null when none was made or its window failed).
    Gui_Rich_Edit_Control* getControl() const { return m_control; }

    // ---- Own overridable ------------------------------------------------------------------------
    // The control to put in the view: by default a new Gui_Rich_Edit_Control that deletes
    // itself when its window goes; null: none.
    virtual Gui_Rich_Edit_Control* createControl();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    // The control draws the view.
    void OnDraw(CDC* pDC) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    Gui_Rich_Edit_Control* m_control = nullptr;  // deletes itself with its window
};
