// The wait of a conversation's reads for more bytes once some came. The conversations trade
// short items and each side waits for the other's answer, so that wait is paid once or twice
// per exchange: the connection's default of 10 ms made a call's set-up crawl. It is 1 ms, and
// never 0, which a serial port reads as no interval at all (the read then waits for every
// byte it asked for, or its whole time-out).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "auth_wire.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversation_test_support.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_kestravon_originate.h"
#include "memory_device.h"

namespace kv_test {
namespace {

class ReadWaits : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        SetLocalUser("Bob-PC");
        AddEntry("Ann", "ann-pc", SecurityWith(Aps_Security::UniqueName, "td"));
    }
};

TEST_F(ReadWaits, AConversationsReadsWaitOneMillisecondForMoreBytes) {
    using Run = std::function<void(Recording_Manager&, Stm_Communicator&)>;
    struct Case {
        const char* what;
        std::string input;
        Run run;
    } cases[] = {
        {"calling: the banner, then a refusal", std::string(kBannerMessage) + "33693 ,",
         [](Recording_Manager& manager, Stm_Communicator& stream) {
             Cnv_Kestravon_Originate(&manager, &stream, Cnv_Kestravon_Originate::kInitialState, false).execute();
         }},
        {"answering: a whole authentication",
         "1 ," + SecurityRecord(Aps_Security::UniqueName, "", "1.0") + WireBuffer(UpperUtf16("ann-pc")) +
             UserInfoItem("ann-pc", "030", "555", "192.0.2.7") + "0 ,",
         [](Recording_Manager& manager, Stm_Communicator& stream) {
             Cnv_Authenticate(&manager, &stream, Cnv_Authenticate::kInitialState, Cnv_Authenticate::Answering, false)
                 .execute();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recording_Manager manager("Ann");
        Comm comm;
        Memory_Device* device = new Memory_Device(c.input);
        comm.AttachDevice(device);
        Stm_Communicator stream;
        stream.Open(&comm);
        c.run(manager, stream);
        int streamReads = 0;
        for (const Memory_Device::Read_Call& read : device->Reads()) {
            // Reads of one byte (the caller's search for the banner) have no use for the wait.
            if (read.length <= 1) continue;
            ++streamReads;
            EXPECT_EQ(read.interval, 1u) << "a read of up to " << read.length << " bytes";
        }
        EXPECT_GT(streamReads, 0);
        stream.Close();
        comm.Detach();
    }
}

}  // namespace
}  // namespace kv_test
