/*
 * Creates the hidden frame window and passes command lines that arrive as messages on to the
 * current App_GUI. Without an application object, creation fails and both message handlers return
 * 0.
 */
#include "programframe/kv_program_frame.h"

#include "programwindows/kv_program_windows.h"
#include "classes/win32/gui/base/app_gui.h"
#include "classes/win32/gui/base/app_messages.h"

BEGIN_MESSAGE_MAP(Kv_Program_Frame, CWnd)
    ON_MESSAGE(WM_KV_FORWARDED_COMMAND_LINE, OnForwardedCommandLine)
    ON_MESSAGE(WM_COPYDATA, OnCopyData)
END_MESSAGE_MAP()

bool Kv_Program_Frame::CreateHidden(const CString& className, const CString& title) {
    App_GUI* app = App_GUI::Current();
    if (!app || !app->RegisterWindowClass(className, Kv_Frame_Icon_Resource)) return false;
    if (!CreateEx(0, className, title, WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0)) return false;
    // While this window is the thread's main window, destroying it makes MFC end the thread's
    // message loop.
    AfxGetThread()->m_pMainWnd = this;
    return true;
}

// The object must come from new, and no pointer to it may be used once the window is destroyed.
void Kv_Program_Frame::PostNcDestroy() { delete this; }

LRESULT Kv_Program_Frame::OnForwardedCommandLine(WPARAM wParam, LPARAM lParam) {
    App_GUI* app = App_GUI::Current();
    return app ? app->ReceiveForwardedCommandLine(wParam, lParam, this) : 0;
}

LRESULT Kv_Program_Frame::OnCopyData(WPARAM, LPARAM lParam) {
    App_GUI* app = App_GUI::Current();
    return app && app->ReceiveForwardedCopyData(this, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
}
