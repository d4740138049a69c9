// Every field of a directory client is guarded by the process-wide directory lock: the calls
// that replace the client's server and user objects wait for it like every other.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "classes/win32/services/osc_ils_shared.h"
#include "osc_ils_fixture.h"

using kv_test::Recording_Ils_Services;

TEST(OscIlsServicesLock, SettingTheServerAndMakingAUserWaitForTheDirectoryLock) {
    Recording_Ils_Services client;
    client.Initialize();
    CString userId;
    const struct {
        const char* name;
        std::function<int()> call;
    } cases[] = {
        {"SetServer", [&] { return client.SetServer("127.0.0.1:1"); }},
        {"CreateUser", [&] { return client.CreateUser("Dora", userId); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Osc_Event finished(FALSE, TRUE);
        int result = -2;
        std::thread other;
        {
            Osc_Lock hold(Osc_Ils_DirectoryLock());
            other = std::thread([&] {
                result = c.call();
                finished.SetEvent();
            });
            // The call takes a few milliseconds; held out, it must still be waiting.
            EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(finished, 300)) << "the call did not wait for the lock";
        }
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(finished, 10000));
        other.join();
        EXPECT_EQ(0, result);
    }
}
