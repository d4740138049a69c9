#include "classes/win32/gui/base/app_gui.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_window_failure.h"
#include "classes/files/fil_name.h"
#include "classes/win32/gui/base/gui_worker_dialog.h"
#include "classes/win32/services/osc_sys.h"

namespace {

// The log's reader finds the window procedures' catches by these lines.
const int kApplicationFailureCatchLine = 155;
const int kUnhandledFailureCatchLine = 171;

// The page-setup dialog's failures that mean the printer settings it was given no longer fit.
bool IsStalePrinterError(DWORD error) {
    return error == PDERR_DNDMMISMATCH || error == PDERR_PRINTERNOTFOUND || error == PDERR_DEFAULTDIFFERENT;
}

// Makes `handle` the application's, freeing the one it replaces (unless it is the same).
void Adopt(HGLOBAL& application, HGLOBAL handle) {
    if (application == handle) return;
    if (application) ::GlobalFree(application);
    application = handle;
}

}  // namespace

App_GUI::App_GUI(LPCTSTR lpszAppName) : App_Base(lpszAppName) {}

App_GUI::~App_GUI() = default;

App_GUI* App_GUI::Current() { return dynamic_cast<App_GUI*>(AfxGetApp()); }

BOOL App_GUI::InitInstance() {
    // Long work of the program shows the progress dialog.
    Gui_Worker_Dialog::Register();
    CString program;
    Osc_GetModuleFileName(program);
    try {
        Osc_RegisterAppPath(Fil_FileSystem_Name(program));
    } catch (CException* e) {
        // An account that may not write the machine's settings runs all the same.
        e->Delete();
    }
    return App_Base::InitInstance();
}

LRESULT App_GUI::ProcessWndProcException(CException* e, const MSG* pMsg) {
    if (Exc_EndWindowProcFailure(e, __FILE__, kApplicationFailureCatchLine, kUnhandledFailureCatchLine)) return 0;
    return App_Base::ProcessWndProcException(e, pMsg);
}

namespace {
// True while the thread of that id runs.
bool ThreadRuns(DWORD threadId) {
    HANDLE thread = ::OpenThread(SYNCHRONIZE, FALSE, threadId);
    if (!thread) return false;
    const bool runs = ::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
    ::CloseHandle(thread);
    return runs;
}
}  // namespace

void App_GUI::rememberClass(const char* className) {
    const DWORD own = ::GetCurrentThreadId();
    Osc_Lock lock(m_classLock);
    for (auto it = m_classNames.begin(); it != m_classNames.end();) {
        if (it->first != own && !ThreadRuns(it->first))
            it = m_classNames.erase(it);
        else
            ++it;
    }
    m_classNames[own] = className;
}

size_t App_GUI::CountThreadsWithClasses() const {
    Osc_Lock lock(m_classLock);
    return m_classNames.size();
}

bool App_GUI::RegisterWindowClass(const char* className, HICON icon) {
    rememberClass(className);
    return registerFrameClass(className, icon);
}

bool App_GUI::RegisterWindowClass(const char* className, UINT iconResourceId) {
    rememberClass(className);
    WNDCLASSA existing = {};
    if (::GetClassInfoA(AfxGetInstanceHandle(), className, &existing)) return true;
    return registerFrameClass(className, LoadIcon(iconResourceId));
}

bool App_GUI::registerFrameClass(const char* className, HICON icon) {
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // The creation hook puts the class library's procedure in front of this one.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = icon;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    return AfxRegisterClass(&wc) != FALSE;
}


CString App_GUI::GetWindowClassName() const {
    Osc_Lock lock(m_classLock);
    const auto found = m_classNames.find(::GetCurrentThreadId());
    return found == m_classNames.end() ? CString() : found->second;
}

LRESULT App_GUI::ActivateWindow(const char*, CWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return 0;
    if (frame->IsIconic()) frame->ShowWindow(SW_RESTORE);
    frame->SetForegroundWindow();
    return 0;
}

void App_GUI::SetPrinterDevice(PAGESETUPDLGA& data) {
    if (data.hDevNames) {
        Adopt(m_hDevNames, data.hDevNames);
        data.hDevNames = nullptr;
    }
    if (data.hDevMode) {
        Adopt(m_hDevMode, data.hDevMode);
        data.hDevMode = nullptr;
    }
}

namespace {

// The system's page set-up dialog as the page-setup loop runs it.
class Common_Page_Setup : public App_Page_Setup_Dialog {
public:
    explicit Common_Page_Setup(HWND owner) {
        m_data.lStructSize = sizeof m_data;
        m_data.hwndOwner = owner;
        m_data.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
    }
    PAGESETUPDLGA& pageSetupData() override { return m_data; }
    INT_PTR runModal() override {
        if (::PageSetupDlgA(&m_data)) return IDOK;
        return ::CommDlgExtendedError() ? 0 : IDCANCEL;
    }
    DWORD extendedError() override { return ::CommDlgExtendedError(); }

private:
    PAGESETUPDLGA m_data = {};
};

}  // namespace

int App_GUI::RunPageSetup(const CString&) {
    CWnd* owner = AfxGetMainWnd();
    Common_Page_Setup dialog(owner ? owner->GetSafeHwnd() : nullptr);
    return DoPageSetup(dialog);
}

int App_GUI::DoPageSetup(App_Page_Setup_Dialog& dialog) {
    UpdatePrinterSelection(FALSE);
    PAGESETUPDLGA& data = dialog.pageSetupData();
    if (!data.hDevMode) data.hDevMode = m_hDevMode;
    if (!data.hDevNames) data.hDevNames = m_hDevNames;

    for (;;) {
        const INT_PTR result = dialog.runModal();
        if (result != IDOK && result != IDCANCEL) {
            // Settings the printer no longer accepts are dropped and the dialog runs on the
            // default printer. Without any settings left to drop, the failure is final (so
            // a dialog that fails so every time cannot keep the program here).
            const bool hadSettings = data.hDevMode || data.hDevNames || m_hDevMode || m_hDevNames;
            if (!IsStalePrinterError(dialog.extendedError()) || !hadSettings) return static_cast<int>(result);
            for (HGLOBAL* handle : {&data.hDevMode, &data.hDevNames}) {
                if (*handle && *handle != m_hDevMode && *handle != m_hDevNames) ::GlobalFree(*handle);
                *handle = nullptr;
            }
            for (HGLOBAL* handle : {&m_hDevMode, &m_hDevNames}) {
                if (*handle) ::GlobalFree(*handle);
                *handle = nullptr;
            }
            continue;
        }
        // The dialog's printer becomes the application's; the dialog keeps no copy to free.
        Adopt(m_hDevMode, data.hDevMode);
        Adopt(m_hDevNames, data.hDevNames);
        data.hDevMode = nullptr;
        data.hDevNames = nullptr;
        return static_cast<int>(result);
    }
}
