/*
 * Receives the messages and timers meant for answer mode and passes them to the thread object's
 * Do... steps, so that these run on the frame's own thread. Mouse events on the tray icon lead to
 * one popup routine, which tracks the menu and sends the chosen command back to the frame. The
 * owner window is made in the constructor because PreCreateWindow needs it, and goes only in the
 * destructor. Closing stops listening and removes the icon before the window is destroyed.
 */
#include "answermode/doorman_main_frame.h"

#include <atomic>

#include "answermode/thd_doorman.h"
#include "programwindows/kv_program_windows.h"
#include "classes/base/exc_application.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "entries/aps_kestravon_entry_container.h"
#include "firststeps/gui_how_to_begin_dialog.h"
#include "classes/win32/services/osc_network.h"
#include "programwindows/kv_window_opener.h"

namespace {

// Not of the form "Kestravon_<name>": no entry window could be taken for it.
constexpr const char* kOwnerClass = "KestravonDoormanOwner";

// TPM_RETURNCMD makes the call return the chosen command instead of posting it; 0 means nothing
// was chosen.
UINT TrackWithSystem(HMENU menu, POINT at, HWND owner) {
    return static_cast<UINT>(::TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0,
                                              owner, nullptr));
}

std::atomic<DoormanMainFrame::Menu_Tracker> g_tracker{TrackWithSystem};

bool RegisterPlainClass(const char* name, HICON icon) {
    WNDCLASSA existing = {};
    // Registering a name twice in one module fails, so a class left by an earlier frame is used
    // again.
    if (::GetClassInfoA(AfxGetInstanceHandle(), name, &existing)) return true;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = icon;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    return AfxRegisterClass(&wc) != FALSE;
}

// Each top-level window of the program that this process shows, answer mode's own aside, is
// asked to close as if its user closed it.
BOOL CALLBACK CloseProgramWindow(HWND window, LPARAM self) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId() || window == reinterpret_cast<HWND>(self)) return TRUE;
    char className[Kv_Longest_Window_Class + 1] = "";
    // Posted, not sent: the enumeration does not wait for a window that asks its user something
    // before it closes.
    if (::GetClassNameA(window, className, sizeof className) && Kv_IsProgramWindowClass(className))
        ::PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(DoormanMainFrame, Gui_MainFrame)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(Thd_Doorman::kStartListeningMessage, OnStartListening)
    ON_MESSAGE(Thd_Doorman::kStopListeningMessage, OnStopListening)
    ON_MESSAGE(Thd_Doorman::kTrayMessage, OnTrayNotify)
    ON_MESSAGE(Thd_Doorman::kRetryDirectoryMessage, OnRetryDirectory)
    ON_MESSAGE(Thd_Doorman::kTrayVisibleMessage, OnTrayVisible)
    ON_MESSAGE(Thd_Doorman::kListenMessage, OnListen)
    ON_MESSAGE(Thd_Doorman::kCheckIdleDialUpMessage, OnCheckIdleDialUp)
    ON_MESSAGE(Thd_Doorman::kTrayMenuMessage, OnTrayMenu)
    ON_MESSAGE(Thd_Doorman::kRestartListenerMessage, OnRestartListener)
    ON_MESSAGE(Thd_Doorman::kListenFailedMessage, OnListenFailed)
    ON_MESSAGE(Thd_Doorman::kWindowClosedMessage, OnWindowClosed)
    ON_MESSAGE(Thd_Doorman::kSetupQuestionsMessage, OnSetupQuestions)
    ON_COMMAND(kCmdWaitForCalls, OnWaitForCalls)
    ON_UPDATE_COMMAND_UI(kCmdWaitForCalls, OnUpdateWaitForCalls)
    ON_COMMAND(kCmdLocalAddress, OnLocalAddress)
    ON_UPDATE_COMMAND_UI(kCmdLocalAddress, OnUpdateLocalAddress)
    ON_COMMAND(kCmdExit, OnExit)
    ON_COMMAND(kCmdPhonebook, OnPhonebook)
END_MESSAGE_MAP()

