// The component's entry guard, through its seam: a failure planted at a COM method becomes
// the method's failure code and one report, and the method works at its next call; one
// planted inside a look-up becomes the look-up's result, delivered to the client like any
// other, so no request goes unanswered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_fixture.h"
#include "support/dll_entry_reports.h"

using namespace kv_test;

TEST_F(Ils_Component_Test, AFailureInsideAMethodIsItsFailureCodeReportedOnce) {
    Dll_Entry_Reports reports("kvils.dll");
    ASSERT_TRUE(reports.Ready());
    reports.PlantFailureAt("Ils_Main::CreateServer");
    Com_Ref<IIlsServer> server;
    EXPECT_EQ(E_OUTOFMEMORY, m_main->CreateServer(Bstr(L"127.0.0.1"), server.Out()));
    EXPECT_FALSE(server);
    EXPECT_EQ(std::vector<std::string>{"Ils_Main::CreateServer: out of memory"}, reports.Take());
    EXPECT_EQ(S_OK, m_main->CreateServer(Bstr(L"127.0.0.1"), server.Out()));
    EXPECT_TRUE(reports.Take().empty());
}

TEST_F(Ils_Component_Test, AFailureInsideALookUpIsItsResult) {
    Com_Ref<IIlsServer> server;
    ASSERT_NO_FATAL_FAILURE(MakeServer("127.0.0.1", 5, server));
    Dll_Entry_Reports reports("kvils.dll");
    ASSERT_TRUE(reports.Ready());
    reports.PlantFailureAt("a look-up");
    const Notification found = LookUp(server.Get(), L"anyone");
    EXPECT_EQ(E_OUTOFMEMORY, found.result);
    EXPECT_FALSE(found.hasUser);
    EXPECT_EQ(std::vector<std::string>{"a look-up: out of memory"}, reports.Take());
}
