// Requests that fail: the server stopped, not answering, refusing the account, or set up
// without the base; and aborted requests.
#include <gtest/gtest.h>

#include "component_fixture.h"
#include "directory_component.h"
#include "slapd_instance.h"

using namespace kv_test;

// Starting the server first gives a name and port that were real; after the stop nothing listens
// there. With 10 seconds allowed, the failure must be reported as unavailable and not as a
// time-out.
TEST_F(Ils_Component_Test, StoppedServerIsUnavailable) {
    Slapd_Instance stopped;
    ASSERT_TRUE(stopped.Start());
    ASSERT_TRUE(stopped.Stop());
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(stopped.ServerName(), 10, server));
    Local_User frank;
    ASSERT_TRUE(MakeUser(L"frank", frank));

    EXPECT_EQ(ILSDIR_E_SERVER_UNAVAILABLE, RegisterAndWait(frank, server.Get()));
    // A failed registration must leave the user unregistered, so the state is checked apart from
    // the result.
    ULONG state = 99;
    EXPECT_HRESULT_SUCCEEDED(frank.user->GetState(&state));
    EXPECT_EQ(ILS_USER_NOT_REGISTERED, state);
    EXPECT_EQ(ILSDIR_E_SERVER_UNAVAILABLE, LookUp(server.Get(), L"frank").result);
}

// Uses an instance of its own, since stopping the shared one would break other tests. The
// unregistration reports the failure, yet the user ends up not registered: the local state does
// not wait for a server that may never return.
TEST_F(Ils_Component_Test, ServerThatStoppedWhileRegisteredFailsUnregistration) {
    Slapd_Instance server;
    ASSERT_TRUE(server.Start());
    Com_Ref<IIlsServer> serverObject;
    ASSERT_TRUE(MakeServer(server.ServerName(), kAnsweringServerSeconds, serverObject));
    Local_User gina;
    ASSERT_TRUE(MakeUser(L"gina", gina));
    ASSERT_EQ(S_OK, RegisterAndWait(gina, serverObject.Get()));
    ASSERT_TRUE(server.Stop());

    EXPECT_EQ(ILSDIR_E_SERVER_UNAVAILABLE, UnregisterAndWait(gina));
    ULONG state = 99;
    EXPECT_HRESULT_SUCCEEDED(gina.user->GetState(&state));
    EXPECT_EQ(ILS_USER_NOT_REGISTERED, state);
}

// The paused server is still there but silent, which must give a time-out where the stopped one
// gave unavailable. One second keeps the two waits short.
TEST_F(Ils_Component_Test, ServerThatDoesNotAnswerTimesOut) {
    Slapd_Instance paused;
    ASSERT_TRUE(paused.Start());
    ASSERT_TRUE(paused.Pause());
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(paused.ServerName(), 1, server));
    Local_User hank;
    ASSERT_TRUE(MakeUser(L"hank", hank));

    EXPECT_EQ(ILSDIR_E_TIMED_OUT, RegisterAndWait(hank, server.Get()));
    EXPECT_EQ(ILSDIR_E_TIMED_OUT, LookUp(server.Get(), L"hank").result);
    EXPECT_TRUE(paused.Resume());
}

TEST_F(Ils_Component_Test, ServerRefusesAWrongPasswordAndAMissingBase) {
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));
    Local_User ivan;
    ASSERT_TRUE(MakeUser(L"ivan", ivan));
    {
        // Each wrong setting has its own block, so the password is no longer wrong when the base
        // is tried.
        Directory_Setting_Scope password("Bind Password", "wrong");
        EXPECT_EQ(ILSDIR_E_SERVER_REFUSED, RegisterAndWait(ivan, server.Get()));
    }
    {
        Directory_Setting_Scope base("Base DN", "ou=missing,dc=kestravon,dc=test");
        EXPECT_EQ(ILSDIR_E_SERVER_REFUSED, RegisterAndWait(ivan, server.Get()));
        // The same missing base gives two results: an entry cannot be added below it, which is a
        // refusal, while a search there finds no such object, which means the user is not found.
        EXPECT_EQ(ILSDIR_E_USER_NOT_FOUND, LookUp(server.Get(), L"ivan").result);
    }
}

TEST_F(Ils_Component_Test, AbortedLookUpDeliversNoResult) {
    Slapd_Instance paused;
    ASSERT_TRUE(paused.Start());
    ASSERT_TRUE(paused.Pause());
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(paused.ServerName(), 1, server));

    ULONG aborted = 0;
    ASSERT_HRESULT_SUCCEEDED(
        m_main->GetUser(server.Get(), Bstr(L"jane"), Bstr(L"KvTest"), Bstr(L""), nullptr, nullptr, &aborted));
    EXPECT_EQ(S_OK, m_main->Abort(aborted));
    // The first abort forgets the request at once, so its number is unknown to the second.
    EXPECT_EQ(ILSDIR_E_NO_SUCH_REQUEST, m_main->Abort(aborted));
    // A look-up started later with the same time-out ends later: once its result is in, the
    // aborted one would have had its turn.
    EXPECT_EQ(ILSDIR_E_TIMED_OUT, LookUp(server.Get(), L"jane").result);
    for (const Notification& n : m_recorder.Taken()) EXPECT_NE(aborted, n.requestId);
    EXPECT_TRUE(paused.Resume());
}