DoormanMainFrame::DoormanMainFrame(Thd_Doorman& thread) : Gui_MainFrame(true), m_thread(thread) {
    // When either step fails m_owner stays null, and the frame is made without an owner.
    if (RegisterPlainClass(kOwnerClass, nullptr))
        m_owner = ::CreateWindowExA(0, kOwnerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    AfxGetInstanceHandle(), nullptr);
}

DoormanMainFrame::~DoormanMainFrame() {
    // Destroying an owner also destroys the windows it owns, so this must wait until the frame is
    // done with.
    if (m_owner) ::DestroyWindow(m_owner);
}

DoormanMainFrame::Menu_Tracker DoormanMainFrame::SetMenuTracker(Menu_Tracker tracker) {
    // Null puts the system's own tracking back. The previous tracker is returned so that the
    // caller can restore it.
    return g_tracker.exchange(tracker ? tracker : TrackWithSystem);
}

bool DoormanMainFrame::CreateFrame() {
    CString title;
    title.LoadString(kTitleString);
    // Only the first line of the string becomes the title: "A\nB" gives "A".
    const int lineEnd = title.Find('\n');
    if (lineEnd >= 0) title = title.Left(lineEnd);
    if (!Create(kWindowClass, title, WS_OVERLAPPEDWINDOW, rectDefault, nullptr, nullptr)) return false;
    // MFC ends a thread's message loop when its main window is destroyed, so from here on the
    // thread lives as long as the frame.
    AfxGetThread()->m_pMainWnd = this;
    return true;
}

BOOL DoormanMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!Gui_MainFrame::PreCreateWindow(cs)) return FALSE;
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kIconResource));
    if (!Kv_RegisterFrameClass(kWindowClass, icon)) return FALSE;
    cs.lpszClass = kWindowClass;
    cs.style |= WS_CLIPCHILDREN;
    // For a top-level window hwndParent names the owner, not a parent.
    cs.hwndParent = m_owner;
    return TRUE;
}

int DoormanMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_MainFrame::OnCreate(lpCreateStruct) == -1) return -1;
    // The view deletes itself in PostNcDestroy, so no pointer to it is kept. Its id,
    // AFX_IDW_PANE_FIRST, is the one an MFC frame fits into its client area.
    auto* view = new Doorman_View(m_thread);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, nullptr))
        return -1;
    return 0;
}

void DoormanMainFrame::OnDestroy() {
    // Steps posted from now on fail instead of reaching a frame that is going.
    m_thread.m_frameWindow = nullptr;
    // Stopping a timer that is not running merely fails, so none is checked first.
    for (UINT_PTR timer : {kClickTimer, kRetryTimer, kIdleDialUpTimer, kDirectoryPauseTimer}) KillTimer(timer);
    Gui_MainFrame::OnDestroy();
}

void DoormanMainFrame::PostNcDestroy() {
    // Cleared before the base call, after which the frame may already have deleted itself.
    if (m_thread.m_frame == this) m_thread.m_frame = nullptr;
    Gui_MainFrame::PostNcDestroy();
}

void DoormanMainFrame::OnClose() {
    // Must run while the window exists, since it stops a timer of the frame. It may also give up
    // the last reference and so post another WM_CLOSE, which is discarded with the window.
    m_thread.DoStopListening();
    m_thread.m_tray.remove();
    DestroyWindow();
}

void DoormanMainFrame::OnSysCommand(UINT nID, LPARAM lParam) {
    // The system uses the low four bits itself: 0xF063 must still count as SC_CLOSE (0xF060).
    const UINT command = nID & 0xFFF0;
    // Only the system menu's close is turned into hiding. A WM_CLOSE posted when the last
    // reference goes still reaches OnClose and ends the frame.
    if (command == SC_MINIMIZE || command == SC_CLOSE) {
        ShowWindow(SW_HIDE);
        return;
    }
    Gui_MainFrame::OnSysCommand(nID, lParam);
}

void DoormanMainFrame::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case kClickTimer: {
        // Timers repeat, and the menu runs a message loop of its own: left running, this one could
        // open a second menu over the first.
        KillTimer(kClickTimer);
        POINT at;
        ::GetCursorPos(&at);
        PopUpTrayMenu(at);
        return;
    }
    case kRetryTimer:
        m_thread.OnRetryTimer();
        return;
    case kIdleDialUpTimer:
        m_thread.DoCheckIdleDialUp();
        return;
    case kDirectoryPauseTimer:
        KillTimer(kDirectoryPauseTimer);
        m_thread.DoRetryDirectory();
        return;
    default:
        Gui_MainFrame::OnTimer(nIDEvent);
    }
}

