/*
 * Runs an entry's window on that entry's thread: creation builds the view, bars and timers, and
 * messages then drive it until destruction cuts its ties. Requests from other threads arrive as
 * messages, and the handlers pass most of the work to the thread object, its connection manager or
 * the chat bar. The manager may be absent at any time, so it is fetched and tested again at each
 * use. The hooks for the close question, screen height and timer period are shared by the whole
 * process. On the way out, the chat bar and the thread must forget the connection and the frame
 * before the base class finishes.
 */
#include "entrywindow/kestravon_main_frame.h"

#include <atomic>
#include <memory>
#include <vector>

#include "programwindows/kv_program_windows.h"
#include "programwindows/kv_window_opener.h"
#include "connection/cnt_take_over.h"
#include "chatwindow/gui_chat_ids.h"
#include "classes/base/exc_logic.h"
#include "classes/base/osc_hook.h"
#include "classes/win32/base/osc_resource_string.h"
#include "classes/win32/base/thd_mngr.h"
#include "classes/win32/gui/bars/gui_bar_ids.h"
#include "classes/win32/gui/bars/gui_explorer_bar.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "connection/cnt_kv.h"
#include "conversations/utl_hand_off.h"
#include "entrywindow/entry_delivery.h"
#include "entrywindow/entry_result_notice.h"
#include "entrywindow/entry_window_commands.h"
#include "entrywindow/entry_window_list.h"
#include "entrywindow/kestravon_view.h"
#include "entrywindow/thd_kestravon.h"
#include "programdialogs/aps_more_windows_dialog.h"

namespace {

// Atomic because entry windows live on different threads and count here together.
std::atomic<long> g_liveFrames{0};

int AskWithSystem(HWND owner, const CString& text) {
    Gui_Message_Box box(text, AfxGetAppName(), MB_YESNO | MB_ICONQUESTION);
    return box.show(owner);
}

// Does not become null, since SetCloseQuestion puts AskWithSystem in place of null; OnClose relies
// on this and calls it untested.
std::atomic<KestravonMainFrame::Close_Question> g_closeQuestion{AskWithSystem};

bool MakeToolBar(Gui_ToolBar& bar, CFrameWnd* frame, UINT id, UINT resource, const char* title) {
    // The first step that fails gives false, which OnCreate turns into -1, and Windows then
    // abandons the window.
    if (!bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC, id))
        return false;
    if (!bar.LoadToolBar(resource)) return false;
    bar.SetWindowText(title);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

// A device context made for a null window covers the whole screen, so VERTRES gives the display's
// height in pixels; the temporary releases it when the expression ends.
int DisplayHeight() { return CClientDC(nullptr).GetDeviceCaps(VERTRES); }

std::atomic<KestravonMainFrame::Screen_Height> g_screenHeight{DisplayHeight};

// The first pair of parentheses reads the current function, the second calls it. A height of
// exactly 480 still counts as low, 481 does not.
bool IsLowResolutionScreen() { return g_screenHeight.load()() <= KestravonMainFrame::kLowResolutionHeight; }

// Zero means that no period was set; OnCreate then uses kConnectionTimerMs.
Osc_Hook<UINT> g_connectionTimerMs;

}  // namespace

