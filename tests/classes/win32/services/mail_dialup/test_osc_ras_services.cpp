// Dial-up services through the run-time bound library: with the stand-in reporting the
// connections each test sets up, and with no library at all.
#include <gtest/gtest.h>

#include "classes/win32/services/osc_network.h"
#include "classes/win32/services/osc_ras.h"
#include "standin_libraries.h"

using kv_test::RasStandin;

namespace {

// GoogleTest builds a new fixture object for every test, so ras is constructed and destroyed
// around each one. Tests that need an Osc_Ras_Services create it themselves, after the connections
// are set up.
class OscRasServices : public ::testing::Test {
protected:
    // After a fatal failure or a skip in SetUp, GoogleTest does not run the test body.
    void SetUp() override { KV_REQUIRE_STANDIN(ras, "rasapi32"); }

    RasStandin ras;
};

}  // namespace

TEST_F(OscRasServices, NoConnection) {
    Osc_Ras_Services services;
    ASSERT_TRUE(services.IsAvailable());
    EXPECT_EQ(0u, services.GetConnectionCount());
    EXPECT_FALSE(services.IsConnected());
    // The preset text tells outputs that were left alone from outputs that were cleared.
    CString entry = "unchanged", device = "unchanged";
    EXPECT_EQ(0, services.GetConnection(entry, device));
    EXPECT_EQ("unchanged", entry);
    EXPECT_EQ("unchanged", device);
    // Having nothing to hang up counts as success: the result is 0 although the library gets no
    // hang-up call.
    EXPECT_EQ(0, services.HangUp());
    EXPECT_EQ(0, ras.Record().hangUps);
    EXPECT_EQ(0, ras.Record().statusCallsAfterHangUp) << "nothing to wait for";
    EXPECT_EQ(sizeof(RASCONNA), ras.Record().lastRecordSize);
}

TEST_F(OscRasServices, OneConnectionIsNamedAndHungUp) {
    const HRASCONN handle = ras.AddConnection("Office line", "Standard Modem 56k");
    Osc_Ras_Services services;
    EXPECT_EQ(1u, services.GetConnectionCount());
    EXPECT_TRUE(services.IsConnected());
    CString entry, device;
    EXPECT_EQ(0, services.GetConnection(entry, device));
    EXPECT_EQ("Office line", entry);
    EXPECT_EQ("Standard Modem 56k", device);
    EXPECT_EQ(0, services.HangUp());
    const KvRasRecord record = ras.Record();
    EXPECT_EQ(1, record.hangUps);
    EXPECT_EQ(handle, record.lastHangUp);
    EXPECT_EQ(0, record.connectionsUp);
    EXPECT_EQ(sizeof(RASCONNSTATUSA), record.lastStatusSize);
    // The same services object now answers 0 after answering 1, so the count must be asked for
    // anew and not kept from the first call.
    EXPECT_EQ(0u, services.GetConnectionCount());
}

TEST_F(OscRasServices, TwoConnectionsAreRefusedAndKeptUp) {
    ras.AddConnection("First", "Modem 1");
    ras.AddConnection("Second", "ISDN 2");
    Osc_Ras_Services services;
    EXPECT_EQ(2u, services.GetConnectionCount());
    EXPECT_TRUE(services.IsConnected());
    CString entry = "unchanged", device = "unchanged";
    // The result 0 covers both none and one connection, and -1 stands for more than one. A caller
    // that gets 0 must look at the count or the texts to tell none from one.
    EXPECT_EQ(-1, services.GetConnection(entry, device));
    EXPECT_EQ("unchanged", entry);
    EXPECT_EQ("unchanged", device);
    EXPECT_EQ(-1, services.HangUp());
    EXPECT_EQ(0, ras.Record().hangUps);
    EXPECT_EQ(2, ras.Record().connectionsUp);
}

// The line goes down some status queries after the hang-up: HangUp asks until the service
// no longer knows the connection, and then stops asking.
TEST_F(OscRasServices, HangUpWaitsUntilTheLineIsDown) {
    // Each value is the number of status queries that still find the line up. With 5, HangUp asks
    // six times: five answers say up and the sixth finds the connection gone. With 0, one query is
    // enough.
    for (int upAnswers : {0, 1, 5}) {
        SCOPED_TRACE(upAnswers);
        ras.AddConnection("Office line", "Modem");
        ras.SetStatusCallsUntilDown(upAnswers);
        Osc_Ras_Services services;
        EXPECT_EQ(0, services.HangUp());
        const KvRasRecord record = ras.Record();
        EXPECT_EQ(upAnswers + 1, record.statusCallsAfterHangUp);
        // This also matters to the next pass, because ras is shared by all passes: a connection
        // left over would make two, and HangUp would return -1.
        EXPECT_EQ(0, record.connectionsUp);
    }
}

TEST_F(OscRasServices, HangUpOfALineThatStaysUpGivesUpWaiting) {
    ras.AddConnection("Stuck line", "Modem");
    ras.SetStatusCallsUntilDown(-1);
    Osc_Ras_Services services;
    // The result 0 means that the hang-up was requested, not that the line is down. The connection
    // is still counted as up below.
    EXPECT_EQ(0, services.HangUp());
    const KvRasRecord record = ras.Record();
    EXPECT_EQ(1, record.hangUps);
    EXPECT_GT(record.statusCallsAfterHangUp, 1) << "it looked again before giving up";
    EXPECT_EQ(1, record.connectionsUp);
}

// Online: a dial-up connection is up, or the PC has another network connection.
TEST_F(OscRasServices, OnlineWithZeroOneAndTwoDialUpConnections) {
    const bool network = Osc_HasActiveNetwork();
    EXPECT_EQ(network, Osc_IsOnline()) << "no dial-up connection: online exactly when the network is";
    ras.AddConnection("First", "Modem 1");
    EXPECT_TRUE(Osc_IsOnline());
    ras.AddConnection("Second", "Modem 2");
    EXPECT_TRUE(Osc_IsOnline());
}

TEST(OscRasServicesMissing, EveryQueryAnswersNoConnection) {
    if (kv_test::LibraryLoads("rasapi32.dll"))
        GTEST_SKIP() << "rasapi32.dll is present in this run; the run test_osc_services_without_libraries "
                        "switches it off";
    Osc_Ras_Services services;
    // The other answers match those for a present library without connections, so IsAvailable is
    // what tells the two situations apart.
    EXPECT_FALSE(services.IsAvailable());
    EXPECT_EQ(0u, services.GetConnectionCount());
    EXPECT_FALSE(services.IsConnected());
    CString entry = "unchanged", device = "unchanged";
    EXPECT_EQ(0, services.GetConnection(entry, device));
    EXPECT_EQ("unchanged", entry);
    EXPECT_EQ(0, services.HangUp());
    EXPECT_EQ(Osc_HasActiveNetwork(), Osc_IsOnline()) << "without dial-up networking only the network counts";
}
