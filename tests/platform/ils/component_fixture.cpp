/*
 * Brings one main object of the component up for a test and takes it down again, with a recorder
 * advised on it to collect notifications. The Make helpers prepare servers and users step by step
 * and stop at the first step that fails. The waiting helpers start a request, keep the id it hands
 * out and ask the recorder for the notification with that id, which turns an asynchronous call
 * into a plain result. Users made here share the fixture's recorder, so the id is what tells their
 * results apart.
 */
#include "component_fixture.h"

#include <cstdio>

namespace kv_test {

// Runs during static initialisation, so the environment is known before the tests start.
// GoogleTest takes ownership of the object.
static ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new Directory_Environment);

void Ils_Component_Test::SetUp() {
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // A failed ASSERT leaves SetUp at once. TearDown still runs then, so it must cope with a null
    // m_main and no advice.
    ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_IlsDirectory, nullptr, CLSCTX_INPROC_SERVER, IID_IIlsMain,
                                                reinterpret_cast<void**>(m_main.Out())));
    ASSERT_HRESULT_SUCCEEDED(m_main->Initialize());
    m_mainAdvice.reset(new Advice(m_main.Get(), IID_IIlsNotify, static_cast<IIlsNotify*>(&m_recorder)));
    ASSERT_HRESULT_SUCCEEDED(m_mainAdvice->Result());
}

void Ils_Component_Test::TearDown() {
    // The order matters: the advice goes while the object is still up, and the last references go
    // before CoUninitialize.
    m_mainAdvice.reset();
    if (m_main) m_main->Uninitialize();
    m_main.Reset();
    // The recorder goes with the fixture: no thread of the component may still hold it.
    EXPECT_TRUE(m_recorder.WaitUntilReleased(10000))
        << m_recorder.References() << " references to the recorder were not given back";
    ::CoUninitialize();
}

namespace {

// Success, or the step that failed with its result.
::testing::AssertionResult Step(const char* what, HRESULT hr) {
    if (SUCCEEDED(hr)) return ::testing::AssertionSuccess();
    char code[16];
    // E_FAIL gives "0x80004005": ten characters and the NUL, which fit in the buffer.
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    return ::testing::AssertionFailure() << what << " failed with " << code;
}

}  // namespace

::testing::AssertionResult Ils_Component_Test::MakeServer(const std::string& name, ULONG timeoutSeconds,
                                                          Com_Ref<IIlsServer>& server) {
    ::testing::AssertionResult made = Step("CreateServer", m_main->CreateServer(Bstr(Wide(name)), server.Out()));
    // Skipped when CreateServer failed, since server may then hold no object to call.
    if (made) made = Step("SetAuthenticationMethod", server->SetAuthenticationMethod(ILS_AUTH_CONFIGURED));
    if (made) made = Step("SetTimeout", server->SetTimeout(timeoutSeconds));
    return made;
}

::testing::AssertionResult Ils_Component_Test::MakeUser(const std::wstring& userId, Local_User& local) {
    ::testing::AssertionResult made = Step("CreateUser", m_main->CreateUser(Bstr(userId), Bstr(L"KvTest"), local.user.Out()));
    if (!made) return made;
    // Needs the user object, hence the early return above.
    local.advice.reset(new Advice(local.user.Get(), IID_IIlsUserNotify, static_cast<IIlsUserNotify*>(&m_recorder)));
    made = Step("advising the user's notifications", local.advice->Result());
    if (made) made = Step("setting the display name", local.user->SetStandardAttribute(ILS_ATTR_DISPLAY_NAME, Bstr(userId)));
    if (made)
        made = Step("setting the application id",
                    local.user->SetStandardAttribute(ILS_ATTR_APP_ID, Bstr(L"applications/morvenhal")));
    return made;
}

HRESULT Ils_Component_Test::RegisterAndWait(Local_User& local, IIlsServer* server) {
    ULONG id = 0;
    const HRESULT started = local.user->Register(server, &id);
    // A request refused at the start is returned without waiting, since no notification can be
    // matched to it.
    if (FAILED(started)) return started;
    EXPECT_NE(0u, id);
    Notification n;
    if (!m_recorder.WaitFor(Notification::Registration, id, n)) {
        ADD_FAILURE() << "no registration result for request " << id;
        // A lost result counts as a failure, so the caller can't take it for success.
        return E_FAIL;
    }
    return n.result;
}

HRESULT Ils_Component_Test::UnregisterAndWait(Local_User& local) {
    ULONG id = 0;
    const HRESULT started = local.user->Unregister(&id);
    if (FAILED(started)) return started;
    Notification n;
    // Unregistering reports under the same kind as registering, so only the id separates the two.
    if (!m_recorder.WaitFor(Notification::Registration, id, n)) {
        ADD_FAILURE() << "no unregistration result for request " << id;
        return E_FAIL;
    }
    return n.result;
}

Notification Ils_Component_Test::LookUp(IIlsServer* server, const std::wstring& userId, const std::wstring& appId) {
    Notification n{Notification::UserFound, 0, E_FAIL, false, L"", L"", S_OK};
    ULONG id = 0;
    const HRESULT started =
        m_main->GetUser(server, Bstr(userId), Bstr(L"AnyProgram"), Bstr(appId), nullptr, nullptr, &id);
    if (FAILED(started)) {
        // The immediate error goes into the same field as a delivered result, so callers check one
        // place.
        n.result = started;
        return n;
    }
    if (!m_recorder.WaitFor(Notification::UserFound, id, n)) ADD_FAILURE() << "no look-up result for request " << id;
    return n;
}

}  // namespace kv_test