// The range macros serve even single commands because they pass the command's id, which
// OnToggleBar needs to find its bar. The window items take 32817 to 32825 for nine names and 32826
// for the item after them, so one range reaches OnWindowItem with both kinds.
BEGIN_MESSAGE_MAP(KestravonMainFrame, Gui_MainFrame)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_ENABLE()
    ON_WM_TIMER()
    ON_WM_INITMENUPOPUP()
    ON_MESSAGE(kShowMessageMessage, OnShowMessage)
    ON_MESSAGE(kSentMessageMessage, OnSentMessage)
    ON_MESSAGE(kConnectionCommandMessage, OnCntCmd)
    ON_MESSAGE(kCallEndedMessage, OnCallEnded)
    ON_MESSAGE(kDisconnectRequestMessage, OnDisconnectRequest)
    ON_MESSAGE(kRestoreTasksMessage, OnRestoreTasks)
    ON_MESSAGE(kShowPopupMessage, OnShowPopup)
    ON_MESSAGE(kShowHidePopupMessage, OnShowHidePopup)
    ON_COMMAND_RANGE(kCmdKestravonBarToo, kCmdKestravonBarToo, OnToggleBar)
    ON_COMMAND_RANGE(kCmdChatBar, kCmdChatBar, OnToggleBar)
    ON_COMMAND_RANGE(kCmdFileSelector, kCmdFileSelector, OnToggleBar)
    ON_COMMAND_RANGE(kCmdKestravonBar, kCmdStandardBar, OnToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdKestravonBar, kCmdStandardBar, OnUpdateToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdKestravonBarToo, kCmdKestravonBarToo, OnUpdateToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdChatBar, kCmdChatBar, OnUpdateToggleBar)
    ON_UPDATE_COMMAND_UI_RANGE(kCmdFileSelector, kCmdFileSelector, OnUpdateToggleBar)
    ON_COMMAND(kCmdFocusChat, OnFocusChat)
    ON_COMMAND_RANGE(Kv_First_Window_Item, Kv_More_Windows_Item, OnWindowItem)
    ON_COMMAND(Delivery_Command::DeliverNow, OnDeliverNow)
END_MESSAGE_MAP()

KestravonMainFrame::KestravonMainFrame(Thd_Kestravon& thread, const CString& windowClass)
    : Gui_MainFrame(true), m_thread(thread), m_windowClass(windowClass) {
    ++g_liveFrames;
}

KestravonMainFrame::~KestravonMainFrame() { --g_liveFrames; }

long KestravonMainFrame::LiveCount() { return g_liveFrames.load(); }

KestravonMainFrame::Close_Question KestravonMainFrame::SetCloseQuestion(Close_Question question) {
    // Gives back the question that was in force, so that a caller can restore it later.
    return g_closeQuestion.exchange(question ? question : AskWithSystem);
}

KestravonMainFrame::Screen_Height KestravonMainFrame::SetScreenHeight(Screen_Height height) {
    return g_screenHeight.exchange(height ? height : DisplayHeight);
}

UINT KestravonMainFrame::SetConnectionTimerPeriod(UINT milliseconds) { return g_connectionTimerMs.Set(milliseconds); }

BOOL KestravonMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!Gui_MainFrame::PreCreateWindow(cs)) return FALSE;
    // Set after the base has run, so a class name chosen there is replaced. The pointer leads into
    // m_windowClass's own buffer, which is why the name is kept as a member and not as a passing
    // string.
    cs.lpszClass = m_windowClass;
    return TRUE;
}

int KestravonMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_MainFrame::OnCreate(lpCreateStruct) == -1) return -1;
    // The thread learns of the frame before the view and bars exist. Should a later step fail,
    // PostNcDestroy withdraws the frame again.
    m_thread.FrameWindowMade(this);
    // An MFC view deletes itself along with its window, so the frame keeps no pointer to free. The
    // pane id AFX_IDW_PANE_FIRST makes the frame's layout give it the space the bars leave over.
    auto* view = new KestravonView(m_thread);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, nullptr))
        return -1;
    SetActiveView(view, FALSE);
    if (!MakeToolBar(m_kestravonBar, this, kKestravonBarId, kKestravonBarResource, "Kestravon")) return -1;
    // The single separator is the pane in which the frame shows its messages, the idle text among
    // them.
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kStatusBarId) ||
        !m_statusBar.SetIndicators(indicators, 1))
        return -1;
    if (!MakeToolBar(m_standardBar, this, kStandardBarId, kStandardBarResource, "Standard")) return -1;
    const bool lowResolution = IsLowResolutionScreen();
    if (!m_chatBar.Create(this, "Chat", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, kChatBarId)) return -1;
    m_chatBar.EnableDocking(CBRS_ALIGN_ANY);
    // The file selector keeps the place it shows under the entry's name.
    auto selector = std::make_unique<Gui_Explorer_Bar>(true);
    CString selectorCaption;
    selectorCaption.LoadString(IDS_GUI_EXPLORER_CAPTION);
    if (!selector->create(this, selectorCaption, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, 0,
                          kFileSelectorId, m_thread.GetEntryName(), CString(), false))
        return -1;
    // The bar deletes itself with its window, so the unique_ptr must let go here; otherwise it
    // would delete the bar at the end of this function while its window is still in use.
    m_fileSelector = selector.release();
    m_fileSelector->EnableDocking(CBRS_ALIGN_ANY);
    // The frame needs its own docking areas before a bar can be docked, so this comes ahead of the
    // docking calls.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_kestravonBar, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 150);
    DockControlBarEx(&m_standardBar, AFX_IDW_DOCKBAR_TOP, 1, 0, 1.0f, 150);
    // On a low screen only the selector is docked and takes the full default height. Otherwise the
    // selector and the chat bar get half each: a default of 300 gives 150.
    const int barHeight = lowResolution ? getDefaultPaneHeight() : getDefaultPaneHeight() / 2;
    DockControlBarEx(m_fileSelector, AFX_IDW_DOCKBAR_TOP, 0, 1, 1.0f, barHeight);
    if (lowResolution) {
        CRect client;
        GetClientRect(&client);
        // Floating takes screen coordinates, so the client corner is converted first.
        ClientToScreen(&client);
        FloatControlBar(&m_chatBar, client.TopLeft(), CBRS_ALIGN_TOP);
        ShowControlBar(&m_chatBar, FALSE, FALSE);
    } else {
        DockControlBarEx(&m_chatBar, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, barHeight);
    }
    // Comes after the default docking, so that a layout saved by OnClose under the same name can
    // replace it.
    loadDockState(kDockLayoutName);
    const UINT period = g_connectionTimerMs.Get();
    SetTimer(kConnectionTimer, period ? period : kConnectionTimerMs, nullptr);
    SetTimer(kIdleTextTimer, kIdleTextTimerMs, nullptr);
    return 0;
}

void KestravonMainFrame::OnDestroy() {
    KillTimer(kConnectionTimer);
    KillTimer(kIdleTextTimer);
    // The task deliverer and the link outlive the window: they stop reaching the bar now.
    ConnectChatBar(nullptr, nullptr);
    m_chatBar.closeChat();
    // Posted steps fail from now on instead of reaching a frame that is going.
    m_thread.FrameWindowGone(this);
    Gui_MainFrame::OnDestroy();
}

void KestravonMainFrame::PostNcDestroy() {
    // OnDestroy has normally made this call already, so FrameWindowGone has to bear being called
    // twice for one frame. It comes before the base call, because an MFC frame deletes itself
    // there.
    m_thread.FrameWindowGone(this);
    Gui_MainFrame::PostNcDestroy();
}

void KestravonMainFrame::OnClose() {
    // Here the close is meant for the preview, so nothing is asked, saved or hung up.
    if (isPrintPreview()) {
        Gui_MainFrame::OnClose();
        return;
    }
    if (m_thread.IsConnected()) {
        CString text;
        text.Format(Osc_ResourceString(kExitConnectedString), static_cast<const char*>(m_thread.GetEntryName()));
        // Anything but Yes keeps the window open, including the 0 of a box that could not be
        // shown.
        if (g_closeQuestion.load()(m_hWnd, text) != IDYES) return;
    }
    // Saved before hanging up, so both stay written even when HangUp refuses and the window
    // remains.
    saveDockState(kDockLayoutName);
    if (!m_thread.GetEntryName().IsEmpty()) saveWindowPlacement(m_thread.GetEntryName());
    // Fetched only now because the question runs a message loop, during which the connection may
    // have changed. HangUp is also asked when no call was up, and false cancels the close.
    if (Cnt_KV* connection = m_thread.GetConnection()) {
        if (!connection->HangUp()) return;
    }
    Gui_MainFrame::OnClose();
}

