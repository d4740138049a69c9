// CWinApp: the application object, its names and resources, and the process-wide accessors.
#include <cstdlib>
#include <cstring>
#include "thread_state.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The application object is the thread object of the calling thread from now on.
void BindToCurrentThread(CWinApp* pApp) {
    // Runs from the constructor and again from AfxWinInit. The second call changes the handle only
    // when it comes from another thread than the first; the old handle is then closed before being
    // replaced.
    KvGetThreadState()->pCurrentThread = pApp;
    if (pApp->m_hThread && pApp->m_nThreadID == ::GetCurrentThreadId()) return;
    if (pApp->m_hThread) ::CloseHandle(pApp->m_hThread);
    // A real handle (not the pseudo handle of GetCurrentThread), valid on every thread.
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &pApp->m_hThread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    pApp->m_nThreadID = ::GetCurrentThreadId();
}

// The application's names are kept as C heap copies because FreeText releases them with free. Null
// stays null, which marks a name as not chosen yet.
char* DuplicateText(const char* text) { return text ? _strdup(text) : nullptr; }

void FreeText(LPCTSTR& text) {
    free(const_cast<char*>(text));
    text = nullptr;
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    m_pszAppName = DuplicateText(lpszAppName);
    // The application lives as long as the program; it is never deleted through Delete.
    m_bAutoDelete = FALSE;
    // AfxGetApp finds the object from here on, even before AfxWinInit. A later application object
    // would take its place, hence the check in the destructor.
    KvGetModuleState()->pCurrentWinApp = this;
    BindToCurrentThread(this);
}

CWinApp::~CWinApp() {
    FreeText(m_pszAppName);
    FreeText(m_pszExeName);
    FreeText(m_pszHelpFilePath);
    FreeText(m_pszProfileName);
    FreeText(m_pszRegistryKey);
    if (m_hDevMode) ::GlobalFree(m_hDevMode);
    if (m_hDevNames) ::GlobalFree(m_hDevNames);
    KvModuleState* module = KvGetModuleState();
    if (module->pCurrentWinApp == this) module->pCurrentWinApp = nullptr;
}

// Fills in only names still unset, so a name chosen earlier survives. For C:\Tools\Edit.exe it
// gives the program name Edit, the help file C:\Tools\Edit.HLP and the profile Edit.INI. The
// program name comes first because the title and profile fall back on it.
void CWinApp::SetCurrentHandles() {
    char path[MAX_PATH];
    DWORD len = ::GetModuleFileNameA(m_hInstance, path, sizeof path);
    // A path that fills the buffer was cut, so it is treated like a failure and the names are
    // built from empty text.
    if (len == 0 || len >= sizeof path) path[0] = '\0';

    // Program name: the file name without folder and extension.
    const char* name = strrchr(path, '\\');
    name = name ? name + 1 : path;
    char exeName[MAX_PATH];
    lstrcpynA(exeName, name, sizeof exeName);
    if (char* dot = strrchr(exeName, '.')) *dot = '\0';
    if (!m_pszExeName) m_pszExeName = DuplicateText(exeName);

    if (!m_pszHelpFilePath) {
        // The copy takes at most 259 characters; the four extra bytes make room for the extension.
        char helpPath[MAX_PATH + 4];
        lstrcpynA(helpPath, path, MAX_PATH);
        char* dot = strrchr(helpPath, '.');
        char* slash = strrchr(helpPath, '\\');
        // Only a dot after the last backslash starts an extension, so a dot in a folder name
        // stays.
        if (dot && (!slash || dot > slash)) *dot = '\0';
        lstrcatA(helpPath, ".HLP");
        m_pszHelpFilePath = DuplicateText(helpPath);
    }

    if (!m_pszAppName) {
        char title[256];
        if (::LoadStringA(AfxGetResourceHandle(), AFX_IDS_APP_TITLE, title, sizeof title) > 0)
            m_pszAppName = DuplicateText(title);
        else
            m_pszAppName = DuplicateText(m_pszExeName);
    }

    if (!m_pszProfileName) {
        char profile[MAX_PATH + 4];
        lstrcpynA(profile, m_pszExeName, MAX_PATH);
        lstrcatA(profile, ".INI");
        m_pszProfileName = DuplicateText(profile);
    }
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    // Without a main window nothing could ever end the loop.
    if (!m_pMainWnd) AfxPostQuitMessage(0);
    return CWinThread::Run();
}

