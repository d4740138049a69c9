// Winsock's headers must come before windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "host_lookup.h"

#include <memory>

#include "ils_directory.h"
#include "kv_scoped_handle.h"
#include "module.h"
#include "request_target.h"

namespace ils {
namespace {

// Winsock for the calling thread, for as long as the object lives.
class Winsock_Use {
public:
    Winsock_Use() {
        WSADATA data;
        // Only a successful start may be paired with WSACleanup, so the outcome is remembered for
        // the destructor.
        m_started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~Winsock_Use() {
        if (m_started) ::WSACleanup();
    }
    Winsock_Use(const Winsock_Use&) = delete;
    Winsock_Use& operator=(const Winsock_Use&) = delete;

private:
    bool m_started = false;
};

// One resolution, shared by the request that waits for it and the thread that does it.
struct Host_Resolution {
    std::wstring host;
    std::wstring port;
    KvScopedHandle done;  // set by the thread once it wrote the fields below
    // These two fields belong to the thread until the event is set. The waiter reads them only
    // after a successful wait, which is why they need no lock.
    int error = 0;
    std::vector<sockaddr_in> addresses;
};

DWORD WINAPI ResolveThread(void* parameter) {
    // Takes the thread's own share and frees the heap holder that carried it. This share keeps the
    // strings and the event alive when the waiter has timed out and gone.
    std::shared_ptr<Host_Resolution> resolution = *static_cast<std::shared_ptr<Host_Resolution>*>(parameter);
    delete static_cast<std::shared_ptr<Host_Resolution>*>(parameter);
    Winsock_Use winsock;
    ADDRINFOW hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* found = nullptr;
    resolution->error = ::GetAddrInfoW(resolution->host.c_str(), resolution->port.c_str(), &hints, &found);
    for (ADDRINFOW* a = resolution->error == 0 ? found : nullptr; a; a = a->ai_next) {
        // Addresses are copied out by value because the list is freed below.
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in))
            resolution->addresses.push_back(*reinterpret_cast<const sockaddr_in*>(a->ai_addr));
    }
    if (found) ::FreeAddrInfoW(found);
    ::SetEvent(resolution->done.Get());
    return 0;
}

}  // namespace

HRESULT LookUpHost(const std::wstring& host, ULONG port, ULONGLONG deadline, std::vector<sockaddr_in>& addresses) {
    addresses.clear();
    sockaddr_in numeric = {};
    numeric.sin_family = AF_INET;
    numeric.sin_port = htons(static_cast<u_short>(port));
    // A numeric address needs neither the resolver nor a thread, so this path cannot time out.
    if (::InetPtonW(AF_INET, host.c_str(), &numeric.sin_addr) == 1) {
        addresses.push_back(numeric);
        return S_OK;
    }
    auto resolution = std::make_shared<Host_Resolution>();
    resolution->host = host;
    resolution->port = std::to_wstring(port);
    resolution->done.Reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!resolution->done) return E_OUTOFMEMORY;
    // A thread start carries one plain pointer, hence a shared pointer on the heap. The thread
    // deletes it once it runs; if the start fails, it is still ours to delete.
    auto* forThread = new std::shared_ptr<Host_Resolution>(resolution);
    if (!StartModuleThread(ResolveThread, forThread)) {
        delete forThread;
        return E_OUTOFMEMORY;
    }
    // After a time-out the thread may still be writing, so error and addresses must not be read on
    // this path.
    if (::WaitForSingleObject(resolution->done.Get(), MsUntil(deadline)) != WAIT_OBJECT_0) return ILSDIR_E_TIMED_OUT;
    if (resolution->error != 0 || resolution->addresses.empty()) return ILSDIR_E_SERVER_UNAVAILABLE;
    addresses = resolution->addresses;
    return S_OK;
}

}  // namespace ils