void KestravonMainFrame::OnEnable(BOOL bEnable) {
    Gui_MainFrame::OnEnable(bEnable);
    // A modal question or notice on the window has gone.
    if (bEnable) m_thread.FrameEnabled();
}

void KestravonMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kConnectionTimer) {
        if (Cnt_KV* connection = m_thread.GetConnection()) connection->CheckAnswerTimeLimits();
        return;
    }
    if (nIDEvent == kIdleTextTimer) {
        refreshIdleText();
        return;
    }
    Gui_MainFrame::OnTimer(nIDEvent);
}

void KestravonMainFrame::ConnectChatBar(Cnt_KV* connection, Deploy_Task* tasks) {
    // The notice below captures the bare connection pointer, so this must be called with null
    // before the connection goes, as OnDestroy does.
    m_chatBar.setEntryConnection(connection, tasks);
    if (connection)
        m_chatBar.getChatTask().SetChatNotice([connection] { connection->SetAskBeforeRelease(true); });
    else
        m_chatBar.getChatTask().SetChatNotice(nullptr);
}

void KestravonMainFrame::GiveLink(Link& link, bool placedTheCall) { m_chatBar.openChat(&link, placedTheCall); }

// OnDestroy closes the chat as well, so closeChat can be called when no chat is open.
void KestravonMainFrame::DropLink() { m_chatBar.closeChat(); }

void KestravonMainFrame::GetMessageString(UINT nID, CString& rMessage) const {
    if (nID == AFX_IDS_IDLEMESSAGE) {
        // A live connection wins over answer mode; with neither, the base supplies its usual text.
        if (m_thread.IsConnected()) {
            rMessage.Format(Osc_ResourceString(kConnectedStatusString), static_cast<const char*>(m_thread.GetEntryName()));
            return;
        }
        if (Aps_IsAnswerModeListening()) {
            rMessage = Osc_ResourceString(kWaitingStatusString);
            return;
        }
    }
    Gui_MainFrame::GetMessageString(nID, rMessage);
}

void KestravonMainFrame::refreshIdleText() {
    // Both ids must be idle: the last message shown and the one being tracked. A command's prompt
    // changes them and is left alone.
    if (m_nIDLastMessage != AFX_IDS_IDLEMESSAGE || m_nIDTracking != AFX_IDS_IDLEMESSAGE) return;
    CWnd* bar = GetMessageBar();
    if (!bar) return;
    CString idle;
    GetMessageString(AFX_IDS_IDLEMESSAGE, idle);
    CString shown;
    bar->GetWindowText(shown);
    // Compared first because the timer comes round every second, and setting an unchanged text
    // would redraw the bar each time. Setting by id makes the frame ask GetMessageString again.
    if (shown != idle) SetMessageText(AFX_IDS_IDLEMESSAGE);
}

