// A dial-up library of the tests' own, loaded in place of the system's: it reports the
// connections the test added and hangs them up the way the test asked. Single-threaded use.
#include <cstring>
#include <vector>

#include "ras_standin_control.h"

#define KV_EXPORT extern "C" __declspec(dllexport)

namespace {

struct Connection {
    HRASCONN handle;
    char entry[RAS_MaxEntryName + 1];
    char device[RAS_MaxDeviceName + 1];
    // Set by a hang-up and not cleared again: the entry stays listed in this state until its
    // countdown ends or a reset drops it.
    bool hangingUp;
};

std::vector<Connection> g_connections;
KvRasRecord g_record;
int g_statusCallsUntilDown = 0;
// One countdown serves all connections, and a new hang-up of a listed connection restarts it. It
// is read only for a connection that is hanging up, so its value after a reset doesn't matter
// until the next hang-up sets it.
int g_remainingUpAnswers = 0;
ULONG_PTR g_nextHandle = 0x5000;

// The pointer leads into the vector, so adding or removing a connection may invalidate it; use it
// before either happens.
Connection* Find(HRASCONN handle) {
    for (auto& connection : g_connections)
        if (connection.handle == handle) return &connection;
    return nullptr;
}

void Remove(HRASCONN handle) {
    for (auto it = g_connections.begin(); it != g_connections.end(); ++it)
        if (it->handle == handle) {
            g_connections.erase(it);
            return;
        }
}

// The size is that of the whole buffer including the terminator, and must be at least 1 because
// size - 1 is unsigned.
void CopyText(char* to, size_t size, const char* from) {
    std::strncpy(to, from ? from : "", size - 1);
    to[size - 1] = '\0';
}

}  // namespace

KV_EXPORT void __cdecl KvRas_Reset() {
    g_connections.clear();
    g_record = KvRasRecord();
    g_statusCallsUntilDown = 0;
}

KV_EXPORT HRASCONN __cdecl KvRas_AddConnection(const char* entryName, const char* deviceName) {
    Connection connection = {};
    connection.handle = reinterpret_cast<HRASCONN>(g_nextHandle++);
    CopyText(connection.entry, sizeof connection.entry, entryName);
    CopyText(connection.device, sizeof connection.device, deviceName);
    g_connections.push_back(connection);
    return connection.handle;
}

KV_EXPORT void __cdecl KvRas_SetStatusCallsUntilDown(int calls) { g_statusCallsUntilDown = calls; }

KV_EXPORT void __cdecl KvRas_GetRecord(KvRasRecord* record) {
    g_record.connectionsUp = static_cast<int>(g_connections.size());
    *record = g_record;
}

// Reports an empty list of entries with success, whatever the caller asks for.
KV_EXPORT DWORD WINAPI RasEnumEntriesA(LPCSTR, LPCSTR, LPRASENTRYNAMEA, LPDWORD size, LPDWORD count) {
    if (size) *size = 0;
    if (count) *count = 0;
    return ERROR_SUCCESS;
}

KV_EXPORT DWORD WINAPI RasEnumConnectionsA(LPRASCONNA records, LPDWORD size, LPDWORD count) {
    ++g_record.enumCalls;
    if (!size || !count) return ERROR_INVALID_PARAMETER;
    if (records) {
        g_record.lastRecordSize = records->dwSize;
        // The size field names the caller's record layout; this library knows only its own.
        if (records->dwSize != sizeof(RASCONNA)) return ERROR_INVALID_SIZE;
    }
    const DWORD needed = static_cast<DWORD>(g_connections.size() * sizeof(RASCONNA));
    *count = static_cast<DWORD>(g_connections.size());
    // The count is already set at this point, so a caller whose buffer is too small learns both
    // numbers. With two connections and room for one, size becomes 2 * sizeof(RASCONNA) and
    // nothing is copied. With no connections even a null buffer passes, since the loop below then
    // never touches it.
    if (*size < needed || (!records && needed > 0)) {
        *size = needed;
        return ERROR_BUFFER_TOO_SMALL;
    }
    *size = needed;
    for (size_t i = 0; i < g_connections.size(); ++i) {
        RASCONNA& record = records[i];
        std::memset(&record, 0, sizeof record);
        record.dwSize = sizeof record;
        record.hrasconn = g_connections[i].handle;
        CopyText(record.szEntryName, sizeof record.szEntryName, g_connections[i].entry);
        CopyText(record.szDeviceType, sizeof record.szDeviceType, "modem");
        CopyText(record.szDeviceName, sizeof record.szDeviceName, g_connections[i].device);
    }
    return ERROR_SUCCESS;
}

KV_EXPORT DWORD WINAPI RasHangUpA(HRASCONN handle) {
    ++g_record.hangUps;
    g_record.lastHangUp = handle;
    g_record.statusCallsAfterHangUp = 0;
    Connection* connection = Find(handle);
    if (!connection) return ERROR_INVALID_HANDLE;
    connection->hangingUp = true;
    // With a setting of 2, the next two valid status queries succeed and the third removes the
    // connection and returns ERROR_INVALID_HANDLE. With 0 the connection goes at once, and with -1
    // it stays.
    g_remainingUpAnswers = g_statusCallsUntilDown;
    if (g_remainingUpAnswers == 0) Remove(handle);
    return ERROR_SUCCESS;
}

KV_EXPORT DWORD WINAPI RasGetConnectStatusA(HRASCONN handle, LPRASCONNSTATUSA status) {
    // Counts queries on any handle, valid or not, once a hang-up has been made; each hang-up
    // starts the count again from 0.
    if (g_record.hangUps > 0) ++g_record.statusCallsAfterHangUp;
    if (status) g_record.lastStatusSize = status->dwSize;
    Connection* connection = Find(handle);
    // The handle is checked before the size, so a connection that is gone gives
    // ERROR_INVALID_HANDLE even when the status record is null or of the wrong size.
    if (!connection) return ERROR_INVALID_HANDLE;
    if (!status || status->dwSize != sizeof(RASCONNSTATUSA)) return ERROR_INVALID_SIZE;
    // A negative countdown skips this block altogether, which is how -1 keeps the line from going
    // down.
    if (connection->hangingUp && g_remainingUpAnswers >= 0) {
        if (g_remainingUpAnswers == 0) {
            // Removal invalidates the connection pointer, so the function has to return here
            // without using it again.
            Remove(handle);
            return ERROR_INVALID_HANDLE;
        }
        --g_remainingUpAnswers;
    }
    std::memset(status, 0, sizeof *status);
    status->dwSize = sizeof *status;
    status->rasconnstate = connection->hangingUp ? RASCS_Disconnected : RASCS_Connected;
    CopyText(status->szDeviceName, sizeof status->szDeviceName, connection->device);
    return ERROR_SUCCESS;
}
