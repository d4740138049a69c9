// A mail library of the tests' own, loaded in place of the system's Simple MAPI: it records
// log-ons, log-offs and the message handed to it, and answers with the results the test
// chose. Single-threaded use.
#include <cstring>
#include <vector>

#include "mapi_standin_control.h"

// C linkage keeps C++ name mangling off the exports, so a control can be looked up by its plain
// name, such as "KvMapi_Reset".
#define KV_EXPORT extern "C" __declspec(dllexport)

namespace {

KvMapiRecord g_record;
std::vector<ULONG> g_logonResults;
ULONG g_sendResult = SUCCESS_SUCCESS;
std::vector<LHANDLE> g_sessions;
// A reset leaves this counter alone, so a handle kept from before a reset matches no later session
// and is refused as invalid.
LHANDLE g_nextSession = 0x100;

// Null is stored as an empty string, so the record can't tell the two apart. strncpy writes no
// terminator when the source fills the space, hence the explicit one: of 5000 characters the first
// 4095 are kept.
void CopyText(char* to, const char* from) {
    if (!from) from = "";
    std::strncpy(to, from, KV_MAPI_TEXT - 1);
    to[KV_MAPI_TEXT - 1] = '\0';
}

bool IsOpen(LHANDLE session) {
    for (LHANDLE open : g_sessions)
        if (open == session) return true;
    return false;
}

}  // namespace

KV_EXPORT void __cdecl KvMapi_Reset() {
    g_record = KvMapiRecord();
    g_logonResults.clear();
    g_sendResult = SUCCESS_SUCCESS;
    g_sessions.clear();
}

KV_EXPORT void __cdecl KvMapi_SetLogonResults(const ULONG* results, int count) {
    g_logonResults.assign(results, results + count);
}

KV_EXPORT void __cdecl KvMapi_SetSendResult(ULONG result) { g_sendResult = result; }

KV_EXPORT void __cdecl KvMapi_GetRecord(KvMapiRecord* record) {
    // The open-session count is worked out only here; the logon and logoff calls change just the
    // session list.
    g_record.sessionsOpen = static_cast<int>(g_sessions.size());
    *record = g_record;
}

KV_EXPORT ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR profileName, LPSTR, FLAGS flags, ULONG, LPLHANDLE session) {
    const int call = g_record.logons++;
    // The ninth call since a reset has index 8: it is still counted, but its flags are not stored.
    if (call < KV_MAPI_MAX_CALLS) g_record.logonFlags[call] = flags;
    if (!profileName) ++g_record.logonProfileNull;
    else if (*profileName) ++g_record.logonProfileNotEmpty;
    // This check comes before the queue of results is read, so a call without a place for the
    // session uses up no chosen result.
    if (!session) return MAPI_E_FAILURE;
    ULONG result = SUCCESS_SUCCESS;
    if (!g_logonResults.empty()) {
        result = g_logonResults.front();
        g_logonResults.erase(g_logonResults.begin());
    }
    // A refused logon opens no session and leaves the caller's handle as it was.
    if (result != SUCCESS_SUCCESS) return result;
    *session = g_nextSession++;
    g_sessions.push_back(*session);
    return SUCCESS_SUCCESS;
}

KV_EXPORT ULONG WINAPI MAPILogoff(LHANDLE session, ULONG_PTR, FLAGS, ULONG) {
    const int call = g_record.logoffs++;
    // The handle is noted before it is looked up, so a logoff of an unknown or already closed
    // session shows in the record too.
    if (call < KV_MAPI_MAX_CALLS) g_record.loggedOff[call] = session;
    for (auto it = g_sessions.begin(); it != g_sessions.end(); ++it)
        if (*it == session) {
            g_sessions.erase(it);
            return SUCCESS_SUCCESS;
        }
    return MAPI_E_INVALID_SESSION;
}

KV_EXPORT ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR window, lpMapiMessage message, FLAGS flags, ULONG) {
    ++g_record.sends;
    // The arguments are recorded ahead of the checks, so a refused send can still be examined.
    g_record.sendSession = session;
    g_record.sendWindow = window;
    g_record.sendFlags = flags;
    if (!IsOpen(session)) return MAPI_E_INVALID_SESSION;
    if (!message) return MAPI_E_FAILURE;
    g_record.messageFlags = message->flFlags;
    g_record.fileCount = message->nFileCount;
    g_record.recipientCount = message->nRecipCount;
    CopyText(g_record.subject, message->lpszSubject);
    CopyText(g_record.noteText, message->lpszNoteText);
    if (message->nRecipCount > 0 && message->lpRecips) {
        g_record.recipientClass = message->lpRecips[0].ulRecipClass;
        g_record.recipientAddressNull = message->lpRecips[0].lpszAddress == nullptr;
        CopyText(g_record.recipient, message->lpRecips[0].lpszName);
    }
    g_record.originatorPresent = message->lpOriginator != nullptr;
    if (message->lpOriginator) {
        g_record.originatorClass = message->lpOriginator->ulRecipClass;
        CopyText(g_record.originator, message->lpOriginator->lpszName);
    }
    // The chosen result is given only after the message has been copied, so a test that asks for a
    // failure can still read what was sent.
    return g_sendResult;
}
