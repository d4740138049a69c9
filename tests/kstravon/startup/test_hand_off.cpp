// A call that answer mode accepted for an entry whose window cannot be started is closed,
// not left open: the caller's line is dropped cleanly.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include "classes/base/exc_application.h"
#include "entries/aps_kestravon_entry_container.h"
#include "startup/aps_kestravon_thread_starter.h"
#include "startup_test_support.h"

namespace {

// A connected pair of loopback sockets: the caller's end and the accepted one.
struct Socket_Pair {
    SOCKET caller = INVALID_SOCKET;
    SOCKET accepted = INVALID_SOCKET;

    // One thread can do all of this because the listen backlog lets the connect complete before
    // accept is called. The listener is needed only until then.
    Socket_Pair() {
        SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The zeroed address leaves the port at 0, so the system picks a free one at bind.
        // getsockname then writes the chosen port into the same structure, which the caller's
        // connect uses.
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        caller = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ::connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address);
        accepted = ::accept(listener, nullptr, nullptr);
        ::closesocket(listener);
    }
    // Only the caller's end is closed here. The accepted end passes to the hand-off, and its
    // closing by the program is what the test observes.
    ~Socket_Pair() { ::closesocket(caller); }

    // Whether the caller sees its line closed (end of data) within the time.
    bool CallerSeesClose(int seconds) {
        // Winsock takes this timeout as a DWORD in milliseconds, so 10 seconds become 10000.
        DWORD timeout = static_cast<DWORD>(seconds) * 1000;
        ::setsockopt(caller, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        char byte;
        // recv returns 0 only for an orderly close. A timeout or a reset gives SOCKET_ERROR and so
        // counts as not closed.
        return ::recv(caller, &byte, 1, 0) == 0;
    }
};

// Winsock is started after the tables are deleted and ended before they are deleted again. A
// Socket_Pair local to a test is destroyed before TearDown, so its closesocket still runs with
// Winsock up.
class HandOffOfAnUnknownEntry : public kv_test::StartupRegistryTest {
protected:
    void SetUp() override {
        StartupRegistryTest::SetUp();
        WSADATA data;
        ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &data));
    }
    void TearDown() override {
        ::WSACleanup();
        StartupRegistryTest::TearDown();
    }
};

TEST_F(HandOffOfAnUnknownEntry, ClosesTheAcceptedConnection) {
    Socket_Pair pair;
    ASSERT_NE(INVALID_SOCKET, pair.accepted);
    KV_CCommandLineInfo line;
    line.SetEntry("Nobody");
    Utl_HandOff handOff;
    handOff.Set(static_cast<std::uintptr_t>(pair.accepted), Utl_HandOff::ListenSocket);
    // With a hand-off set and no answer switch, the starter selects HandOff mode; the entry name
    // is what the start then fails to find.
    line.SetHandOff(handOff);
    Aps_Kestravon_Thread_Starter starter;
    starter.selectMode(line);
    ASSERT_EQ(Aps_Kestravon_Thread_Starter::HandOff, starter.getMode());

    bool refused = false;
    try {
        starter.start();
    } catch (CException* e) {
        // The type has to be checked before Delete, which frees the exception. If start returns
        // without throwing, the flag stays false and the test fails.
        refused = dynamic_cast<Exc_Application*>(e) != nullptr;
        e->Delete();
    }
    EXPECT_TRUE(refused) << "an unknown entry is reported (\"Entry Nobody not found\")";
    EXPECT_TRUE(pair.CallerSeesClose(10));
}

TEST_F(HandOffOfAnUnknownEntry, GoesToTheInstalledCloser) {
    // Static, so that the closer's lambda can reach it without a capture. It outlives the test,
    // hence the reset on the next line for repeated runs.
    static Utl_HandOff closed;
    closed = Utl_HandOff();
    const auto previous = Aps_Kestravon_Thread_Starter::SetHandOffCloser(
        [](const Utl_HandOff& handOff) { closed = handOff; });
    KV_CCommandLineInfo line;
    line.SetEntry("Nobody");
    Utl_HandOff handOff;
    // The number names no real object; the installed closer only records it, so nothing tries to
    // close it.
    handOff.Set(0x1234, Utl_HandOff::ModemCall);
    line.SetHandOff(handOff);
    Aps_Kestravon_Thread_Starter starter;
    starter.selectMode(line);
    try {
        starter.start();
    } catch (CException* e) {
        e->Delete();
    }
    // The former closer is put back before the checks, so later tests get it whatever they find.
    Aps_Kestravon_Thread_Starter::SetHandOffCloser(previous);
    EXPECT_EQ(Utl_HandOff::ModemCall, closed.GetKind());
    EXPECT_EQ(0x1234u, closed.GetObject());
}

}  // namespace