// When the last message taken was WM_QUIT, its wParam is the code given to AfxPostQuitMessage.
int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

void CWinApp::DoWaitCursor(int nCode) {
    // Callers pass 1 to begin, -1 to end and 0 to show the cursor again. Two nested waits count 1,
    // 2, 1, 0: the hourglass stays until the outer one ends.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR hcurPrev = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        // Saved by the outermost wait alone; a nested one would save the hourglass itself.
        if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = hcurPrev;
    } else {
        // An end without a begin must not leave the count negative, or the next begin would not
        // show the cursor.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const { return ::LoadIconA(AfxGetResourceHandle(), lpszResourceName); }
// A null instance makes Windows look among its own icons instead of the program's resources.
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }
HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
    return ::LoadCursorA(AfxGetResourceHandle(), lpszResourceName);
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }
HCURSOR CWinApp::LoadOEMCursor(UINT nIDCursor) const { return ::LoadCursorA(nullptr, MAKEINTRESOURCE(nIDCursor)); }

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    KvModuleState* module = KvGetModuleState();
    if (!hInstance) hInstance = ::GetModuleHandleA(nullptr);
    // Both handles are set before SetCurrentHandles, which loads the title through
    // AfxGetResourceHandle.
    module->hCurrentInstanceHandle = hInstance;
    module->hCurrentResourceHandle = hInstance;

    if (CWinApp* pApp = module->pCurrentWinApp) {
        pApp->m_hInstance = hInstance;
        pApp->m_hPrevInstance = hPrevInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        pApp->SetCurrentHandles();
        BindToCurrentThread(pApp);
    }
    KvHookMessageFilter(KvGetThreadState());
    return TRUE;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    int nReturnCode = -1;
    // The application object must exist by now, usually as a global. Without one, nothing runs and
    // the result stays -1.
    CWinApp* pApp = AfxGetApp();
    if (AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) && pApp && pApp->InitApplication()) {
        // A failed start skips the message loop but still destroys a main window already made and
        // calls ExitInstance.
        if (!pApp->InitInstance()) {
            if (pApp->m_pMainWnd) pApp->m_pMainWnd->DestroyWindow();
            nReturnCode = pApp->ExitInstance();
        } else {
            nReturnCode = pApp->Run();
        }
    }
    // Reached after failed starts too, so OLE and the message hook are ended on each of these
    // paths.
    AfxOleTerm();
    KvUnhookMessageFilter(KvGetThreadState());
    return nReturnCode;
}

CWinApp* AFXAPI AfxGetApp() { return KvGetModuleState()->pCurrentWinApp; }

CWnd* AFXAPI AfxGetMainWnd() {
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->GetMainWnd() : nullptr;
}

HINSTANCE AFXAPI AfxGetInstanceHandle() {
    HINSTANCE h = KvGetModuleState()->hCurrentInstanceHandle;
    // Before AfxWinInit (or AfxDllInit): the module this copy of the library is linked into,
    // which inside a DLL is the DLL, not the program that loaded it.
    return h ? h : KvGetLibraryModule();
}

HINSTANCE AFXAPI AfxGetResourceHandle() {
    HINSTANCE h = KvGetModuleState()->hCurrentResourceHandle;
    // Passing null to AfxSetResourceHandle brings this fallback back into use.
    return h ? h : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) {
    KvGetModuleState()->hCurrentResourceHandle = hInstResource;
}

LPCTSTR AFXAPI AfxGetAppName() {
    CWinApp* pApp = AfxGetApp();
    return (pApp && pApp->m_pszAppName) ? pApp->m_pszAppName : "";
}

void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }
