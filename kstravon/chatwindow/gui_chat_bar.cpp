/*
 * Runs an entry's chat bar: a history of both users' lines, an input below it and a tool bar. A
 * typed line goes out through m_chat and joins the history once it is posted. Without a connection
 * it waits in m_pendingLine while a Request_Task_Chat connects and then calls back through
 * Chat_Bar_Interface. Arriving requests come on the receiver thread and are posted as messages, so
 * that OnChatRequest handles them on the window's thread. m_settings holds both fonts and the
 * Enter choice, read in OnCreate and stored in OnDestroy.
 */
#include "chatwindow/gui_chat_bar.h"

#include <mmsystem.h>

#include <algorithm>
#include <memory>

#include "chat/request_chat.h"
#include "chatwindow/gui_chat_ids.h"
#include "chatwindow/gui_chat_rich_edit_control.h"
#include "chatwindow/gui_chat_rich_edit_view.h"
#include "chatwindow/gui_chat_test_answers.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/base/osc_resource_string.h"
#include "classes/win32/gui/base/gui_command_ids.h"
#include "classes/win32/gui/dialogs/gui_font_dialog.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/gui/bars/gui_toolbar.h"
#include "classes/win32/tasks/deploy_task.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "settings/aps_display_settings.h"

IMPLEMENT_DYNAMIC(Gui_Chat_Bar, Gui_Splitter_ControlBar)

BEGIN_MESSAGE_MAP(Gui_Chat_Bar, Gui_Splitter_ControlBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    AFX_WM_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
    ON_MESSAGE(WM_KV_CHAT_REQUEST, OnChatRequest)
    ON_MESSAGE(WM_KV_CHAT_SEND_PENDING, OnSendPending)
    ON_COMMAND(ID_CHAT_SEND, OnSend)
    ON_COMMAND(ID_CHAT_BEEP, OnBeep)
    ON_COMMAND(ID_CHAT_PRINT, OnPrint)
    ON_COMMAND(ID_CHAT_PREVIEW, OnPrintPreview)
    ON_COMMAND(ID_CHAT_PAGE_SETUP, OnPageSetup)
    ON_COMMAND(ID_CHAT_MY_FONT, OnMyFont)
    ON_COMMAND(ID_CHAT_THEIR_FONT, OnTheirFont)
    ON_COMMAND(ID_CHAT_SEND_ON_ENTER, OnSendOnEnter)
    ON_UPDATE_COMMAND_UI(ID_CHAT_SEND_ON_ENTER, OnUpdateSendOnEnter)
    ON_UPDATE_COMMAND_UI(ID_CHAT_SEND, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_CHAT_BEEP, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_CHAT_PRINT, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_CHAT_PREVIEW, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_GUI_FILE_PRINT, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_GUI_FILE_PRINT_PREVIEW, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_CHAT_PAGE_SETUP, OnUpdateAlwaysEnabled)
END_MESSAGE_MAP()

namespace {

void SystemBeepSound() {
    // SND_ASYNC returns at once, so the window is not held up while the sound plays. SND_NODEFAULT
    // keeps Windows from playing its default sound, which leaves the choice of a substitute to the
    // next line.
    const BOOL played = ::PlaySoundA(MAKEINTRESOURCEA(IDW_CHAT_BEEP), AfxGetResourceHandle(),
                                     SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
    if (!played) ::MessageBeep(MB_ICONQUESTION);
}

// Null means the real sound. setBeepSoundCall returns the call it replaces, so that the caller can
// put it back.
std::atomic<Gui_Chat_Bar::Beep_Sound_Call> g_beepSound{nullptr};

void PlayBeep() {
    // Loaded once into a local: a change from another thread between the test and the call cannot
    // make it null.
    if (Gui_Chat_Bar::Beep_Sound_Call call = g_beepSound.load()) {
        call();
        return;
    }
    SystemBeepSound();
}

bool ChooseWithFontDialog(CHARFORMATA& format, UINT titleId, CWnd* parent) {
    Gui_Font_Dialog dialog(format, CF_SCREENFONTS | CF_PRINTERFONTS | CF_NOVECTORFONTS | CF_EFFECTS, nullptr, parent);
    dialog.setCaption(titleId);
    // On Cancel the format stays untouched, and chooseFont ends its loop on the false.
    if (dialog.DoModal() != IDOK) return false;
    CHARFORMATA chosen = {};
    chosen.cbSize = sizeof chosen;
    dialog.GetCharFormat(chosen);
    format = chosen;
    return true;
}

std::atomic<Gui_Chat_Bar::Font_Choice_Call> g_fontChoice{nullptr};

}  // namespace

Gui_Chat_Bar::Beep_Sound_Call Gui_Chat_Bar::setBeepSoundCall(Beep_Sound_Call call) { return g_beepSound.exchange(call); }

Gui_Chat_Bar::Font_Choice_Call Gui_Chat_Bar::setFontChoiceCall(Font_Choice_Call call) { return g_fontChoice.exchange(call); }

Gui_Chat_Bar::Gui_Chat_Bar() : Gui_Splitter_ControlBar(true), m_chat(this) {}

Gui_Chat_Bar::~Gui_Chat_Bar() {
    // The map would otherwise keep a pointer to a destroyed bar. The channel is closed here too,
    // while the bar is still whole, because m_chat calls it from the receiver thread.
    if (m_tasks) Chat_SetBarForTask(m_tasks, nullptr);
    m_chat.Close();
    m_chat.FlushRequests();
}

// ---- The entry's connection ---------------------------------------------------------------------

void Gui_Chat_Bar::setEntryConnection(Cnt* connection, Deploy_Task* tasks) {
    // A change of task takes the old entry out of the map first, so that a chat asked for on the
    // old task no longer reaches this bar. A null task only removes the entry.
    if (m_tasks && m_tasks != tasks) Chat_SetBarForTask(m_tasks, nullptr);
    m_connection = connection;
    m_tasks = tasks;
    if (m_tasks) Chat_SetBarForTask(m_tasks, this);
}

bool Gui_Chat_Bar::openChat(Link* link, bool placedTheCall) {
    // Set before the channel opens, since a request can arrive as soon as it is open and
    // OnChatRequest reads this value.
    m_placedTheCall = placedTheCall;
    return m_chat.Open(link);
}

void Gui_Chat_Bar::closeChat() {
    m_chat.Close();
    m_chat.FlushRequests();
}

bool Gui_Chat_Bar::isConnected() const { return m_connection && m_connection->GetStatus() == 1; }

// ---- Sending ------------------------------------------------------------------------------------

void Gui_Chat_Bar::sendLine() {
    Gui_Chat_Rich_Edit_Control* input = getPaneControl(InputPane);
    // The text is read before the connection is looked at, so an empty input gets its message even
    // when there is no connection.
    input->GetWindowText(m_lastSent);
    if (m_lastSent.IsEmpty()) {
        showMessage(ForgotToType);
        return;
    }
    // The input is cleared only after the post succeeded. A post that fails on a connection that
    // seemed up is treated like no connection, and the text goes on to offerToConnect.
    if (isConnected() && postLine(m_lastSent)) {
        input->clear();
        return;
    }
    offerToConnect(m_lastSent);
}

void Gui_Chat_Bar::beepOtherUser() {
    // A beep is a request of kind Opened with no text; the peer's OnChatRequest answers it with
    // the glow and the sound. It leaves no trace in the history on either side.
    if (isConnected() && m_chat.Post(Request_Chat(Request_Chat::Opened, ""))) return;
    offerToConnect("");
}

bool Gui_Chat_Bar::postLine(const CString& text) {
    // Post comes first, so the history shows as the user's own only those lines that the channel
    // took.
    if (!m_chat.Post(Request_Chat(Request_Chat::Line, text))) return false;
    appendToHistory(text, m_settings.getMyFormat());
    return true;
}

void Gui_Chat_Bar::offerToConnect(const CString& text) {
    if (showMessage(NotConnected) != IDYES) return;
    // Leaves before the input is cleared, so the typed text is not lost when there is no task to
    // connect with.
    if (!m_tasks) return;
    // The line is shown once it has been posted on the link, not before: until then it has
    // gone nowhere.
    m_pendingLine = text;
    if (!text.IsEmpty()) getPaneControl(InputPane)->clear();
    // For "hello" the task's Run calls SendOpened and then, as its name is not empty,
    // SendCurrentLine, whose message makes OnSendPending post m_pendingLine. For a beep the text
    // is empty, so Run stops after SendOpened and no line follows.
    m_tasks->Submit(Request_Task_Chat(text));
}

void Gui_Chat_Bar::SendOpened() { m_chat.Post(Request_Chat(Request_Chat::Opened, "")); }

void Gui_Chat_Bar::SendCurrentLine() {
    // Only a message is posted, so the line is sent and added to the history on the window's own
    // thread, whichever thread runs the task.
    if (m_hWnd) PostMessage(WM_KV_CHAT_SEND_PENDING);
}

LRESULT Gui_Chat_Bar::OnSendPending(WPARAM, LPARAM) {
    // The line is taken out before it is posted, so a second message finds nothing and cannot send
    // it twice.
    const CString line = m_pendingLine;
    m_pendingLine.Empty();
    if (line.IsEmpty()) return 0;
    if (!postLine(line)) {
        // The connection went again before the line left: give it back to the user.
        Gui_Chat_Rich_Edit_Control* input = getPaneControl(InputPane);
        // Text typed in the meantime is not overwritten: the line goes back only into an empty
        // input.
        if (input->GetTextLength() == 0) input->SetWindowText(line);
        showMessage(NotConnected);
    }
    return 0;
}

bool Gui_Chat_Bar::IsChatVisible() { return m_hWnd && ::IsWindowVisible(m_hWnd); }

void Gui_Chat_Bar::PostFrameCommand(UINT command) {
    // Posted rather than sent, so the caller does not wait for the frame. Without a window there
    // is no frame, and the command is dropped.
    if (CFrameWnd* frame = entryFrame()) frame->PostMessage(WM_COMMAND, command);
}

CFrameWnd* Gui_Chat_Bar::entryFrame() { return m_hWnd ? GetTopLevelFrame() : nullptr; }

// ---- Arriving requests --------------------------------------------------------------------------

void Gui_Chat_Bar::ShowChatRequest(const Request_Chat& request) {
    // The request belongs to the receiver thread's caller and may be gone when the message is
    // handled, so a copy travels. Ownership passes to the message only when PostMessage succeeds;
    // otherwise the unique_ptr deletes the copy.
    std::unique_ptr<Request_Chat> copy(new Request_Chat(request.GetKind(), request.GetText()));
    if (m_hWnd && ::PostMessage(m_hWnd, WM_KV_CHAT_REQUEST, reinterpret_cast<WPARAM>(copy.get()), 0))
        copy.release();
}

LRESULT Gui_Chat_Bar::OnChatRequest(WPARAM wParam, LPARAM) {
    // Takes over the copy that ShowChatRequest released, so each way out of this method deletes
    // it.
    std::unique_ptr<Request_Chat> request(reinterpret_cast<Request_Chat*>(wParam));
    if (!request) return 0;
    CFrameWnd* frame = entryFrame();
    // A frame that is not minimised is brought forward without asking the settings. For a
    // minimised one they decide, with separate choices for calls this user placed and calls that
    // came in. The request is handled below in either case.
    bool bringForward = true;
    if (frame && frame->IsIconic()) {
        Aps_Display_Settings display;
        Aps_Display_Settings_Container table;
        Aps_LoadFirst(table, display);
        bringForward = m_placedTheCall ? display.showsOnChatFromPeopleICall() : display.showsOnChatFromCallers();
        if (bringForward) frame->ShowWindow(SW_RESTORE);
    }
    if (bringForward && frame) {
        frame->SetForegroundWindow();
        if (!IsWindowVisible()) frame->ShowControlBar(this, TRUE, FALSE);
        frame->PostMessage(WM_COMMAND, ID_CHAT_FOCUS_FRAME_COMMAND);
    }
    // Read accepts any number as the kind, so one that is neither of these two ends up here and
    // adds nothing to the history.
    if (request->GetKind() == Request_Chat::Line) {
        appendToHistory(request->GetText(), m_settings.getTheirFormat());
        ++m_theirLines;
    } else if (request->GetKind() == Request_Chat::Opened) {
        startGlow();
        PlayBeep();
    }
    return 0;
}

namespace {

// Where the first line of the history that starts at or after the position starts (after its
// line break); 0 when no line starts there before the end. Read in pieces, so that a search
// costs no more than the length of one line.
long LineStartFrom(CRichEditCtrl& history, long position, long end) {
    if (position <= 0) return 0;
    constexpr long kPiece = 4096;
    char piece[kPiece + 1];
    // The search starts one character early, so that a line starting exactly at the position
    // counts: with position 10 and a break at index 9 the result is 10. If the first piece has no
    // break, the next starts kPiece characters further on.
    for (long from = position - 1; from < end; from += kPiece) {
        TEXTRANGEA range = {{from, std::min(end, from + kPiece)}, piece};
        const long got = static_cast<long>(::SendMessageA(history.m_hWnd, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
        if (got <= 0) break;
        for (long i = 0; i < got; ++i)
            if (piece[i] == '\r' || piece[i] == '\n') return from + i + 1;
    }
    return 0;
}

}  // namespace

void Gui_Chat_Bar::appendToHistory(const CString& text, const Gfc_CharFormat& format) {
    Gui_Chat_Rich_Edit_Control* history = getPaneControl(HistoryPane);
    // Room first, so that the new line is shown (and scrolled to) as it would be anyway. Whole
    // lines go, from the top, up to the first line that starts within what is kept.
    const long end = history->textEnd();
    // The 2 stands for the line break put before the text at the end of this method.
    const long length = end + 2 + text.GetLength();
    if (length > kHistoryLimit) {
        // Cutting down to kHistoryKept, not just below the limit, saves a cut at each new line.
        // With a limit of 1000 and 800 kept, say, a length of 1010 looks for the first line start
        // from 210 on.
        const long cut = LineStartFrom(*history, std::min(length - kHistoryKept, end), end);
        if (cut > 0) {
            history->SetSel(0, cut);
            // FALSE makes the cut one that cannot be undone, so the control does not keep the
            // removed text for undo.
            history->ReplaceSel("", FALSE);
        }
    }
    history->appendText("\r\n" + text, &format, false, true);
}

void Gui_Chat_Bar::startGlow() {
    m_glowing = true;
    ++m_glowCount;
    m_caption.setInvertedColours(true);
    // Setting a timer that already runs starts its time again, so a second beep during the glow
    // prolongs it.
    SetTimer(CHAT_GLOW_TIMER, CHAT_GLOW_MS, nullptr);
}

void Gui_Chat_Bar::endGlow() {
    // A window timer repeats until it is killed, so the glow's timer is stopped at its first tick.
    KillTimer(CHAT_GLOW_TIMER);
    m_glowing = false;
    m_caption.setInvertedColours(false);
}

void Gui_Chat_Bar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == CHAT_GLOW_TIMER) {
        endGlow();
        return;
    }
    Gui_Splitter_ControlBar::OnTimer(nIDEvent);
}

// ---- Messages -----------------------------------------------------------------------------------

int Gui_Chat_Bar::showMessage(Message message) {
    UINT textId = 0;
    UINT style = 0;
    switch (message) {
        case NotConnected: textId = IDS_CHAT_NOT_CONNECTED; style = MB_YESNO | MB_ICONQUESTION; break;
        case ForgotToType: textId = IDS_CHAT_FORGOT_TO_TYPE; style = MB_OK | MB_ICONINFORMATION; break;
        case SameFont: textId = IDS_CHAT_SAME_FONT; style = MB_OK | MB_ICONINFORMATION; break;
        // Thrown before a box is shown, since there would be no text for it.
        default: EXC_THROW(new Exc_Bad_Parameter("Gui_Chat_Bar", "showMessage", "message", "unknown"));
    }
    const int result = Gui_Message_Box(textId, 0, style).show(this);
    // The bar gets the focus, and OnSetFocus passes it on to the input, so the user can go on
    // typing after the message.
    if (m_hWnd) SetFocus();
    return result;
}

// ---- Creation and layout ------------------------------------------------------------------------

int Gui_Chat_Bar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The base goes first: the tool bar and the panes used below must exist by then.
    if (Gui_Splitter_ControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    setCaption(IDS_CHAT_CAPTION);

    Gui_ToolBar* toolBar = getToolBar();
    const int firstImage = toolBar->addBitmap(5, IDB_CHAT_TOOLBAR);
    struct Button { int image; UINT command; };
    const Button buttons[] = {{4, ID_CHAT_SEND}, {3, ID_CHAT_BEEP}, {-1, 0}, {0, ID_CHAT_PRINT}, {1, ID_CHAT_PREVIEW}};
    int index = 0;
    for (const Button& b : buttons) {
        TBBUTTON button = {};
        // The images are numbered from where this bitmap was added. If that is 10, Send gets image
        // 14 and Print image 10. A negative image marks a separator, which needs none.
        button.iBitmap = b.image < 0 ? 0 : firstImage + b.image;
        button.idCommand = static_cast<int>(b.command);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = b.image < 0 ? TBSTYLE_SEP : TBSTYLE_BUTTON;
        toolBar->insertButton(index++, &button);
    }

    Gui_Chat_Rich_Edit_View* history = getPane(HistoryPane);
    Gui_Chat_Rich_Edit_View* input = getPane(InputPane);
    history->setChatBar(this);
    input->setChatBar(this);
    getPaneControl(HistoryPane)->SetReadOnly(TRUE);
    // Loaded before the input gets its default format and before its height is worked out, as both
    // come from the user's own font.
    Aps_LoadFirst(m_table, m_settings);
    Gfc_CharFormat mine = m_settings.getMyFormat();
    getPaneControl(InputPane)->SetDefaultCharFormat(mine);
    getPaneControl(InputPane)->SetChatBar(this);
    // OnSize leaves the rows alone until this is positive, so it is called by hand below, once the
    // height is known.
    m_inputHeight = inputHeight();
    CRect client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    return 0;
}

void Gui_Chat_Bar::OnDestroy() {
    try {
        // Stored while the bar is going away. Changes of font and of the Enter choice are held in
        // m_settings until then.
        Aps_StoreAsFirst(m_table, m_settings);
    } catch (CException* e) {
        // The fonts stay as they were stored; losing a change of font is no reason to stop.
        e->Delete();
    }
    KillTimer(CHAT_GLOW_TIMER);
    Gui_Splitter_ControlBar::OnDestroy();
}

CRuntimeClass* Gui_Chat_Bar::getPaneViewClass(int, int) { return RUNTIME_CLASS(Gui_Chat_Rich_Edit_View); }

CSize Gui_Chat_Bar::getPaneSize(int row, int, const CSize& available) {
    // The input is served first and the history gets the rest: of 300 pixels with an input of 20,
    // the history has 280. With only 15 available the input takes them all and the history has 0.
    const int input = std::min(static_cast<int>(available.cy), m_inputHeight > 0 ? m_inputHeight : inputHeight());
    return CSize(available.cx, row == InputPane ? input : available.cy - input);
}

int Gui_Chat_Bar::inputHeight() {
    // The division drops the fraction: 200 twips give 13 pixels.
    int text = std::abs(m_settings.getMyFormat().yHeight) / 15;  // twips to pixels at 96 dpi
    // While the bar is being made the panes are not there yet: the font's height alone.
    Gui_Splitter_Frame* frame = getSplitterFrame();
    auto* view = frame && frame->m_hWnd ? DYNAMIC_DOWNCAST(Gui_Chat_Rich_Edit_View, frame->getPane(InputPane, 0)) : nullptr;
    if (Gui_Chat_Rich_Edit_Control* input = view ? view->getChatControl() : nullptr) {
        CClientDC dc(input);
        CFont font;
        LOGFONTA logFont = {};
        // A negative height asks for the size of the characters without the font's internal
        // leading. There are 1440 twips to the inch, so 200 twips give 13 at 96 dpi and 17 at 120
        // dpi, as MulDiv rounds.
        logFont.lfHeight = -::MulDiv(m_settings.getMyFormat().yHeight, dc.GetDeviceCaps(LOGPIXELSY), 1440);
        lstrcpynA(logFont.lfFaceName, m_settings.getMyFormat().szFaceName, LF_FACESIZE);
        if (font.CreateFontIndirect(&logFont)) {
            CFont* old = dc.SelectObject(&font);
            TEXTMETRICA metrics = {};
            dc.GetTextMetrics(&metrics);
            text = metrics.tmHeight;
            // The old font goes back before the new one is destroyed at the end of the block,
            // because a font must not be deleted while a device context has it selected.
            dc.SelectObject(old);
        }
    }
    // Adds the upper and lower border and 4 pixels of space: a text height of 16 with borders of 1
    // makes 22.
    return text + 2 * ::GetSystemMetrics(SM_CYBORDER) + 4;
}

void Gui_Chat_Bar::OnSize(UINT nType, int cx, int cy) {
    Gui_Splitter_ControlBar::OnSize(nType, cx, cy);
    Gui_Splitter_Frame* frame = getSplitterFrame();
    if (!frame || !frame->m_hWnd || m_inputHeight <= 0) return;
    // The input keeps its height; the history takes what is left.
    CRect client;
    frame->GetClientRect(&client);
    Gui_Splitter_Window& splitter = frame->getSplitter();
    // With a height of 200, an input of 22 and a splitter bar of 7, the history gets 171. The
    // lower bound keeps a very small frame from giving a negative height.
    const int history = std::max(0, static_cast<int>(client.Height()) - m_inputHeight - splitter.getSplitterBarWidth());
    splitter.SetRowInfo(HistoryPane, history, 0);
    splitter.SetRowInfo(InputPane, m_inputHeight, 0);
    splitter.RecalcLayout();
}

// Does not return null: a missing frame, or a pane that is not a chat view, throws Exc_Null_Ptr.
// Code that can run before the frame exists tests getSplitterFrame first.
Gui_Chat_Rich_Edit_View* Gui_Chat_Bar::getPane(Pane pane) const {
    Gui_Splitter_Frame* frame = getSplitterFrame();
    auto* view = frame ? DYNAMIC_DOWNCAST(Gui_Chat_Rich_Edit_View, frame->getPane(pane, 0)) : nullptr;
    if (!view) EXC_THROW(new Exc_Null_Ptr);
    return view;
}

Gui_Chat_Rich_Edit_Control* Gui_Chat_Bar::getPaneControl(Pane pane) const {
    Gui_Chat_Rich_Edit_Control* control = getPane(pane)->getChatControl();
    if (!control) EXC_THROW(new Exc_Null_Ptr);
    return control;
}

// ---- Focus and mouse ----------------------------------------------------------------------------

void Gui_Chat_Bar::OnSetFocus(CWnd* pOldWnd) {
    Gui_Splitter_ControlBar::OnSetFocus(pOldWnd);
    // The bar itself takes no typing, so a focus that reaches it moves on to the input.
    if (getSplitterFrame()) getPaneControl(InputPane)->SetFocus();
}

void Gui_Chat_Bar::OnLButtonDown(UINT nFlags, CPoint point) {
    Gui_Splitter_ControlBar::OnLButtonDown(nFlags, point);
    // The base handles the click first; the focus is set afterwards, so that the input has it in
    // the end. The other two mouse buttons do the same.
    if (getSplitterFrame()) getPaneControl(InputPane)->SetFocus();
}

void Gui_Chat_Bar::OnRButtonDown(UINT nFlags, CPoint point) {
    Gui_Splitter_ControlBar::OnRButtonDown(nFlags, point);
    if (getSplitterFrame()) getPaneControl(InputPane)->SetFocus();
}

void Gui_Chat_Bar::OnMButtonDown(UINT nFlags, CPoint point) {
    Gui_Splitter_ControlBar::OnMButtonDown(nFlags, point);
    if (getSplitterFrame()) getPaneControl(InputPane)->SetFocus();
}

// ---- Commands -----------------------------------------------------------------------------------

BOOL Gui_Chat_Bar::routeOwnCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Goes straight to the base, past this class's OnCmdMsg, which would offer the command to the
    // focused pane once more and so go round in circles.
    return Gui_Splitter_ControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL Gui_Chat_Bar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The frame's print commands are the history's only while the user is in the bar;
    // otherwise they print what the user is in.
    if ((nID == ID_GUI_FILE_PRINT || nID == ID_GUI_FILE_PRINT_PREVIEW) && !hasFocusWithin()) return FALSE;
    // The pane with the focus first (its Edit menu), which hands the bar's own commands back
    // to the bar.
    if (Gui_Splitter_Frame* frame = getSplitterFrame(); frame && frame->m_hWnd) {
        CWnd* focus = CWnd::GetFocus();
        for (int pane = HistoryPane; pane <= InputPane; ++pane) {
            auto* view = DYNAMIC_DOWNCAST(Gui_Chat_Rich_Edit_View, frame->getPane(pane, 0));
            // Without a focus in this thread no pane is chosen, and the command goes to the bar's
            // own handlers below.
            if (!view || !focus) continue;
            if (focus->m_hWnd == view->m_hWnd || ::IsChild(view->m_hWnd, focus->m_hWnd))
                return view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        }
    }
    return Gui_Splitter_ControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT Gui_Chat_Bar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A test's question is answered before the message map sees it; wParam carries a window handle
    // and lParam a number.
    if (Gui_Chat_Test_Answers::IsQuestion(message))
        return Gui_Chat_Test_Answers::Answer(*this, reinterpret_cast<HWND>(wParam), static_cast<int>(lParam));
    return Gui_Splitter_ControlBar::WindowProc(message, wParam, lParam);
}

bool Gui_Chat_Bar::getToolTipText(UINT id, NMHDR* header) {
    UINT stringId = 0;
    switch (id) {
        case ID_CHAT_SEND: stringId = IDS_CHAT_SEND_TIP; break;
        case ID_CHAT_BEEP: stringId = IDS_CHAT_BEEP_TIP; break;
        case ID_CHAT_PRINT: stringId = IDS_CHAT_PRINT_TIP; break;
        case ID_CHAT_PREVIEW: stringId = IDS_CHAT_PREVIEW_TIP; break;
        default: return Gui_Splitter_ControlBar::getToolTipText(id, header);
    }
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    // Copies at most what the fixed buffer holds, with the closing zero; a longer text is cut off.
    lstrcpynA(info->szText, Osc_ResourceString(stringId), sizeof(info->szText));
    return true;
}

void Gui_Chat_Bar::OnContextMenuHook(CMenu* pMenu) {
    if (!pMenu) return;
    struct Item {
        UINT id;         // 0: a separator
        UINT textId;     // the text from the string table, or
        const char* text;
    };
    static const Item items[] = {
        {0, 0, nullptr},
        {ID_EDIT_CUT, IDS_CHAT_CUT, nullptr},
        {ID_EDIT_COPY, IDS_CHAT_COPY, nullptr},
        {ID_EDIT_PASTE, IDS_CHAT_PASTE, nullptr},
        {0, 0, nullptr},
        {ID_CHAT_MY_FONT, 0, "&My Chat Font..."},
        {ID_CHAT_THEIR_FONT, 0, "&Their Chat Font..."},
        {0, 0, nullptr},
        {ID_CHAT_SEND_ON_ENTER, 0, "&Send on <Enter>"},
        {0, 0, nullptr},
        {ID_CHAT_PAGE_SETUP, IDS_CHAT_PAGE_SETUP, nullptr},
        {ID_CHAT_PREVIEW, 0, "Print Pre&view"},
        {ID_CHAT_PRINT, 0, "&Print"},
    };
    for (const Item& item : items) {
        // A menu of the bar's items alone does not start with a separator.
        if (item.id == 0) {
            // The list starts with a separator to set these items apart from those a caller has
            // already put in the menu.
            if (pMenu->GetMenuItemCount() > 0) pMenu->AppendMenu(MF_SEPARATOR);
            continue;
        }
        pMenu->AppendMenu(MF_STRING, item.id, item.text ? CString(item.text) : Osc_ResourceString(item.textId));
    }
}

void Gui_Chat_Bar::onContextMenu(CWnd*, CPoint point) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    OnContextMenuHook(&menu);
    // From the keyboard (no point): at the bar's corner.
    if (point.x == -1 && point.y == -1) {
        CRect bar;
        GetWindowRect(&bar);
        point = bar.TopLeft();
    }
    // The bar is the menu's owner, so the chosen command comes to it as WM_COMMAND.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

void Gui_Chat_Bar::OnSend() { sendLine(); }
void Gui_Chat_Bar::OnBeep() { beepOtherUser(); }

void Gui_Chat_Bar::OnPrint() {
    // The focus has to be in the bar before the command is posted, because OnCmdMsg turns the
    // frame's print commands away while it is elsewhere.
    focusForPrinting();
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_CHAT_FRAME_PRINT);
}

