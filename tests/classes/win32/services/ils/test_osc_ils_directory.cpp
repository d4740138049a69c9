// The directory client against a running directory server, with a second process looking
// users up as the program on another PC would, and against a server that stalls.
#include <gtest/gtest.h>

#include "classes/win32/services/osc_ils_messages.h"
#include "directory_environment.h"
#include "osc_ils_fixture.h"
#include "scripted_ldap_server.h"
#include "slapd_instance.h"

using namespace kv_test;

namespace {

// The cast keeps the bits: with the top bit set these are negative values, as failures must be.
const HRESULT kUserNotFound = static_cast<HRESULT>(0x81000004L);
const HRESULT kServerUnavailable = static_cast<HRESULT>(0x81000001L);
const HRESULT kTimedOut = static_cast<HRESULT>(0x81000003L);

}  // namespace

// Follows one user through the whole life of a registration: registered, found from another
// process and from this one, unregistered, no longer found. The order matters, as results and
// messages pile up in the recorders and later checks count on the earlier entries.
TEST(OscIlsServices, RegisteredUserIsFoundByAnotherProcessUntilUnregistered) {
    const std::string server = SharedDirectoryServer().ServerName();
    Recording_Ils_Services answering;
    answering.SetTimeout(10);
    const ULONG registration = answering.Register("Alice Example", server.c_str());
    ASSERT_NE(0u, registration);
    ASSERT_TRUE(WaitForResults(answering, 1));
    EXPECT_EQ((Ils_Result{Ils_Result::Register, registration, S_OK}), answering.results[0]);
    // One request gives one message: its wParam carries the request id that Register returned, its
    // lParam the result, 0 for success.
    ASSERT_EQ(1u, answering.messages.size());
    EXPECT_EQ(OSC_ILS_WM_REGISTRATION_RESULT, answering.messages[0].message);
    EXPECT_EQ(registration, answering.messages[0].wParam);
    EXPECT_EQ(0, answering.messages[0].lParam);
    EXPECT_EQ(1, answering.GetUserState());

    // RunPeer blocks this thread without pumping, so the peer has to get its answer from the
    // server with no help from the answering client's window.
    EXPECT_EQ("found 127.0.0.1", RunPeer(server, "Alice Example"));

    // A look-up in this process: the result reaches both clients' windows; only the one
    // that asked takes it.
    Recording_Ils_Services calling;
    calling.SetTimeout(10);
    const ULONG lookUp = calling.Resolve("Alice Example", server.c_str());
    ASSERT_NE(0u, lookUp);
    // Both clients are listed so that the messages of both windows are recorded, though the wait
    // ends with the calling client's result.
    ASSERT_TRUE(PumpIlsMessagesUntil({&answering, &calling}, [&] { return !calling.results.empty(); }));
    EXPECT_EQ((Ils_Result{Ils_Result::Resolve, lookUp, S_OK}), calling.results[0]);
    EXPECT_EQ("127.0.0.1", std::string(calling.GetAddress()));
    ASSERT_EQ(1u, calling.messages.size());
    EXPECT_EQ(OSC_ILS_WM_USER_FOUND, calling.messages[0].message);
    EXPECT_EQ(lookUp, calling.messages[0].wParam);
    // The lParam is the found user's pointer. The message has been handled by now and its
    // reference given back, so the value may be compared with null but not followed.
    EXPECT_NE(0, calling.messages[0].lParam);

    // The return value is signed: a positive one is the request id, 0 means there was nothing to
    // unregister. Hence the casts where it is compared with unsigned ids below.
    const long unregistration = answering.Unregister();
    ASSERT_GT(unregistration, 0);
    ASSERT_TRUE(WaitForResults(answering, 2));
    EXPECT_EQ((Ils_Result{Ils_Result::Unregister, static_cast<ULONG>(unregistration), S_OK}), answering.results[1]);
    // Unregistration answers with the same message as registration; only the request id in wParam
    // tells the two apart.
    EXPECT_EQ(OSC_ILS_WM_REGISTRATION_RESULT, answering.messages.back().message);
    EXPECT_EQ(static_cast<WPARAM>(unregistration), answering.messages.back().wParam);
    EXPECT_EQ(Osc_Ils_Services::kUserNotRegistered, answering.GetUserState());
    EXPECT_EQ(0, answering.Unregister());

    char expected[32];
    // The peer prints the code in the same format, so the line expected here is "failed
    // 0x81000004".
    std::snprintf(expected, sizeof expected, "failed 0x%08lX", static_cast<unsigned long>(kUserNotFound));
    EXPECT_EQ(expected, RunPeer(server, "Alice Example"));

    // The failure travels with its sign, so it reads as a failure on 64-bit Windows too.
    const ULONG missing = calling.Resolve("Alice Example", server.c_str());
    ASSERT_TRUE(WaitForResults(calling, 2));
    EXPECT_EQ((Ils_Result{Ils_Result::Resolve, missing, kUserNotFound}), calling.results[1]);
    EXPECT_EQ(OSC_ILS_WM_RESOLVE_FAILED, calling.messages.back().message);
    EXPECT_EQ(missing, calling.messages.back().wParam);
    // Going through LONG extends the sign: 0x81000004 becomes 0xFFFFFFFF81000004 in a 64-bit
    // LPARAM. Without that step the expected value would be a positive number there.
    EXPECT_EQ(static_cast<LPARAM>(static_cast<LONG>(kUserNotFound)), calling.messages.back().lParam);
    EXPECT_LT(calling.messages.back().lParam, 0);

    // A look-up that cannot start after an earlier one still reports to the caller.
    EXPECT_EQ(0u, calling.Resolve("Alice Example", ""));
    // No request exists, so the return value is 0, and the result that follows carries 0 as its
    // request id too.
    ASSERT_TRUE(WaitForResults(calling, 3));
    EXPECT_EQ((Ils_Result{Ils_Result::Resolve, 0, Osc_Ils_Services::kResolveNotStarted}), calling.results[2]);

    // The two are its own registration and unregistration; the three look-ups of the other client
    // must have added none.
    EXPECT_EQ(2u, answering.results.size()) << "the answering client got a result it did not ask for";
}

