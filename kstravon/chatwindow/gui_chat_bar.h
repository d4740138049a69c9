// Gui_Chat_Bar: the chat window of an entry's frame. A docking bar with a caption (" Chat"),
// a small toolbar (send, beep, print, print preview) and two panes in a splitter: the history
// above (read-only), the line the user types below. Lines leave as chat requests on the
// link's "Chat" channel through the bar's chat task; lines that arrive are shown in the
// other user's font; the other user's opening of the chat (the beep) plays a sound and makes
// the caption glow for a moment.
//
// The entry's frame ties the bar to its connection:
//   setEntryConnection(connection, tasks)  once, when it has made the bar: whose status says
//                                          whether a line can be sent (connected is status 1,
//                                          not dialling, waiting to redial or listening), and
//                                          which task deliverer connects when the user asks;
//   openChat(link, placedTheCall)          when the connection has started the link;
//   closeChat()                            when the connection has ended.
// A line typed while not connected is never shown as sent: the user is asked whether to
// connect, and the line appears in the history only when it is posted on the link.
//
// The bar's Print asks the entry's frame to print (the print command, posted); the frame
// offers its commands to the bar first, and the pane with the keyboard focus (the bar's Print
// puts it in the history first) prints the history as the rich edit shows it, each
// character in its format, a chosen selection or all, under the frame's text followed by
// " - Chat History"; its preview opens in the program's preview window.
#pragma once

#include <afxext.h>

#include <atomic>

#include "chat/deploy_chat.h"
#include "chat/request_task_chat.h"
#include "chatwindow/gui_chat_settings.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/bars/gui_splitter_control_bar.h"

class Cnt;
class Deploy_Task;
class Gui_Chat_Rich_Edit_View;
class Gui_Chat_Rich_Edit_Control;
class Link;

