// Sends one mail message through the platform's Simple MAPI. One object per message, used by
// one thread: construct, Initialize, set the recipient, subject and text, Send, destroy.
// The mail library is bound at run time and only when the system has a mail service
// configured ("mapisvc.inf" in the system folder), so the program runs without mail.
#pragma once

#include <afx.h>
#include <mapi.h>

class Osc_Mapi {
public:
    Osc_Mapi();
    // Logs off the session this object logged on (unless it became the session ended at
    // exit) and frees the library.
    ~Osc_Mapi();

    Osc_Mapi(const Osc_Mapi&) = delete;  // both copies would end the one session
    Osc_Mapi& operator=(const Osc_Mapi&) = delete;

    // Binds the library when not yet bound, clears the message and logs on: first sharing
    // an existing session without asking the user, then with the log-on dialog. A session
    // obtained through the dialog is kept until LogOff at exit, so the user is asked once.
    // Throws Exc_Bad_System_Call (code 0 when no mail service is configured; the system's
    // code when the library or an entry point is missing) and Exc_Bad_Mapi_Call with the
    // first attempt's code when both log-ons fail.
    void Initialize();

    // The recipient's name, resolved by the mail system.
    void SetRecipient(const CString& name) { m_recipient = name; }
    void SetSubject(const CString& subject) { m_subject = subject; }
    // The message text; one newline is added after it.
    void SetNoteText(const CString& text) { m_noteText = text + "\n"; }
    const CString& GetRecipient() const { return m_recipient; }
    const CString& GetSubject() const { return m_subject; }
    const CString& GetNoteText() const { return m_noteText; }

    // Sends the message to the one recipient, without attachments; the mail system may ask
    // the user to log on, over the parent window (may be null). True when sent, false when
    // the user cancelled. Throws Exc_Invalid_State before a successful Initialize and
    // Exc_Bad_Mapi_Call with the mail system's code for every other failure.
    bool Send(HWND parent = nullptr);

    // Ends the session kept from a log-on dialog; false when there is none. Called once by
    // the application at exit, after its threads have ended.
    bool LogOff();

private:
    // Loads the library (when not loaded) and finds the three entry points; on a failure
    // the library is freed again, so a later Initialize starts afresh.
    void Bind();
    void EndOwnSession();

    HMODULE m_library;
    LHANDLE m_session;   // 0 until logged on
    bool m_ownsSession;  // false when m_session is the session ended at exit
    CString m_originator;  // always empty: the mail system fills in the sender
    CString m_recipient;
    CString m_subject;
    CString m_noteText;
    LPMAPISENDMAIL m_sendMail;
    LPMAPILOGON m_logon;
    LPMAPILOGOFF m_logoff;
};
