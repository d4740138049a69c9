// The stand-in dial-up library's own controls: the tests say which connections are up and
// how a hang-up goes, and read back what the program asked of the library. Shared by the
// stand-in and the tests that drive it.
#pragma once

#include <windows.h>
#include <ras.h>
#include <raserror.h>

extern "C" {

// What the program did with the library since the last reset.
struct KvRasRecord {
    int enumCalls;             // RasEnumConnectionsA calls
    DWORD lastRecordSize;      // the size field of the first record of the last such call
    int hangUps;               // RasHangUpA calls
    HRASCONN lastHangUp;       // the handle of the last one
    int statusCallsAfterHangUp;  // RasGetConnectStatusA calls after the last hang-up
    DWORD lastStatusSize;      // the size field of the last status record
    int connectionsUp;         // connections still listed
};

// Forgets every connection and the record; a hang-up then takes the line down at once.
typedef void(__cdecl* KvRasResetFn)();
// Adds an active connection; its handle is returned.
typedef HRASCONN(__cdecl* KvRasAddConnectionFn)(const char* entryName, const char* deviceName);
// How many status queries after a hang-up still find the line up (-1: it never goes down).
typedef void(__cdecl* KvRasSetStatusCallsUntilDownFn)(int calls);
typedef void(__cdecl* KvRasGetRecordFn)(KvRasRecord* record);

}
#define KV_RAS_RESET "KvRas_Reset"
#define KV_RAS_ADD_CONNECTION "KvRas_AddConnection"
#define KV_RAS_SET_STATUS_CALLS_UNTIL_DOWN "KvRas_SetStatusCallsUntilDown"
#define KV_RAS_GET_RECORD "KvRas_GetRecord"