LRESULT DoormanMainFrame::OnStartListening(WPARAM wParam, LPARAM) {
    m_thread.DoStartListening(wParam != 0);
    return 0;
}

LRESULT DoormanMainFrame::OnStopListening(WPARAM, LPARAM) {
    m_thread.DoStopListening();
    return 0;
}

LRESULT DoormanMainFrame::OnListen(WPARAM wParam, LPARAM) {
    m_thread.DoStartListening(wParam != 0);
    // Gives back the reference PostListen took for the message's journey. Listeners started above
    // hold one of their own; if none started, this may be the last, and the frame is then closed.
    m_thread.Release();
    return 0;
}

// Setting a timer that is already running starts it afresh, so several requests within the pause
// end in one retry, 3 seconds after the last.
LRESULT DoormanMainFrame::OnRetryDirectory(WPARAM, LPARAM) {
    // The caller has just dropped its line: give the directory a moment, without holding up
    // the tray.
    SetTimer(kDirectoryPauseTimer, kDirectoryPauseMs, nullptr);
    return 0;
}

// When ShowInTray posted this, the flag and its reference are already set, and the step only
// refreshes the icon.
LRESULT DoormanMainFrame::OnTrayVisible(WPARAM wParam, LPARAM) {
    m_thread.DoSetTrayVisible(wParam != 0);
    return 0;
}

LRESULT DoormanMainFrame::OnCheckIdleDialUp(WPARAM, LPARAM) {
    m_thread.DoCheckIdleDialUp();
    return 0;
}

LRESULT DoormanMainFrame::OnRestartListener(WPARAM, LPARAM lParam) {
    // The cast restores all 32 bits of the tick, even where a 32-bit LPARAM holds it as a negative
    // number.
    m_thread.DoRestartSocketListener(static_cast<DWORD>(lParam));
    return 0;
}

LRESULT DoormanMainFrame::OnListenFailed(WPARAM wParam, LPARAM) {
    m_thread.DoListenFailure(static_cast<int>(wParam));
    return 0;
}

LRESULT DoormanMainFrame::OnWindowClosed(WPARAM, LPARAM) {
    m_thread.UpdateIdleIcon();
    return 0;
}

LRESULT DoormanMainFrame::OnSetupQuestions(WPARAM, LPARAM) {
    // The reference taken for this message is dropped inside the step, so there is no Release
    // here.
    m_thread.DoAskSetupQuestions();
    return 0;
}

// A double click arrives as up, double click, up. The first up starts the click timer, the double
// click stops it and sets m_doubleClicked, and the second up finds the flag, starts no timer and
// clears it. A lone up lets the timer run out, which opens the menu.
LRESULT DoormanMainFrame::OnTrayNotify(WPARAM, LPARAM lParam) {
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONUP:
        if (!m_doubleClicked) SetTimer(kClickTimer, ::GetDoubleClickTime(), nullptr);
        m_doubleClicked = false;
        break;
    case WM_LBUTTONDBLCLK:
        KillTimer(kClickTimer);
        PostMessage(WM_COMMAND, kCmdPhonebook, 0);
        m_doubleClicked = true;
        break;
    case WM_RBUTTONUP: {
        POINT at;
        ::GetCursorPos(&at);
        PopUpTrayMenu(at);
        break;
    }
    default:
        break;
    }
    return 0;
}

// A taskbar wider than high gives a point near its right end, any other one near its bottom. With
// 16-pixel icons, {0, 1040, 1920, 1080} gives (1888, 1060) and an upright {0, 0, 60, 1080} gives
// (30, 1048).
POINT DoormanMainFrame::TrayMenuPoint(const RECT& taskbar, int smallIconWidth, int smallIconHeight) {
    const int width = taskbar.right - taskbar.left;
    const int height = taskbar.bottom - taskbar.top;
    POINT at;
    if (width <= height) {
        at.x = taskbar.left + width / 2;
        at.y = taskbar.bottom - 2 * smallIconHeight;
    } else {
        at.x = taskbar.right - 2 * smallIconWidth;
        at.y = taskbar.top + height / 2;
    }
    return at;
}