// Starting the server and stopping it again gives a server name at which nothing answers any more.
// The requests themselves still start and get ids; the failure comes later as a result, for
// registering and for looking up alike.
TEST(OscIlsServices, StoppedServerGivesTheServerFailure) {
    Slapd_Instance stopped;
    ASSERT_TRUE(stopped.Start());
    ASSERT_TRUE(stopped.Stop());
    Recording_Ils_Services client;
    client.SetTimeout(10);
    const ULONG registration = client.Register("Bob", stopped.ServerName().c_str());
    ASSERT_NE(0u, registration);
    ASSERT_TRUE(WaitForResults(client, 1));
    EXPECT_EQ((Ils_Result{Ils_Result::Register, registration, kServerUnavailable}), client.results[0]);
    EXPECT_EQ(static_cast<LPARAM>(static_cast<LONG>(kServerUnavailable)), client.messages[0].lParam);

    const ULONG lookUp = client.Resolve("Bob", stopped.ServerName().c_str());
    ASSERT_NE(0u, lookUp);
    ASSERT_TRUE(WaitForResults(client, 2));
    EXPECT_EQ((Ils_Result{Ils_Result::Resolve, lookUp, kServerUnavailable}), client.results[1]);
}

// The paused server leaves the look-up without an answer, so it is still under way when it is
// cancelled. That nothing is reported can only be shown by waiting past the moment the result
// would have come, which the second client's look-up measures.
TEST(OscIlsServices, CancelledLookUpReportsNothing) {
    Slapd_Instance paused;
    ASSERT_TRUE(paused.Start());
    ASSERT_TRUE(paused.Pause());
    Recording_Ils_Services cancelled;
    Recording_Ils_Services waiting;
    // One second each; equal time-outs are what makes the later look-up end last.
    cancelled.SetTimeout(1);
    waiting.SetTimeout(1);
    const ULONG lookUp = cancelled.Resolve("Carol", paused.ServerName().c_str());
    ASSERT_NE(0u, lookUp);
    EXPECT_EQ(0, Osc_Ils_Services::CancelRequest(lookUp));
    // The first cancel ended the request, so the same id is unknown now and gives -1.
    EXPECT_EQ(-1, Osc_Ils_Services::CancelRequest(lookUp));
    // Started later with the same time-out, this look-up ends after the cancelled one would have.
    const ULONG later = waiting.Resolve("Carol", paused.ServerName().c_str());
    ASSERT_TRUE(PumpIlsMessagesUntil({&cancelled, &waiting}, [&] { return !waiting.results.empty(); }));
    EXPECT_EQ(later, waiting.results[0].requestId);
    EXPECT_EQ(kTimedOut, waiting.results[0].result);
    EXPECT_TRUE(cancelled.results.empty());
    // Every client's window hears every look-up result; none may be the cancelled one's.
    for (const Ils_Message& m : cancelled.messages) EXPECT_NE(lookUp, m.wParam);
    EXPECT_TRUE(paused.Resume());
}

// Two requests of different kinds run against the stall together, and each must end with the
// time-out code instead of waiting for the rest of the reply.
TEST(OscIlsServices, RequestsToAStallingServerReportByTheirDeadline) {
    // It sends two bytes of its first reply and then nothing.
    Scripted_Ldap_Server stalling;
    ASSERT_TRUE(stalling.Start(Scripted_Ldap_Server::Mode::Stall));
    Recording_Ils_Services answering;
    Recording_Ils_Services calling;
    answering.SetTimeout(1);
    calling.SetTimeout(1);
    // Taken before the first request, so the common deadline of started + 1000 ms is not later
    // than the end of either request's own second.
    const ULONGLONG started = ::GetTickCount64();
    const ULONG registration = answering.Register("Mia", stalling.ServerName().c_str());
    const ULONG lookUp = calling.Resolve("Mia", stalling.ServerName().c_str());
    ASSERT_NE(0u, registration);
    ASSERT_NE(0u, lookUp);
    const ULONGLONG deadline = started + 1000;
    // Both calls together must return within that second, so neither may wait for the server
    // itself.
    EXPECT_LT(::GetTickCount64(), deadline) << "starting the requests held the caller";

    ASSERT_TRUE(PumpIlsMessagesUntil({&answering, &calling},
                                     [&] { return !answering.results.empty() && !calling.results.empty(); }));
    const ULONGLONG ended = ::GetTickCount64();
    // Allows one second for delivery and scheduling. The difference is unsigned, but it is printed
    // only when ended lies beyond the deadline, so it cannot wrap.
    EXPECT_LE(ended, deadline + 1000) << "the results came " << ended - deadline << " ms after the deadline";
    EXPECT_EQ((Ils_Result{Ils_Result::Register, registration, kTimedOut}), answering.results[0]);
    EXPECT_EQ((Ils_Result{Ils_Result::Resolve, lookUp, kTimedOut}), calling.results[0]);
    // A registration that timed out must leave the user as not registered, not half-way in
    // between.
    EXPECT_EQ(Osc_Ils_Services::kUserNotRegistered, answering.GetUserState());
    EXPECT_TRUE(stalling.Stop());
}
