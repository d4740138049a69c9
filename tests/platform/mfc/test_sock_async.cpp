// Asynchronous sockets: events reach the handlers of the object on the thread that attached
// it, only while that thread pumps, with the event's error; Detach stops them without
// closing the handle; exceptions thrown by handlers never leave the socket window.
#include <gtest/gtest.h>

#include <afxpriv.h>
#include <afxsock.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "window_test_util.h"

using namespace kv_test;

namespace {

// Exercises CAsyncSocket over real loopback connections, with each event noted by the object whose
// handler ran. The handlers append to a list under a mutex, and the tests pump messages until an
// expected name shows up before they look at its error or thread. ConnectedPair runs the listen,
// connect and accept sequence, so that a test can start from two joined ends. Where an event has
// to be waiting but not yet delivered, EventQueued inspects the queue without dispatching
// anything. A handle that a test detaches no longer belongs to an object, so the test closes it
// with closesocket.
struct SocketEvent {
    std::string name;
    int error;
    DWORD thread;
};

// Records every event with its error and the thread it arrived on.
class RecordingSocket : public CAsyncSocket {
public:
    std::vector<SocketEvent> events;
    // Guards events, because a handler may append on one thread while another thread polls Has, as
    // happens with the sockets attached on an owner thread.
    std::mutex lock;
    // Thrown from OnReceive when set: 1 a CException, 2 anything else.
    int throwOnReceive = 0;

    bool Has(const std::string& name) {
        std::lock_guard<std::mutex> hold(lock);
        for (const auto& e : events)
            if (e.name == name) return true;
        return false;
    }
    // Returns a copy, so the caller can use it after the lock is released. With no such event the
    // error is -1, which keeps a check for error 0 from passing by accident.
    SocketEvent First(const std::string& name) {
        std::lock_guard<std::mutex> hold(lock);
        for (const auto& e : events)
            if (e.name == name) return e;
        return {"", -1, 0};
    }
    size_t Count() {
        std::lock_guard<std::mutex> hold(lock);
        return events.size();
    }

protected:
    void Record(const char* name, int error) {
        std::lock_guard<std::mutex> hold(lock);
        // The thread id is taken inside the handler call, so it names the thread that dispatched
        // the event.
        events.push_back({name, error, ::GetCurrentThreadId()});
    }
    void OnReceive(int e) override {
        // Recorded before any throw, so a test can still wait for "receive" when the handler
        // fails.
        Record("receive", e);
        // MFC exceptions travel as pointers to heap objects, hence the new.
        if (throwOnReceive == 1) throw new CException;
        if (throwOnReceive == 2) throw 42;
    }
    void OnSend(int e) override { Record("send", e); }
    void OnAccept(int e) override { Record("accept", e); }
    void OnConnect(int e) override { Record("connect", e); }
    void OnClose(int e) override { Record("close", e); }
};

// Reads back the port the system picked for a socket created with port 0. It needs only a bound
// socket, not a listening one.
UINT ListeningPort(CAsyncSocket& listener) {
    CString address;
    UINT port = 0;
    listener.GetSockName(address, port);
    return port;
}

// Whether a notification of the event for the handle waits in the calling thread's queue;
// the queue's socket notifications are put back as they were, in their order.
bool EventQueued(SOCKET handle, long event) {
    // All notifications are taken out before any is posted back; reposting inside the peek loop
    // would make it find its own messages again and never end. The queue is the calling thread's,
    // so this has to run on the thread that attached the handle.
    std::vector<MSG> queued;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_SOCKET_NOTIFY, WM_SOCKET_NOTIFY, PM_REMOVE)) queued.push_back(msg);
    bool found = false;
    for (const MSG& m : queued) {
        // wParam holds the socket and the low word of lParam the event. There is no break on a
        // match, since the remaining messages still have to be posted back.
        if (static_cast<SOCKET>(m.wParam) == handle && WSAGETSELECTEVENT(m.lParam) == event) found = true;
        ::PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
    }
    return found;
}

