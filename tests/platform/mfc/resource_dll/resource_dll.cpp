// A small DLL on the class library, as the shell and setup extensions are: its own
// application object, string table and dialog, loaded and unloaded by test_mfc.exe.
#include <afxwin.h>

#include "resource_dll_exports.h"

namespace {

class ResourceDllApp : public CWinApp {
public:
    ResourceDllApp() : CWinApp(KV_TEST_DLL_APP_NAME) {}
};

ResourceDllApp theApp;

// The form fills its edit box from the DLL's own string table.
class DllForm : public CWnd {
public:
    BOOL OnInitDialog() {
        CString text;
        text.LoadString(KV_TEST_DLL_STRING);
        SetDlgItemText(KV_TEST_DLL_FORM_EDIT, text);
        return TRUE;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DllForm, CWnd)
    ON_WM_INITDIALOG()
END_MESSAGE_MAP()

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
    return AfxDllMain(hInstance, dwReason, lpReserved);
}

__declspec(dllexport) BOOL KvTestDll_LoadString(UINT nID, char* buffer, int size) {
    CString text;
    const BOOL bFound = text.LoadString(nID);
    lstrcpynA(buffer, text, size);
    return bFound;
}

__declspec(dllexport) BOOL KvTestDll_ShowForm(char* editText, int editSize, char* caption, int captionSize) {
    DllForm form;
    if (!form.CreateDlg(MAKEINTRESOURCE(KV_TEST_DLL_FORM), nullptr)) return FALSE;
    form.GetDlgItemText(KV_TEST_DLL_FORM_EDIT, editText, editSize);
    form.GetWindowText(caption, captionSize);
    form.DestroyWindow();
    return TRUE;
}

__declspec(dllexport) HINSTANCE KvTestDll_InstanceHandle() { return AfxGetInstanceHandle(); }
__declspec(dllexport) HINSTANCE KvTestDll_ResourceHandle() { return AfxGetResourceHandle(); }

__declspec(dllexport) void KvTestDll_BoxCaption(char* buffer, int size) {
    lstrcpynA(buffer, KvGetMessageBoxCaption(), size);
}

__declspec(dllexport) void KvTestDll_SetBoxHandler(KvTestDllBoxHandler handler) { KvSetMessageBoxHandler(handler); }

__declspec(dllexport) HWND KvTestDll_OpenWindow() {
    static CWnd window;  // still open when the DLL goes
    window.CreateEx(0, nullptr, "left open", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    return window.m_hWnd;
}

}  // extern "C"