void Gui_Chat_Bar::OnPrintPreview() {
    focusForPrinting();
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_CHAT_FRAME_PREVIEW);
}

bool Gui_Chat_Bar::hasFocusWithin() const {
    // GetFocus knows only the calling thread's windows, so this must be asked on the bar's own
    // thread.
    const HWND focus = ::GetFocus();
    return focus && m_hWnd && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

void Gui_Chat_Bar::focusForPrinting() {
    // A focus already inside the bar stays where it is, so printing does not take the user out of
    // the input.
    if (!hasFocusWithin() && getSplitterFrame()) getPaneControl(HistoryPane)->SetFocus();
}

void Gui_Chat_Bar::OnPageSetup() { doPageSetup(); }

CString Gui_Chat_Bar::getTitle() {
    CString title;
    if (CWnd* main = AfxGetMainWnd()) main->GetWindowText(title);
    return title + Osc_ResourceString(IDS_CHAT_PRINT_TITLE);
}

CString Gui_Chat_Bar::getPageSetupName() { return Osc_ResourceString(IDS_CHAT_PRINT_NAME); }

// The history is what gets printed, even when the input has the focus.
Gfc_Print_Child_Interface* Gui_Chat_Bar::getPrintChild() { return getPaneControl(HistoryPane); }

void Gui_Chat_Bar::OnMyFont() { chooseFont(true); }
void Gui_Chat_Bar::OnTheirFont() { chooseFont(false); }

void Gui_Chat_Bar::chooseFont(bool mine) {
    CWnd* focus = CWnd::GetFocus();
    // The handle is kept, not the CWnd, because the window may be gone when the dialog closes;
    // IsWindow checks that before the focus goes back.
    const HWND focusWindow = focus ? focus->m_hWnd : nullptr;
    Font_Choice_Call choose = g_fontChoice.load();
    if (!choose) choose = &ChooseWithFontDialog;
    // The choice is made on a copy: applyFormats needs the former formats in m_settings to find
    // the text that has them.
    Gui_Chat_Settings chosen = m_settings;
    CHARFORMATA format = mine ? chosen.getMyFormat() : chosen.getTheirFormat();
    format.cbSize = sizeof format;
    // After a refusal the loop asks again, starting from the format just refused. It ends when a
    // format is accepted or the choice is cancelled.
    while (choose(format, mine ? IDS_CHAT_MY_FONT_TITLE : IDS_CHAT_THEIR_FONT_TITLE, this)) {
        // The two users' lines must stay apart: the same font for both is refused.
        const Gfc_CharFormat& other = mine ? chosen.getTheirFormat() : chosen.getMyFormat();
        if (other == format) {
            showMessage(SameFont);
            continue;
        }
        if (mine) chosen.setMyFormat(format);
        else chosen.setTheirFormat(format);
        applyFormats(chosen);
        break;
    }
    if (focusWindow && ::IsWindow(focusWindow)) ::SetFocus(focusWindow);
}

void Gui_Chat_Bar::applyFormats(const Gui_Chat_Settings& settings) {
    // The old formats are the search keys for the history: text that has the old one gets the new
    // one. Before the window exists only the settings change.
    const Gui_Chat_Settings old = m_settings;
    m_settings = settings;
    if (!m_hWnd) return;
    Gui_Chat_Rich_Edit_Control* history = getPaneControl(HistoryPane);
    if (old.getMyFormat() != m_settings.getMyFormat()) {
        Gfc_CharFormat mine = m_settings.getMyFormat();
        getPaneControl(InputPane)->SetDefaultCharFormat(mine);
        history->replaceCharFormat(old.getMyFormat(), mine);
    }
    if (old.getTheirFormat() != m_settings.getTheirFormat())
        history->replaceCharFormat(old.getTheirFormat(), m_settings.getTheirFormat());
}

void Gui_Chat_Bar::OnSysColorChange() {
    Gui_Splitter_ControlBar::OnSysColorChange();
    Gui_Chat_Settings recoloured = m_settings;
    // Again a copy, so that applyFormats can compare old and new; nothing is redone when no colour
    // changed.
    if (recoloured.applySystemColours()) applyFormats(recoloured);
}

void Gui_Chat_Bar::OnSendOnEnter() { m_settings.setSendOnEnter(!m_settings.sendsOnEnter()); }

void Gui_Chat_Bar::OnUpdateSendOnEnter(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_settings.sendsOnEnter() ? 1 : 0);
}

// Enabled even without a connection, because sendLine and beepOtherUser then offer to connect.
void Gui_Chat_Bar::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
