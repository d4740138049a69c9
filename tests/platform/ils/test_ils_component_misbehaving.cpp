// Requests to a server that misbehaves: whatever it sends or does not send, every request
// ends with its result by its deadline plus one second, and no call holds up its caller.
#include <gtest/gtest.h>

#include "component_fixture.h"
#include "scripted_ldap_server.h"

using namespace kv_test;

namespace {

typedef Scripted_Ldap_Server::Mode Mode;

const ULONG kTimeoutSeconds = 1;
// What a result may take beyond its deadline.
const ULONGLONG kLatenessMs = 1000;

}  // namespace

TEST_F(Ils_Component_Test, EveryRequestEndsByItsDeadlineWhateverTheServerDoes) {
    const struct {
        Mode mode;
        ULONG timeoutSeconds;
        HRESULT registration;
        HRESULT unregistration;
        HRESULT lookUp;
    } cases[] = {
        // Two bytes of the first reply, then silence.
        {Mode::Stall, kTimeoutSeconds, ILSDIR_E_TIMED_OUT, ILSDIR_E_TIMED_OUT, ILSDIR_E_TIMED_OUT},
        {Mode::Silent, kTimeoutSeconds, ILSDIR_E_TIMED_OUT, ILSDIR_E_TIMED_OUT, ILSDIR_E_TIMED_OUT},
        // Binds, adds and deletions succeed; every search is cut in the middle of its entry.
        // Its results are failures before the deadline, not at it: with a second, a loaded
        // machine let a look-up's time pass before its cut arrived.
        {Mode::CutEntry, kAnsweringServerSeconds, ILSDIR_E_SERVER_UNAVAILABLE, S_OK, ILSDIR_E_SERVER_UNAVAILABLE},
        {Mode::Full, kTimeoutSeconds, ILSDIR_E_TIMED_OUT, ILSDIR_E_TIMED_OUT, ILSDIR_E_TIMED_OUT},
        // The first connection gets through and is never answered; the others wait for a
        // place in the queue.
        {Mode::OneSlot, kTimeoutSeconds, ILSDIR_E_TIMED_OUT, ILSDIR_E_TIMED_OUT, ILSDIR_E_TIMED_OUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Scripted_Ldap_Server::NameOf(c.mode));
        Scripted_Ldap_Server scripted;
        ASSERT_TRUE(scripted.Start(c.mode));
        Com_Ref<IIlsServer> server;
        ASSERT_TRUE(MakeServer(scripted.ServerName(), c.timeoutSeconds, server));
        Local_User kim;
        ASSERT_TRUE(MakeUser(L"kim", kim));

        // A registration, an unregistration queued behind it, and a look-up, all at once.
        const ULONGLONG started = ::GetTickCount64();
        ULONG registration = 0;
        ULONG unregistration = 0;
        ULONG lookUp = 0;
        ASSERT_HRESULT_SUCCEEDED(kim.user->Register(server.Get(), &registration));
        ASSERT_HRESULT_SUCCEEDED(kim.user->Unregister(&unregistration));
        ASSERT_HRESULT_SUCCEEDED(m_main->GetUser(server.Get(), Bstr(L"kim"), Bstr(L"KvTest"), Bstr(L""), nullptr,
                                                 nullptr, &lookUp));
        const ULONGLONG deadline = started + 1000ULL * c.timeoutSeconds;
        EXPECT_LT(::GetTickCount64(), deadline) << "starting the requests held the caller";

        const struct {
            Notification::Kind kind;
            ULONG requestId;
            HRESULT expected;
            const char* what;
        } requests[] = {
            {Notification::Registration, registration, c.registration, "registration"},
            {Notification::Registration, unregistration, c.unregistration, "unregistration"},
            {Notification::UserFound, lookUp, c.lookUp, "look-up"},
        };
        for (const auto& r : requests) {
            Notification n;
            ASSERT_TRUE(m_recorder.WaitFor(r.kind, r.requestId, n)) << "no result for the " << r.what;
            EXPECT_EQ(r.expected, n.result) << r.what;
            EXPECT_LE(n.arrived, deadline + kLatenessMs)
                << "the " << r.what << " ended " << n.arrived - deadline << " ms after its deadline";
        }
        EXPECT_TRUE(scripted.Stop());
    }
}

TEST_F(Ils_Component_Test, TimeOutTooLongForA32BitMillisecondCountDoesNotEndEarly) {
    Scripted_Ldap_Server silent;
    ASSERT_TRUE(silent.Start(Mode::Silent));
    Com_Ref<IIlsServer> server;
    // Its milliseconds cut to 32 bits would be 704.
    ASSERT_TRUE(MakeServer(silent.ServerName(), 4294968, server));
    ULONG lookUp = 0;
    ASSERT_HRESULT_SUCCEEDED(
        m_main->GetUser(server.Get(), Bstr(L"kim"), Bstr(L"KvTest"), Bstr(L""), nullptr, nullptr, &lookUp));
    Notification n;
    EXPECT_FALSE(m_recorder.WaitFor(Notification::UserFound, lookUp, n, 0, 1500))
        << "the look-up ended with " << std::hex << n.result;
    EXPECT_EQ(S_OK, m_main->Abort(lookUp));
    EXPECT_TRUE(silent.Stop());
}