// A listener on a free loopback port, a client connected to it, and the accepted end, all on
// the calling thread.
struct ConnectedPair {
    RecordingSocket listener, client, server;
    bool Open(const char* host = "127.0.0.1") {
        // Port 0 lets the system choose a free port, so a fixed number cannot collide with one in
        // use.
        if (!listener.Create(0, SOCK_STREAM, CAsyncSocket::kAllEvents, "127.0.0.1") || !listener.Listen()) return false;
        // A non-blocking connect normally returns FALSE with WSAEWOULDBLOCK, which means it is
        // under way; only another error counts as failure.
        if (!client.Create() || (!client.Connect(host, ListeningPort(listener)) &&
                                 CAsyncSocket::GetLastError() != WSAEWOULDBLOCK))
            return false;
        // The two events may come in either order, so both are awaited. Accepting before a
        // connection is pending would fail.
        if (!PumpUntil([&] { return listener.Has("accept") && client.Has("connect"); })) return false;
        return listener.Accept(server) != FALSE;
    }
};

class AsyncSocket : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running without Winsock.
    void SetUp() override { ASSERT_TRUE(AfxSocketInit()); }
};

}  // namespace

TEST_F(AsyncSocket, WinsockOneOneStartsOnce) {
    WSADATA data = {};
    // SetUp has already started Winsock, so this is a repeated call, and it still has to fill in
    // the data.
    ASSERT_TRUE(AfxSocketInit(&data));
    EXPECT_EQ(MAKEWORD(1, 1), data.wVersion);
    EXPECT_TRUE(AfxSocketInit());
}

TEST_F(AsyncSocket, ConnectByAddressOrNameAcceptAndExchange) {
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        ConnectedPair pair;
        ASSERT_TRUE(pair.Open(host));
        EXPECT_EQ(0, pair.client.First("connect").error);
        EXPECT_EQ(0, pair.listener.First("accept").error);
        EXPECT_EQ(&pair.server, CAsyncSocket::LookupHandle(pair.server.m_hSocket));

        const char text[] = "over the loopback";
        // sizeof counts the terminating NUL, so 18 bytes travel and the received buffer can be
        // compared as a C string.
        ASSERT_EQ(static_cast<int>(sizeof text), pair.client.Send(text, sizeof text));
        ASSERT_TRUE(PumpUntil([&] { return pair.server.Has("receive"); }));
        char received[64] = {};
        EXPECT_EQ(static_cast<int>(sizeof text), pair.server.Receive(received, sizeof received));
        EXPECT_STREQ(text, received);

        CString peer;
        UINT peerPort = 0;
        ASSERT_TRUE(pair.server.GetPeerName(peer, peerPort));
        EXPECT_EQ(CString("127.0.0.1"), peer);

        pair.client.Close();
        EXPECT_EQ(INVALID_SOCKET, pair.client.m_hSocket);
        ASSERT_TRUE(PumpUntil([&] { return pair.server.Has("close"); }));
        EXPECT_EQ(0, pair.server.First("close").error);
        EXPECT_EQ(0, pair.server.Receive(received, sizeof received)) << "the peer's end reads as 0 bytes";
    }
}

