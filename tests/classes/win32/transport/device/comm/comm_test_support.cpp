/*
 * Gives the communications tests their threads, sockets and waits. Pump_Thread runs a message
 * loop; Run posts it the address of a Call on its own stack and pumps the calling thread's
 * messages until the loop signals the event in that Call. Loopback_Pair connects two plain sockets
 * through a temporary listener, and the receive and send helpers then play a raw peer on such a
 * socket. Recording_Cnt turns what its window reports into strings, which PumpUntilCall waits for
 * by pumping the calling thread.
 */
#include "comm_test_support.h"

#include <algorithm>

#include "support/message_pump.h"

namespace kv_test {

namespace {

const UINT kRunCall = WM_APP + 1;

struct Call {
    const std::function<void()>* call;
    HANDLE done;
    // Class name of the CException the call threw; empty when none was caught.
    std::string failure;
};

}  // namespace

Pump_Thread::Pump_Thread() {
    m_ready = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The event has to exist before the thread starts, because Main signals it. The wait then
    // holds the constructor back until the thread has a message queue, without which a posted call
    // would be lost.
    m_thread = ::CreateThread(nullptr, 0, Main, this, 0, &m_threadId);
    ::WaitForSingleObject(m_ready, 10000);
}

Pump_Thread::~Pump_Thread() {
    ::PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    ::WaitForSingleObject(m_thread, 10000);
    ::CloseHandle(m_thread);
    ::CloseHandle(m_ready);
}

DWORD WINAPI Pump_Thread::Main(void* self) {
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before Run posts
    ::SetEvent(static_cast<Pump_Thread*>(self)->m_ready);
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // A thread message has no window, so DispatchMessage could not deliver it. Testing hwnd
        // keeps a window's own WM_APP + 1 from being taken for a call.
        if (!msg.hwnd && msg.message == kRunCall) {
            Call* call = reinterpret_cast<Call*>(msg.lParam);
            try {
                (*call->call)();
            } catch (CException* e) {
                // The name is stored before done is signalled, so Run reads it complete.
                call->failure = e->GetRuntimeClass()->m_lpszClassName;
                e->Delete();
            }
            ::SetEvent(call->done);
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // CreateThread knows nothing of MFC, so the per-thread state of MFC is released by hand.
    AfxTermThread();
    return 0;
}

void Pump_Thread::Run(const std::function<void()>& call) {
    Call request{&call, ::CreateEventA(nullptr, FALSE, FALSE, nullptr), ""};
    ::PostThreadMessageA(m_threadId, kRunCall, 0, reinterpret_cast<LPARAM>(&request));
    // The test thread pumps meanwhile: the call may wait for a window of this thread.
    PumpUntil([&] { return ::WaitForSingleObject(request.done, 0) == WAIT_OBJECT_0; }, 30000);
    ::CloseHandle(request.done);
    if (!request.failure.empty()) ADD_FAILURE() << "the pump thread's call threw " << request.failure;
}

Loopback_Pair::Loopback_Pair() {
    AfxSocketInit();
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0, so bind picks a free port and getsockname writes it back into address for
    // the connect below.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    int length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // The system completes a connect against the listen queue before accept is called, so one
    // thread can make both ends with blocking calls.
    a = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(a, reinterpret_cast<sockaddr*>(&address), sizeof address);
    b = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
}

Loopback_Pair::~Loopback_Pair() {
    if (a != INVALID_SOCKET) ::closesocket(a);
    if (b != INVALID_SOCKET) ::closesocket(b);
}

SOCKET Loopback_Pair::TakeA() {
    const SOCKET taken = a;
    a = INVALID_SOCKET;
    return taken;
}

Bytes ReceiveExactly(SOCKET s, size_t count, DWORD timeoutMs) {
    Bytes received;
    // The unsigned difference stays right when the tick count wraps to 0 during the wait.
    const DWORD start = ::GetTickCount();
    while (received.size() < count && ::GetTickCount() - start < timeoutMs) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval wait = {0, 50000};
        if (::select(0, &readable, nullptr, nullptr, &wait) != 1) continue;
        BYTE chunk[65536];
        // Asking for no more than is missing leaves later bytes in the socket: with count 4 and 3
        // received, recv may take 1.
        const int n = ::recv(s, reinterpret_cast<char*>(chunk),
                             static_cast<int>(std::min(sizeof chunk, count - received.size())), 0);
        if (n <= 0) break;
        received.insert(received.end(), chunk, chunk + n);
    }
    return received;
}

Bytes ReceiveFor(SOCKET s, DWORD milliseconds) {
    Bytes received;
    const DWORD start = ::GetTickCount();
    // Runs for the full time unless the connection ends, so a test can also show that nothing more
    // came.
    while (::GetTickCount() - start < milliseconds) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval wait = {0, 20000};
        if (::select(0, &readable, nullptr, nullptr, &wait) != 1) continue;
        BYTE chunk[4096];
        const int n = ::recv(s, reinterpret_cast<char*>(chunk), sizeof chunk, 0);
        if (n <= 0) break;
        received.insert(received.end(), chunk, chunk + n);
    }
    return received;
}

::testing::AssertionResult SendAll(SOCKET s, const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(s, reinterpret_cast<const char*>(bytes.data() + sent), static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return ::testing::AssertionFailure() << "send failed with " << ::WSAGetLastError() << " after " << sent
                                                 << " of " << bytes.size() << " bytes";
        // send may take only a part: if 4 of 10 bytes went out, the next round offers the
        // remaining 6.
        sent += static_cast<size_t>(n);
    }
    return ::testing::AssertionSuccess();
}

UINT UnusedLoopbackPort() {
    AfxSocketInit();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    int length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::closesocket(s);
    return ::ntohs(address.sin_port);
}

bool Recording_Cnt::Has(const std::string& call) const {
    // Whole strings are compared, so "progress 1" is not found in "progress 100".
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

::testing::AssertionResult PumpUntilCall(const Recording_Cnt& cnt, const std::string& call, DWORD patienceMs) {
    if (PumpUntil([&] { return cnt.Has(call); }, patienceMs)) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "no \"" << call << "\"; the window reported:";
    for (const auto& c : cnt.calls) failure << " [" << c << "]";
    return failure;
}

}  // namespace kv_test