LRESULT DoormanMainFrame::OnTrayMenu(WPARAM, LPARAM) {
    RECT taskbar = {0, 0, 0, 0};
    if (HWND bar = ::FindWindowA("Shell_TrayWnd", nullptr)) {
        ::GetWindowRect(bar, &taskbar);
    } else {
        // No taskbar: its usual place, along the bottom of the screen.
        const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
        taskbar = {0, screenHeight - 30, screenWidth, screenHeight};
    }
    PopUpTrayMenu(TrayMenuPoint(taskbar, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)));
    return 0;
}

void DoormanMainFrame::PopUpTrayMenu(POINT at) {
    CMenu menu;
    if (!menu.LoadMenu(kTrayMenu) || !menu.GetSubMenu(0))
        EXC_THROW(new Exc_Application("Unable to load system tray menu."));
    CMenu* popup = menu.GetSubMenu(0);
    // Without the foreground the menu would stay open when the user clicks elsewhere.
    SetForegroundWindow();
    // With nothing in the phonebook yet, the first steps stand beside the menu.
    Gui_How_To_Begin_Dialog firstSteps(Gui_How_To_Begin_Dialog::kTrayTemplate, this);
    if (Aps_Kestravon_Entry_Container().GetCount() == 0) firstSteps.ShowBesideTrayMenu(at, this);
    ::SetMenuDefaultItem(popup->GetSafeHmenu(), kCmdPhonebook, FALSE);
    // The menu's items show what the commands say now (ticks, the local address).
    KvUpdateMenuPopup(popup, this, FALSE);
    ::SetCursorPos(at.x, at.y);
    // With the system's tracking this returns only once the menu has closed; the frame's messages
    // and timers are handled meanwhile.
    const UINT chosen = g_tracker.load()(popup->GetSafeHmenu(), at, m_hWnd);
    // The popup goes with its menu and must not be used below; the chosen command is a plain
    // number.
    menu.DestroyMenu();
    if (firstSteps.m_hWnd) firstSteps.DestroyWindow();
    // Sent only after menu and dialog are gone, since a command may open a window or a question of
    // its own.
    if (chosen) SendMessage(WM_COMMAND, chosen, 0);
    // Goes with SetForegroundWindow above: without a further message to the frame, the next tray
    // menu may vanish as soon as it opens.
    PostMessage(WM_NULL, 0, 0);
}

void DoormanMainFrame::OnWaitForCalls() {
    // Starting from the menu is not quiet, so the modems may be checked with the user.
    if (m_thread.IsListening())
        m_thread.DoStopListening();
    else
        m_thread.DoStartListening(false);
}

void DoormanMainFrame::OnUpdateWaitForCalls(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_thread.IsListening() ? 1 : 0); }

void DoormanMainFrame::OnUpdateLocalAddress(CCmdUI* pCmdUI) {
    const CString address = Osc_GetLocalAddressText();
    // With no address to show, the item keeps the text it has in the menu.
    if (!address.IsEmpty()) pCmdUI->SetText(address);
    pCmdUI->Enable(TRUE);
}

// The item is there to show the address; choosing it does nothing.
void DoormanMainFrame::OnLocalAddress() {}

void DoormanMainFrame::OnExit() {
    const UINT question = m_thread.IsListening() ? kExitListeningString : kExitString;
    CString text;
    text.LoadString(question);
    Gui_Message_Box box(text, AfxGetAppName(), MB_YESNO | MB_ICONQUESTION);
    if (box.show(m_hWnd) != IDYES) return;
    // Gives up the tray's reference, but entry windows may hold others that keep answer mode
    // alive. If it was the last, WM_CLOSE is only posted, so m_hWnd is still valid for the
    // enumeration below.
    m_thread.ExitFromTray();
    // The user ends the program: its open windows (the phonebook, the deliveries log, entry
    // windows) close too, each as its own close does it, so that none keeps the program
    // running unseen.
    ::EnumWindows(CloseProgramWindow, reinterpret_cast<LPARAM>(m_hWnd));
}

void DoormanMainFrame::OnPhonebook() { Kv_OpenProgramWindow(Kv_Program_Window::Phonebook); }
