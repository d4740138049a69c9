#include "classes/win32/services/osc_ras.h"

#include <vector>

#include "classes/win32/services/osc_library_entry.h"
#include "classes/win32/services/osc_network.h"

Osc_Ras_Services::Osc_Ras_Services()
    : m_library(nullptr),
      m_enumEntries(nullptr),
      m_enumConnections(nullptr),
      m_hangUp(nullptr),
      m_getConnectStatus(nullptr) {
    Bind();
}

Osc_Ras_Services::~Osc_Ras_Services() { Unbind(); }

void Osc_Ras_Services::Bind() {
    Unbind();
    m_library = ::LoadLibraryA("rasapi32.dll");
    if (!m_library) return;
    m_enumEntries = Osc_LibraryEntry<EnumEntriesFn>(m_library, "RasEnumEntriesA");
    m_enumConnections = Osc_LibraryEntry<EnumConnectionsFn>(m_library, "RasEnumConnectionsA");
    m_hangUp = Osc_LibraryEntry<HangUpFn>(m_library, "RasHangUpA");
    m_getConnectStatus = Osc_LibraryEntry<GetConnectStatusFn>(m_library, "RasGetConnectStatusA");
    if (!m_enumEntries || !m_enumConnections || !m_hangUp || !m_getConnectStatus) Unbind();
}

void Osc_Ras_Services::Unbind() {
    if (m_library) ::FreeLibrary(m_library);
    m_library = nullptr;
    m_enumEntries = nullptr;
    m_enumConnections = nullptr;
    m_hangUp = nullptr;
    m_getConnectStatus = nullptr;
}

DWORD Osc_Ras_Services::GetConnectionCount() {
    if (!IsAvailable()) return 0;
    // A probe with no room: the service answers with the number of connections.
    RASCONNA probe = {};
    probe.dwSize = sizeof probe;
    DWORD size = 0, count = 0;
    const DWORD result = m_enumConnections(&probe, &size, &count);
    return result == ERROR_SUCCESS || result == ERROR_BUFFER_TOO_SMALL ? count : 0;
}

int Osc_Ras_Services::FetchSingleConnection(RASCONNA& connection, bool& found) {
    found = false;
    if (!IsAvailable()) return 0;
    RASCONNA probe = {};
    probe.dwSize = sizeof probe;
    DWORD size = 0, count = 0;
    const DWORD result = m_enumConnections(&probe, &size, &count);
    if (result != ERROR_SUCCESS && result != ERROR_BUFFER_TOO_SMALL) return 0;
    if (count == 0) return 0;
    if (count > 1) return -1;
    if (result != ERROR_BUFFER_TOO_SMALL) return 0;
    // Room for as many records as the service asked for; the first one's size field tells
    // the service which record layout this program uses.
    std::vector<RASCONNA> records(size / sizeof(RASCONNA) + 1);
    records[0].dwSize = sizeof(RASCONNA);
    DWORD fetchedSize = static_cast<DWORD>(records.size() * sizeof(RASCONNA));
    DWORD fetched = 0;
    if (m_enumConnections(records.data(), &fetchedSize, &fetched) != ERROR_SUCCESS || fetched == 0) return 0;
    // A second connection that came up between the two calls: still more than one.
    if (fetched > 1) return -1;
    connection = records[0];
    found = true;
    return 0;
}

int Osc_Ras_Services::GetConnection(CString& entryName, CString& deviceName) {
    RASCONNA connection;
    bool found = false;
    const int result = FetchSingleConnection(connection, found);
    if (found) {
        entryName = connection.szEntryName;
        deviceName = connection.szDeviceName;
    }
    return result;
}

bool Osc_Ras_Services::IsLineUp(HRASCONN connection) {
    RASCONNSTATUSA status = {};
    status.dwSize = sizeof status;
    return m_getConnectStatus(connection, &status) != ERROR_INVALID_HANDLE;
}

int Osc_Ras_Services::HangUp() {
    RASCONNA connection;
    bool found = false;
    const int result = FetchSingleConnection(connection, found);
    if (!found) return result;
    if (m_hangUp(connection.hrasconn) != ERROR_SUCCESS) return 0;
    // The line goes down some time after the call; the service forgets the connection's
    // handle once it is down. Leaving earlier can leave the port open.
    const DWORD start = ::GetTickCount();
    while (IsLineUp(connection.hrasconn) && ::GetTickCount() - start < kHangUpWaitLimit) ::Sleep(kHangUpPollPause);
    return 0;
}

bool Osc_IsOnline(bool dialUpConnected, const _IP_ADAPTER_ADDRESSES_LH* adapters) {
    return dialUpConnected || Osc_HasActiveNetwork(adapters);
}

bool Osc_IsOnline() {
    bool dialUpConnected = false;
    {
        Osc_Ras_Services dialUp;
        dialUpConnected = dialUp.IsConnected();
    }
    const Osc_Adapter_List adapters;
    return Osc_IsOnline(dialUpConnected, adapters.First());
}
