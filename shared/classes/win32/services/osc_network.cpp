// winsock2.h must come before anything that includes windows.h.
#include <winsock2.h>
#include <iphlpapi.h>

#include "classes/win32/services/osc_network.h"

// Stops at the first adapter that passes all the tests; a null list gives false.
bool Osc_HasActiveNetwork(const _IP_ADAPTER_ADDRESSES_LH* adapters) {
    for (const IP_ADAPTER_ADDRESSES_LH* adapter = adapters; adapter; adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp) continue;
        // Loopback reaches nothing; a tunnel rides on another adapter that counts by itself.
        if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK || adapter->IfType == IF_TYPE_TUNNEL) continue;
        // One unicast address of any kind is enough, even a link-local one, so true does not prove
        // that a remote host can be reached.
        if (adapter->FirstUnicastAddress) return true;
    }
    return false;
}

Osc_Adapter_List::Osc_Adapter_List() {
    typedef ULONG(WINAPI * GetAdaptersAddressesFn)(ULONG, ULONG, PVOID, PIP_ADAPTER_ADDRESSES, PULONG);
    HMODULE library = ::LoadLibraryA("iphlpapi.dll");
    if (!library) return;
    auto getAdapters = reinterpret_cast<GetAdaptersAddressesFn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, "GetAdaptersAddresses")));
    if (getAdapters) {
        // Only unicast addresses are looked at, so the other address lists are left out to keep
        // the buffer small.
        const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
        ULONG size = 16 * 1024;
        ULONG result = ERROR_BUFFER_OVERFLOW;
        // The list can grow between the two calls: try a few times.
        for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
            // On overflow the call stores the size it needs in size. If 20000 bytes are needed,
            // the first pass offers 16384 and the second resizes to 20000.
            m_buffer.resize(size);
            result = getAdapters(AF_UNSPEC, flags, nullptr, reinterpret_cast<PIP_ADAPTER_ADDRESSES>(m_buffer.data()),
                                 &size);
        }
        // Any other result, such as no adapters found or a fourth overflow, leaves the list empty.
        m_filled = result == NO_ERROR;
    }
    ::FreeLibrary(library);
}

// The records lie in this object's buffer, so the pointer is good only while the object lives.
const _IP_ADAPTER_ADDRESSES_LH* Osc_Adapter_List::First() const {
    return m_filled ? reinterpret_cast<const IP_ADAPTER_ADDRESSES_LH*>(m_buffer.data()) : nullptr;
}

// The temporary list lives until the full expression ends, which covers the whole inner call.
bool Osc_HasActiveNetwork() { return Osc_HasActiveNetwork(Osc_Adapter_List().First()); }

CString Osc_GetLocalAddressText() { return CString(); }