TEST_F(AsyncSocket, EventsCarryTheirErrorCode) {
    // A port that nothing listens on: the connect event carries the refusal.
    CAsyncSocket probe;
    // The probe is bound only to learn a port number, then closed without ever listening. Its
    // event mask of 0 asks for no notifications.
    ASSERT_TRUE(probe.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
    const UINT unused = ListeningPort(probe);
    probe.Close();

    RecordingSocket client;
    ASSERT_TRUE(client.Create());
    // The call itself reports only that the connect is pending; the refusal arrives later, in the
    // event.
    EXPECT_FALSE(client.Connect("127.0.0.1", unused));
    EXPECT_EQ(WSAEWOULDBLOCK, CAsyncSocket::GetLastError());
    ASSERT_TRUE(PumpUntil([&] { return client.Has("connect"); }));
    EXPECT_EQ(WSAECONNREFUSED, client.First("connect").error);

    RecordingSocket unresolved;
    ASSERT_TRUE(unresolved.Create());
    // The .invalid domain is reserved and never resolves, so the connect fails at once and no
    // event is awaited.
    EXPECT_FALSE(unresolved.Connect("no-such-host.invalid", 23));
    EXPECT_EQ(WSAEINVAL, CAsyncSocket::GetLastError());
}

TEST_F(AsyncSocket, EventsArriveOnlyOnTheAttachingThreadWhileItPumps) {
    ConnectedPair pair;
    ASSERT_TRUE(pair.Open());
    // The object on this thread has to give up the handle before the owner thread attaches it.
    const SOCKET handle = pair.server.Detach();
    ASSERT_NE(INVALID_SOCKET, handle);

    RecordingSocket owned;
    std::atomic<bool> attached{false}, queued{false}, pump{false}, stop{false};
    // A plain DWORD is enough: it is written before attached is set and read only after attached
    // was seen.
    DWORD ownerId = 0;
    std::thread owner([&] {
        ownerId = ::GetCurrentThreadId();
        owned.Attach(handle);
        attached = true;
        while (!stop) {
            // Looks without dispatching, so the main thread learns that the event is waiting while
            // no handler has run yet.
            if (!queued && EventQueued(handle, FD_READ)) queued = true;
            if (pump) PumpPending();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        owned.Detach();
    });
    ASSERT_TRUE(kv_test::WaitUntil([&] { return attached.load(); }));

    ASSERT_EQ(1, pair.client.Send("x", 1));
    EXPECT_TRUE(kv_test::WaitUntil([&] { return queued.load(); })) << "the event reached the owning thread";
    EXPECT_FALSE(owned.Has("receive")) << "no event while the owning thread does not pump";
    PumpFor(100);
    EXPECT_FALSE(owned.Has("receive")) << "another thread's pumping never delivers it";
    pump = true;
    // The pumping here only passes the time; the delivery happens in the owner's loop once pump is
    // set.
    EXPECT_TRUE(PumpUntil([&] { return owned.Has("receive"); }));
    EXPECT_EQ(ownerId, owned.First("receive").thread);
    stop = true;
    owner.join();
    ::closesocket(handle);
}

TEST_F(AsyncSocket, DetachStopsEventsAndKeepsTheHandleOpen) {
    ConnectedPair pair;
    ASSERT_TRUE(pair.Open());
    // An event already queued for the handle is dropped by the detach.
    ASSERT_EQ(1, pair.client.Send("a", 1));
    // Kept because Detach resets m_hSocket, and the lambda below needs the value.
    const SOCKET attached = pair.server.m_hSocket;
    ASSERT_TRUE(kv_test::WaitUntil([&] { return EventQueued(attached, FD_READ); }));
    const SOCKET handle = pair.server.Detach();
    ASSERT_NE(INVALID_SOCKET, handle);
    EXPECT_EQ(INVALID_SOCKET, pair.server.m_hSocket);
    EXPECT_EQ(nullptr, CAsyncSocket::LookupHandle(handle));
    EXPECT_EQ(INVALID_SOCKET, pair.server.Detach()) << "nothing left to detach";

    ASSERT_EQ(1, pair.client.Send("b", 1));
    // An event that must not come can only be tested by pumping for a fixed time.
    PumpFor(300);
    EXPECT_FALSE(pair.server.Has("receive"));

    char received[4] = {};
    int total = 0;
    // The bytes may arrive together or one by one, and recv may fail while none is there, so only
    // positive counts are added. The size 2 - total keeps the reads inside the buffer.
    kv_test::WaitUntil([&] {
        const int n = ::recv(handle, received + total, 2 - total, 0);
        if (n > 0) total += n;
        return total == 2;
    });
    EXPECT_EQ(2, total) << "the detached handle still works";
    EXPECT_EQ(std::string("ab"), std::string(received, 2));
    ::closesocket(handle);
}

TEST_F(AsyncSocket, DetachFromAnotherThreadStopsEventsAndTheOwnerForgetsTheHandle) {
    ConnectedPair pair;
    ASSERT_TRUE(pair.Open());
    const SOCKET handle = pair.server.Detach();

    // On the heap, so that it can be deleted while the owner thread is still running.
    auto* owned = new RecordingSocket;
    std::atomic<bool> attached{false}, queued{false}, detached{false}, pumped{false}, stop{false};
    // Starts as true, so the check fails if the owner never gets as far as its lookup.
    std::atomic<bool> mappedAfter{true};
    std::thread owner([&] {
        owned->Attach(handle);
        attached = true;
        queued = kv_test::WaitUntil([&] { return EventQueued(handle, FD_READ); });
        kv_test::WaitUntil([&] { return detached.load(); });
        // The owner pumps its queue, with the deleted object's event in it.
        PumpFor(300);
        mappedAfter = CAsyncSocket::LookupHandle(handle) != nullptr;
        pumped = true;
        kv_test::WaitUntil([&] { return stop.load(); });
    });
    ASSERT_TRUE(kv_test::WaitUntil([&] { return attached.load(); }));
    ASSERT_EQ(1, pair.client.Send("x", 1));
    EXPECT_TRUE(kv_test::WaitUntil([&] { return queued.load(); })) << "its event is queued on the owning thread";
    // Called on the main thread, although the owner thread attached the handle.
    EXPECT_EQ(handle, owned->Detach());
    delete owned;  // the queued event must not reach the deleted object
    // Set only after the delete, so the owner starts pumping when the object is already gone.
    detached = true;
    EXPECT_TRUE(kv_test::WaitUntil([&] { return pumped.load(); }));
    EXPECT_FALSE(mappedAfter);
    stop = true;
    owner.join();
    ::closesocket(handle);
}

TEST_F(AsyncSocket, ExceptionsFromHandlersStayInsideTheSocketWindow) {
    // Kind 1 throws a CException pointer and kind 2 an int, which a handler for MFC exceptions
    // alone would let through.
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        ConnectedPair pair;
        ASSERT_TRUE(pair.Open());
        pair.server.throwOnReceive = kind;
        ASSERT_EQ(1, pair.client.Send("x", 1));
        ASSERT_TRUE(PumpUntil([&] { return pair.server.Has("receive"); }));
        char byte = 0;
        // The handler threw without reading, so the byte is still waiting and is taken here before
        // the close is awaited.
        EXPECT_EQ(1, pair.server.Receive(&byte, 1));
        // The window goes on working after the handler threw.
        pair.client.Close();
        EXPECT_TRUE(PumpUntil([&] { return pair.server.Has("close"); }));
    }
}

TEST_F(AsyncSocket, CreateOnAPortInUseFailsAndLeavesNothingOpen) {
    CAsyncSocket listener;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    CAsyncSocket second;
    // Binding is part of Create, so the clash shows here, and the socket opened for the attempt
    // must not stay in the object.
    EXPECT_FALSE(second.Create(ListeningPort(listener), SOCK_STREAM, 0, "127.0.0.1"));
    EXPECT_EQ(WSAEADDRINUSE, CAsyncSocket::GetLastError());
    EXPECT_EQ(INVALID_SOCKET, second.m_hSocket);

    CAsyncSocket attached;
    EXPECT_FALSE(attached.Attach(INVALID_SOCKET));
    EXPECT_FALSE(listener.Attach(listener.m_hSocket)) << "an object holding a handle takes no other";
}
