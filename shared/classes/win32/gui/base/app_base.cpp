#include "classes/win32/gui/base/app_base.h"

#include <cstdlib>

#include "classes/base/exc_base.h"
#include "classes/files/fil_name.h"
#include "classes/base/stm_ios_list.h"
#include "classes/win32/transport/crypt/crypt_api.h"
#include "classes/win32/records/frm_system_stores.h"
#include "classes/win32/services/osc_sys.h"

namespace {

// The log's reader finds the message loop's catch by this line.
const int kRunCatchLine = 372;

// Labelled, one field per line: a record for people to read.
const Stm_Flags kExceptionLogFlags = Stm_Flag_Columns | Stm_Flag_Labels | Stm_Flag_Lines;

}  // namespace

App_Base::App_Base(LPCTSTR lpszAppName) : CWinApp(lpszAppName), m_unknownText("Unknown") {}

App_Base::~App_Base() { CloseExceptionLog(); }

CString App_Base::GetExceptionLogPath() const {
    // Beside the module the application belongs to: the program's own file, or, for a
    // library loaded by another program (the shell extension), the library's, never the
    // loading program's folder.
    char module[MAX_PATH + 1] = "";
    const DWORD length = ::GetModuleFileNameA(m_hInstance, module, MAX_PATH);
    CString path(module, static_cast<int>(length < MAX_PATH ? length : 0));
    const int slash = path.ReverseFind('\\');
    if (slash < 0) {
        Osc_GetModuleDirectory(path);
        return path + AfxGetAppName() + ".exc";
    }
    return path.Left(slash + 1) + AfxGetAppName() + ".exc";
}

BOOL App_Base::InitInstance() {
    // The program's record tables keep their records in the registry and in ".Dat" files.
    Frm_RegisterSystemStores();
    m_log.Open(GetExceptionLogPath());
    Exc_Exception::SetProcessName(AfxGetAppName());
    if (m_log.good()) {
        Stm_Ios_List::Add(m_log, kExceptionLogFlags);
        Exc_Exception::SetLogStream(&m_log);
        m_logInstalled = true;
    }
    // The CryptoAPI binding is released when the last of its users has ended.
    Crypt_Api::AddUser();
    m_cryptUserAdded = true;
    return TRUE;
}

int App_Base::Run() {
    try {
        return CWinApp::Run();
    } catch (CException* e) {
        e->ReportError(MB_ICONSTOP, 0);
        Exc_EndException(e, __FILE__, kRunCatchLine);
    }
    // The loop is not entered again: the program ends, closing its log on the way.
    try {
        ExitInstance();
    } catch (CException* e) {
        Exc_ReportAndEndException(e, MB_ICONSTOP, __FILE__, __LINE__);
    }
    return kFailedRunExitCode;
}

BOOL App_Base::IsIdleMessage(MSG* pMsg) {
    if (!CWinApp::IsIdleMessage(pMsg)) return FALSE;
    switch (pMsg->message) {
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        return FALSE;
    default:
        return pMsg->message < WM_USER;
    }
}

void App_Base::CloseExceptionLog() {
    if (m_logInstalled) {
        // No thread may write to the stream once it closes: logging stops first, under the
        // log's lock, so a record being written is finished before.
        std::ostream* previous = Exc_Exception::SetLogStream(nullptr);
        // Someone else's log put in place meanwhile (a test's, say) stays.
        if (previous != &m_log) Exc_Exception::SetLogStream(previous);
        Stm_Ios_List::Remove(m_log);
        m_logInstalled = false;
    }
    if (m_log.IsOpen()) m_log.Close();
}

int App_Base::ExitInstance() {
    CloseExceptionLog();
    if (m_cryptUserAdded) {
        m_cryptUserAdded = false;
        Crypt_Api::RemoveUser();
    }
    return CWinApp::ExitInstance();
}

void App_Base::SetHelpFileName(const char* name) {
    Fil_FileSystem_Name path(m_pszHelpFilePath ? CString(m_pszHelpFilePath) : CString());
    path.SetFileName(name);
    char* newPath = _strdup(path.GetFullPath());
    free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = newPath;
}
