// The stand-in mail library's own controls: the tests choose the results of log-on and
// send, and read back what the program handed to the library. Shared by the stand-in and
// the tests that drive it.
#pragma once

#include <windows.h>
#include <mapi.h>

extern "C" {

enum { KV_MAPI_MAX_CALLS = 8, KV_MAPI_TEXT = 4096 };

// What the program did with the library since the last reset.
struct KvMapiRecord {
    int logons;                             // MAPILogon calls
    FLAGS logonFlags[KV_MAPI_MAX_CALLS];    // the flags of each
    int logonProfileNull;                   // calls whose profile name was null
    int logonProfileNotEmpty;               // calls whose profile name was not empty
    int sessionsOpen;                       // sessions logged on and not yet logged off
    int logoffs;                            // MAPILogoff calls
    LHANDLE loggedOff[KV_MAPI_MAX_CALLS];   // the session of each
    int sends;                              // MAPISendMail calls
    LHANDLE sendSession;                    // the last send's arguments
    ULONG_PTR sendWindow;
    FLAGS sendFlags;
    ULONG recipientCount;
    ULONG recipientClass;
    int recipientAddressNull;
    int originatorPresent;
    ULONG originatorClass;
    ULONG fileCount;
    FLAGS messageFlags;
    char recipient[KV_MAPI_TEXT];
    char originator[KV_MAPI_TEXT];
    char subject[KV_MAPI_TEXT];
    char noteText[KV_MAPI_TEXT];
};

// Forgets the record and every session; every call then succeeds.
typedef void(__cdecl* KvMapiResetFn)();
// The results of the next log-on calls, in order (later calls succeed).
typedef void(__cdecl* KvMapiSetLogonResultsFn)(const ULONG* results, int count);
// The result of every later send.
typedef void(__cdecl* KvMapiSetSendResultFn)(ULONG result);
typedef void(__cdecl* KvMapiGetRecordFn)(KvMapiRecord* record);

}
#define KV_MAPI_RESET "KvMapi_Reset"
#define KV_MAPI_SET_LOGON_RESULTS "KvMapi_SetLogonResults"
#define KV_MAPI_SET_SEND_RESULT "KvMapi_SetSendResult"
#define KV_MAPI_GET_RECORD "KvMapi_GetRecord"
