// AfxMessageBox: the one way the program shows a message box, through a replaceable handler.
#include "afxwin.h"

#include <atomic>
#include <cstring>

namespace {

// A module's file name without folder and extension.
void ModuleName(HMODULE hModule, char* name, size_t size) {
    char path[MAX_PATH] = "";
    const DWORD n = GetModuleFileNameA(hModule, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) path[0] = '\0';
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
    lstrcpynA(name, start, static_cast<int>(size));
    char* dot = std::strrchr(name, '.');
    if (dot != nullptr && dot != name) *dot = '\0';
}

int AFXAPI ShowSystemMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
    // A box that asks for no icon gets the one its buttons suggest.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return MessageBoxA(GetActiveWindow(), lpszText, KvGetMessageBoxCaption(), nType);
}

// Null while the default is in force. Any thread may show a box or swap the handler.
std::atomic<KV_MESSAGE_BOX_HANDLER> g_handler{nullptr};

}  // namespace

CString AFXAPI KvGetMessageBoxCaption() {
    LPCTSTR lpszAppName = AfxGetAppName();
    if (lpszAppName && *lpszAppName) return lpszAppName;
    char name[MAX_PATH];
    ModuleName(AfxGetInstanceHandle(), name, sizeof name);
    return name;
}

KV_MESSAGE_BOX_HANDLER AFXAPI KvSetMessageBoxHandler(KV_MESSAGE_BOX_HANDLER pfnHandler) {
    KV_MESSAGE_BOX_HANDLER previous = g_handler.exchange(pfnHandler);
    return previous ? previous : &ShowSystemMessageBox;
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    KV_MESSAGE_BOX_HANDLER handler = g_handler.load();
    if (handler == nullptr) handler = &ShowSystemMessageBox;
    return handler(lpszText ? lpszText : "", nType, nIDHelp);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    if (nIDHelp == static_cast<UINT>(-1)) nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}
