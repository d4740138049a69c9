// A main object of the component, initialised, with a recorder advised on it; helpers that
// start requests and wait for their results.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "component_client.h"
#include "directory_environment.h"

namespace kv_test {

// A local user object with the recorder advised on it (given back before the user goes).
struct Local_User {
    Com_Ref<IIlsUser> user;
    std::unique_ptr<Advice> advice;
};

// The time-out given to servers that answer: a loaded machine may take seconds over a request,
// and only a run that fails waits it out. Time-outs under test are short and their own.
const ULONG kAnsweringServerSeconds = 30;

class Ils_Component_Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A server object for the name, with the time-out in seconds. Both say which step
    // failed: call them inside ASSERT_TRUE, so a failure shows at the test's line.
    [[nodiscard]] ::testing::AssertionResult MakeServer(const std::string& name, ULONG timeoutSeconds,
                                                        Com_Ref<IIlsServer>& server);
    // A local user of application "KvTest" with the display name = the user id and the
    // system's application id.
    [[nodiscard]] ::testing::AssertionResult MakeUser(const std::wstring& userId, Local_User& local);
    // Starts the registration and waits for its result.
    HRESULT RegisterAndWait(Local_User& local, IIlsServer* server);
    HRESULT UnregisterAndWait(Local_User& local);
    // Starts a look-up and waits for its result.
    Notification LookUp(IIlsServer* server, const std::wstring& userId,
                        const std::wstring& appId = L"applications/morvenhal");

    Notification_Recorder m_recorder;
    Com_Ref<IIlsMain> m_main;
    std::unique_ptr<Advice> m_mainAdvice;
};

}  // namespace kv_test