class Gui_Chat_Bar : public Gui_Splitter_ControlBar,
                     public Gfc_Print_Parent_Interface,
                     public Chat_Window_Interface,
                     public Chat_Bar_Interface {
    DECLARE_DYNAMIC(Gui_Chat_Bar)
public:
    enum Pane { HistoryPane = 0, InputPane = 1 };
    // The history holds at most kHistoryLimit characters: a line that takes it past drops the
    // oldest lines until no more than kHistoryKept are left, so each line costs about the
    // same, however long the chat has run.
    static constexpr long kHistoryLimit = 128 * 1024;
    static constexpr long kHistoryKept = 96 * 1024;
    // The situations the bar tells the user about.
    enum Message { NotConnected, ForgotToType, SameFont };

    Gui_Chat_Bar();
    ~Gui_Chat_Bar() override;

    // ---- The entry's connection -----------------------------------------------------------------
    // Neither is owned; both outlive the bar (or are set back to null first). The bar becomes
    // the chat window of the task deliverer's chat requests.
    void setEntryConnection(Cnt* connection, Deploy_Task* tasks);
    // The chat task opens on the link; placedTheCall: this side dialled (which display setting
    // decides whether an arriving line restores a minimised window). False when it cannot.
    bool openChat(Link* link, bool placedTheCall);
    // The chat task closes and the lines still queued for it are dropped.
    void closeChat();
    // Connected: the connection's status is 1.
    bool isConnected() const;

    // ---- What the user does (the commands call these) -------------------------------------------
    void sendLine();
    void beepOtherUser();

    // ---- Panes and settings ---------------------------------------------------------------------
    Gui_Chat_Rich_Edit_View* getPane(Pane pane) const;
    Gui_Chat_Rich_Edit_Control* getPaneControl(Pane pane) const;
    const Gui_Chat_Settings& getSettings() const { return m_settings; }
    // New fonts: the input's default format, and the history's runs in the old ones, follow.
    void applyFormats(const Gui_Chat_Settings& settings);
    const CString& getLastSentText() const { return m_lastSent; }
    bool isGlowing() const { return m_glowing; }
    // How many times the caption began to glow.
    int getGlowCount() const { return m_glowCount; }
    // Whether the history holds a line the other side sent (a window that holds one is not
    // closed without the user).
    bool holdsTheirText() const { return m_theirLines > 0; }
    Deploy_Chat& getChatTask() { return m_chat; }

    // The bar's items of a context menu, after what the menu holds: the Edit commands, the
    // fonts, send on Enter, page set-up and printing.
    void OnContextMenuHook(CMenu* pMenu) override;

    // The box for the situation (its result: IDYES, IDNO, IDOK); the focus comes back to the bar.
    int showMessage(Message message);

    // A command for the bar, or the focused pane first when it came from outside the panes.
    BOOL routeOwnCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- The sound of the other user's beep -----------------------------------------------------
    // The program's own sound, played asynchronously; the system's question beep when it
    // cannot be played. Replaceable for the whole program so that tests hear it.
    typedef void (*Beep_Sound_Call)();
    static Beep_Sound_Call setBeepSoundCall(Beep_Sound_Call call);

    // ---- The font dialog ------------------------------------------------------------------------
    // Opens on format with the title string and gives back the chosen one; false on Cancel.
    // Replaceable for the whole program so that tests choose the fonts.
    typedef bool (*Font_Choice_Call)(CHARFORMATA& format, UINT titleId, CWnd* parent);
    static Font_Choice_Call setFontChoiceCall(Font_Choice_Call call);

    // ---- Chat_Window_Interface (the chat channel's receiver thread) -----------------------------
    void ShowChatRequest(const Request_Chat& request) override;
    // ---- Chat_Bar_Interface (the task deliverer's thread) ---------------------------------------
    void SendOpened() override;
    void SendCurrentLine() override;
    bool IsChatVisible() override;
    void PostFrameCommand(UINT command) override;

    // ---- Printing the history ---------------------------------------------------------------------
    // Gfc_Print_Parent_Interface: the thread's main-window text followed by " - Chat History";
    // the page set-up kept as "Chat History"; the history pane prints the body.
    CString getTitle() override;
    CString getPageSetupName() override;
    Gfc_Print_Child_Interface* getPrintChild() override;

    // ---- Gui_Splitter_Parent_Interface ----------------------------------------------------------
    int getColumnCount() override { return 1; }
    int getRowCount() override { return 2; }
    CRuntimeClass* getPaneViewClass(int row, int column) override;
    CSize getPaneSize(int row, int column, const CSize& available) override;

protected:
    bool getToolTipText(UINT id, NMHDR* header) override;
    // A right click in the bar or a pane: the bar's own items.
    void onContextMenu(CWnd* pWnd, CPoint point) override;
    // A test's question from another process, when the program answers them (see
    // Gui_Chat_Test_Answers); everything else as a bar's.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnChatRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSendPending(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSend();
    afx_msg void OnBeep();
    afx_msg void OnPrint();
    afx_msg void OnPrintPreview();
    afx_msg void OnPageSetup();
    afx_msg void OnMyFont();
    afx_msg void OnTheirFont();
    afx_msg void OnSendOnEnter();
    afx_msg void OnUpdateSendOnEnter(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // Shows a line in the history, in the user's or the other user's format, and drops the
    // oldest lines when the history has grown past its limit.
    void appendToHistory(const CString& text, const Gfc_CharFormat& format);
    // Posts the line on the chat task and shows it; false (nothing shown) when it cannot.
    bool postLine(const CString& text);
    // Asks whether to connect; on Yes the task deliverer connects and then chats with text
    // (empty: opens the chat only).
    void offerToConnect(const CString& text);
    // The input pane's height for the input font.
    int inputHeight();
    void chooseFont(bool mine);
    void startGlow();
    void endGlow();
    CFrameWnd* entryFrame();
    // The keyboard focus is in the bar (a pane, the toolbar or the bar itself).
    bool hasFocusWithin() const;
    // Puts the focus in the history when it is elsewhere, so that the frame's print command
    // reaches the bar.
    void focusForPrinting();

    CString m_lastSent;
    Gui_Chat_Settings m_settings;
    Gui_Chat_Settings_Container m_table;
    Deploy_Chat m_chat;
    Cnt* m_connection = nullptr;     // not owned
    Deploy_Task* m_tasks = nullptr;  // not owned
    std::atomic<bool> m_placedTheCall{false};
    // A line the user typed while not connected, sent once the connection has come up.
    CString m_pendingLine;
    bool m_glowing = false;
    int m_glowCount = 0;
    int m_theirLines = 0;
    int m_inputHeight = 0;
};
