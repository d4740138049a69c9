#include "classes/win32/services/osc_mapi.h"

#include <atomic>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/files/fil_name.h"
#include "classes/win32/services/osc_library_entry.h"

namespace {

// The session that a log-on dialog opened: ended once, at exit. 0 when there is none.
std::atomic<LHANDLE> s_exitSession{0};

bool MailServiceConfigured() {
    char folder[MAX_PATH] = "";
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    const Fil_FileSystem_Name file(CString(folder) + "\\mapisvc.inf");
    return file.Exists() && !file.IsDirectory();
}

}  // namespace

Osc_Mapi::Osc_Mapi()
    : m_library(nullptr),
      m_session(0),
      m_ownsSession(false),
      m_sendMail(nullptr),
      m_logon(nullptr),
      m_logoff(nullptr) {}

Osc_Mapi::~Osc_Mapi() {
    EndOwnSession();
    if (m_library) ::FreeLibrary(m_library);
}

void Osc_Mapi::EndOwnSession() {
    if (m_session && m_ownsSession && m_logoff) m_logoff(m_session, 0, 0, 0);
    m_session = 0;
    m_ownsSession = false;
}

void Osc_Mapi::Bind() {
    if (m_library && m_sendMail && m_logon && m_logoff) return;
    if (!m_library) {
        // Without a configured mail service the library may be a stub that hands messages
        // elsewhere: it is not even loaded.
        if (!MailServiceConfigured()) EXC_THROW(new Exc_Bad_System_Call(0, 0));
        m_library = ::LoadLibraryA("MAPI32.DLL");
        if (!m_library) EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(::GetLastError()), 0));
    }
    m_sendMail = Osc_LibraryEntry<LPMAPISENDMAIL>(m_library, "MAPISendMail");
    m_logon = Osc_LibraryEntry<LPMAPILOGON>(m_library, "MAPILogon");
    m_logoff = Osc_LibraryEntry<LPMAPILOGOFF>(m_library, "MAPILogoff");
    if (!m_sendMail || !m_logon || !m_logoff) {
        const long error = static_cast<long>(::GetLastError());
        ::FreeLibrary(m_library);
        m_library = nullptr;
        m_sendMail = nullptr;
        m_logon = nullptr;
        m_logoff = nullptr;
        EXC_THROW(new Exc_Bad_System_Call(error, 0));
    }
}

void Osc_Mapi::Initialize() {
    // A session of an earlier Initialize would otherwise be left open.
    EndOwnSession();
    Bind();
    m_originator.Empty();
    m_recipient.Empty();
    m_subject.Empty();
    m_noteText.Empty();

    char noProfile[] = "";
    char noPassword[] = "";
    LHANDLE session = 0;
    const ULONG shared = m_logon(0, noProfile, noPassword, 0, 0, &session);
    if (shared == SUCCESS_SUCCESS) {
        m_session = session;
        m_ownsSession = true;
        return;
    }
    session = 0;
    if (m_logon(0, noProfile, noPassword, MAPI_LOGON_UI, 0, &session) != SUCCESS_SUCCESS)
        EXC_THROW(new Exc_Bad_Mapi_Call(static_cast<long>(shared)));
    m_session = session;
    // The first session the user had to help open is kept for the rest of the program, so
    // later messages share it without asking again; any further one is this object's own.
    LHANDLE none = 0;
    m_ownsSession = !s_exitSession.compare_exchange_strong(none, session);
}

bool Osc_Mapi::Send(HWND parent) {
    if (!m_library || !m_session || !m_sendMail)
        EXC_THROW(new Exc_Invalid_State("Osc_Mapi", "Not Initialized"));

    MapiRecipDesc originator = {};
    originator.ulRecipClass = MAPI_ORIG;
    originator.lpszName = const_cast<LPSTR>(static_cast<LPCSTR>(m_originator));
    MapiRecipDesc recipient = {};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = const_cast<LPSTR>(static_cast<LPCSTR>(m_recipient));

    MapiMessage message = {};
    message.lpszSubject = const_cast<LPSTR>(static_cast<LPCSTR>(m_subject));
    message.lpszNoteText = const_cast<LPSTR>(static_cast<LPCSTR>(m_noteText));
    message.lpOriginator = &originator;
    message.nRecipCount = 1;
    message.lpRecips = &recipient;

    const ULONG result = m_sendMail(m_session, reinterpret_cast<ULONG_PTR>(parent), &message, MAPI_LOGON_UI, 0);
    if (result == SUCCESS_SUCCESS) return true;
    if (result == MAPI_USER_ABORT) return false;
    // A failed log-on included: the message did not go.
    EXC_THROW(new Exc_Bad_Mapi_Call(static_cast<long>(result)));
}

bool Osc_Mapi::LogOff() {
    if (s_exitSession.load() == 0) return false;
    if (!m_library) {
        m_library = ::LoadLibraryA("MAPI32.DLL");
        if (!m_library) return false;
    }
    if (!m_logoff) m_logoff = Osc_LibraryEntry<LPMAPILOGOFF>(m_library, "MAPILogoff");
    if (!m_logoff) return false;
    const LHANDLE session = s_exitSession.exchange(0);
    if (!session) return false;
    m_logoff(session, 0, 0, 0);
    if (m_session == session) {
        m_session = 0;
        m_ownsSession = false;
    }
    return true;
}