BOOL KestravonMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The chat bar first: its fonts and sending come from the frame's menu too, and the Edit
    // commands belong to its pane with the focus.
    if (m_chatBar.GetSafeHwnd() && m_chatBar.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return Gui_MainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- Messages from other threads -----------------------------------------------------------------

void KestravonMainFrame::RequireEntryThread(const char* method) const {
    // Windows delivers a window's messages on the thread that created it, so a mismatch means a
    // direct call from elsewhere or a window made on another thread.
    if (::GetCurrentThreadId() != m_thread.m_nThreadID)
        EXC_THROW(new Exc_Invalid_State(method, "Wrong thread context"));
}

LRESULT KestravonMainFrame::OnShowMessage(WPARAM wParam, LPARAM) {
    Gui_Message_Box box(Osc_ResourceString(static_cast<UINT>(wParam)), AfxGetAppName(), MB_OK);
    box.show(m_hWnd);
    return 0;
}

LRESULT KestravonMainFrame::OnSentMessage(WPARAM wParam, LPARAM) {
    // The notice is the window's from here, whatever becomes of it.
    std::unique_ptr<Aps_Kestravon_Sent_Message> message(reinterpret_cast<Aps_Kestravon_Sent_Message*>(wParam));
    if (message) Entry_ShowResultNotice(*this, *message);
    return 0;
}

LRESULT KestravonMainFrame::OnCntCmd(WPARAM wParam, LPARAM lParam) {
    RequireEntryThread("KestravonMainFrame::OnCntCmd");
    Cnt_KV* connection = m_thread.GetConnection();
    if (wParam != kTakeOverCommand) {
        if (connection) connection->CntCmd(wParam, lParam);
        return 0;
    }
    // A call handed over is this window's once claimed (no longer coming), whatever becomes
    // of it here; the message names it (connection/cnt_take_over.h).
    std::unique_ptr<Utl_HandOff> handOff = Cnt_Take_Over::Claim(lParam);
    if (!handOff) return 0;
    if (connection) {
        // The manager receives the claimed object's pointer in place of the message's own lParam.
        // Ownership goes with it through release(); left in the unique_ptr, the hand-off would be
        // deleted on return.
        connection->CntCmd(wParam, reinterpret_cast<LPARAM>(handOff.release()));
    } else if (handOff->IsSet()) {
        // No manager to take the call: it is ended, not left open.
        handOff->Disconnect();
    }
    return 0;
}

LRESULT KestravonMainFrame::OnCallEnded(WPARAM, LPARAM) {
    m_thread.CloseIfTheCallLeftNothing();
    return 0;
}

LRESULT KestravonMainFrame::OnDisconnectRequest(WPARAM, LPARAM) {
    // Posted, so the disconnect takes the ordinary command route after this handler has returned.
    PostMessage(WM_COMMAND, KestravonView::kCmdDisconnect, 0);
    return 0;
}

LRESULT KestravonMainFrame::OnRestoreTasks(WPARAM, LPARAM) {
    RequireEntryThread("KestravonMainFrame::OnRestoreTasks");
    m_thread.GetDeployTask().RestoreTasks();
    return 0;
}

LRESULT KestravonMainFrame::OnShowPopup(WPARAM wParam, LPARAM) {
    CWnd* popup = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
    // The popup may have been destroyed between the posting and the arrival of this message.
    if (!popup || !::IsWindow(popup->GetSafeHwnd())) return 0;
    // Disabled before it is shown, so it comes up without taking mouse or keyboard input.
    popup->EnableWindow(FALSE);
    popup->CenterWindow(CWnd::GetDesktopWindow());
    ShowPopupWithFrame(popup);
    return 0;
}

LRESULT KestravonMainFrame::OnShowHidePopup(WPARAM wParam, LPARAM lParam) {
    CWnd* popup = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
    if (!popup || !::IsWindow(popup->GetSafeHwnd())) return 0;
    if (lParam)
        ShowPopupWithFrame(popup);
    else
        HidePopupWithFrame(popup);
    return 0;
}

// ---- Bars and the Window menu ----------------------------------------------------------------------

CControlBar* KestravonMainFrame::BarOfCommand(UINT nID) {
    // Two commands lead to this bar. The result is null for an unknown id, and for the selector
    // until OnCreate has made it, so callers test it.
    if (nID == kCmdKestravonBar || nID == kCmdKestravonBarToo) return &m_kestravonBar;
    if (nID == kCmdStandardBar) return &m_standardBar;
    if (nID == kCmdChatBar) return &m_chatBar;
    if (nID == kCmdFileSelector) return m_fileSelector;
    return nullptr;
}

void KestravonMainFrame::OnToggleBar(UINT nID) {
    CControlBar* bar = BarOfCommand(nID);
    if (bar && bar->GetSafeHwnd()) ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
}

void KestravonMainFrame::OnFocusChat() {
    if (!m_chatBar.GetSafeHwnd()) return;
    // The bar may be hidden, as it starts on a low screen; focus given then would send typing to a
    // pane nobody sees.
    if (!m_chatBar.IsWindowVisible()) ShowControlBar(&m_chatBar, TRUE, FALSE);
    m_chatBar.SetFocus();
}

void KestravonMainFrame::OnUpdateToggleBar(CCmdUI* pCmdUI) {
    CControlBar* bar = BarOfCommand(pCmdUI->m_nID);
    pCmdUI->SetCheck(bar && bar->GetSafeHwnd() && bar->IsWindowVisible() ? 1 : 0);
}

void KestravonMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    // Filled before the base runs, because the base updates the state of the items it finds in the
    // menu. Position 3 is the fourth menu, counted from zero.
    if (!bSysMenu && nIndex == kWindowMenuPosition) FillWindowMenu(pPopupMenu);
    Gui_MainFrame::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

std::vector<CString> KestravonMainFrame::EntryWindowNames(int& current) const {
    std::vector<CString> names;
    current = -1;
    // The names are copied under the registry's lock: an entry thread that ends deletes itself.
    Thd_Manager::Instance().ForEach([&](Thd_Base& thread) {
        if (auto* entry = dynamic_cast<Thd_Kestravon*>(&thread)) {
            // Taken before the name is added, the size is the place it will get: with two names
            // already listed, current becomes 2.
            if (entry == &m_thread) current = static_cast<int>(names.size());
            names.push_back(entry->GetEntryName());
        }
    });
    return names;
}

void KestravonMainFrame::FillWindowMenu(CMenu* menu) {
    // Removes the items of the previous opening by id, leaving the menu's other items; ids that
    // are not there are simply passed over.
    for (UINT id = Kv_First_Window_Item; id <= Kv_More_Windows_Item; ++id) menu->DeleteMenu(id, MF_BYCOMMAND);
    int current = -1;
    const std::vector<CString> names = EntryWindowNames(current);
    const auto items = Kv_WindowMenuItems(names, Osc_ResourceString(kWindowPrefixString), Osc_ResourceString(kMoreWindowsString));
    for (size_t i = 0; i < items.size(); ++i) {
        UINT flags = MF_STRING;
        if (static_cast<int>(i) == current) flags |= MF_CHECKED;
        menu->AppendMenu(flags, items[i].id, items[i].text);
    }
}

void KestravonMainFrame::ChooseFromAllWindows() {
    int current = -1;
    const std::vector<CString> names = EntryWindowNames(current);
    Aps_More_Windows_Dialog list(names, current, this);
    if (list.DoModal() != IDOK || list.GetSelectedTitle().IsEmpty()) return;
    // The list holds copied names and a window may close while it shows, so the choice travels as
    // a name, not as a pointer to a thread.
    Kv_OpenProgramWindow(Kv_Program_Window::Entry, list.GetSelectedTitle());
}

void KestravonMainFrame::OnWindowItem(UINT nID) {
    if (nID == Kv_More_Windows_Item) {
        ChooseFromAllWindows();
        return;
    }
    CMenu* menu = GetMenu();
    if (!menu) return;
    CString text;
    menu->GetMenuString(nID, text, MF_BYCOMMAND);
    // The name is read from the item the user saw, not from a fresh list, whose order may have
    // changed since the menu was filled. Id 32818 with the text "&2 ", the prefix and "Office"
    // gives "Office".
    const CString name = Kv_EntryNameOfWindowItem(text, Osc_ResourceString(kWindowPrefixString));
    if (name.IsEmpty()) return;
    Kv_OpenProgramWindow(Kv_Program_Window::Entry, name);
}

void KestravonMainFrame::OnDeliverNow() {
    // Without a delivery object the command does nothing.
    if (Entry_Delivery* delivery = m_thread.GetDelivery()) delivery->DeliverNow();
}
