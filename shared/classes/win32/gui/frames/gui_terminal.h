// Gui_Terminal: the terminal window of a connection. While a conversation waits for the
// other side to become ready, the bytes that arrive on the line are shown here, and the keys
// the user types go to the line (to answer the login prompt of a modem or a remote host,
// say). The window stays hidden until four seconds after the first byte arrives, so that a
// peer that answers at once never shows it. Closing it (Cancel) hides it, marks it closed
// and ends what the line is reading and writing; the object stays for the next use.
//
// Threads: the window and its text area belong to the user-interface thread that made them.
// The conversation's worker thread calls setTarget, postChar, reset and isClosed: each of
// them hands its work to the window's thread by a posted message (so they keep their order),
// apart from the closed flag, which either side may read or write.
#pragma once

#include <afxdlgs.h>

#include <atomic>

class Comm;

// The terminal's text area: each key the user types goes to the line as one byte (Esc too);
// the text shows only what arrives.
class Gui_Terminal_Edit : public CEdit {
    DECLARE_DYNAMIC(Gui_Terminal_Edit)
public:
    // How long a typed key may wait for the line.
    static constexpr DWORD kKeySendTimeoutMs = 2000;

    Gui_Terminal_Edit() = default;

    // The line typed keys go to (null: they are dropped). On the window's thread.
    void setTarget(Comm* target) { m_target = target; }
    Comm* getTarget() const { return m_target; }

    // Esc goes to the line, never to the dialog (which would close).
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void sendByte(BYTE byte);

    Comm* m_target = nullptr;  // not owned; on the window's thread
};

class Gui_Terminal : public CDialog {
    DECLARE_DYNAMIC(Gui_Terminal)
public:
    // The timer that shows the window, and its delay after the first byte.
    static constexpr UINT_PTR kShowTimer = 1;
    static constexpr UINT kShowDelayMs = 4000;

    explicit Gui_Terminal(CWnd* owner = nullptr);
    ~Gui_Terminal() override;

    // Makes the (hidden) window on the calling thread; false when it cannot be made.
    bool create();

    // ---- From any thread ------------------------------------------------------------------------
    // The line typed keys go to.
    void setTarget(Comm* target);
    // One byte that arrived on the line.
    void postChar(char c);
    // Ready for a new conversation: hidden and empty, no line, not closed; the next byte
    // again shows the window only after the delay.
    void reset();
    // Whether the user has closed the window.
    bool isClosed() const { return m_closed; }

    Gui_Terminal_Edit& getEdit() { return m_edit; }

protected:
    BOOL OnInitDialog() override;
    // Hides the window and ends the line's pending read and write.
    void OnCancel() override;
    // Enter in the text area is a key for the line, never the dialog's OK.
    void OnOK() override;
    // Starts the timer that shows the window (a test may stand in for the clock).
    virtual void armShowTimer(UINT delayMs);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnTerminalMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Appends one byte as the terminal shows it: backspace deletes, a carriage return ends
    // the line, a line feed and other control bytes are dropped.
    void appendByte(BYTE byte);
    void resetNow();

    CWnd* m_owner;
    Gui_Terminal_Edit m_edit;
    bool m_firstChar = true;            // on the window's thread
    std::atomic<bool> m_closed{false};  // set by the window's thread, read by the worker
};
