// Deliveries through the send coordinator and the real file-send task between two processes
// of ours: this program sends from the entry's send queue, a second copy of it receives with
// the file-receive task its sync channel opens (the settings for each channel written by this
// end). A file that fails stays queued and the next delivery sends it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/win32/tasks/dpy_event.h"
#include "deliveryentry/delivery_entry.h"
#include "fil_test_folder.h"
#include "fileexchange/deploy_filesend.h"
#include "fileexchange/fileexchange_registration.h"
#include "fileexchange_test_ends.h"
#include "link_session.h"
#include "pickup/pickup_reference.h"
#include "pickup/pickup_requests.h"
#include "queue/aps_send_entry_container.h"
#include "registration/kv_registration.h"
#include "send_test_context.h"
#include "settings/aps_queued_file_settings.h"
#include "support/message_pump.h"
#include "syncchannel/deploy_sync.h"
#include "syncchannel/request_sync_xfr.h"
#include "xfr_test_files.h"

using namespace kv_test;

namespace {

constexpr DWORD kDeliveryPatienceMs = 300000;
const SYSTEMTIME kSent = LocalTime(2002, 4, 6, 8, 10, 12);

void RegisterOnce() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Kv_RegisterProgramPrototypes();
}

int QueuedCount() {
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(kFxEntry);
    return queue.GetCount();
}

// One delivery: commit, start under the request id, wait until the coordinator reported it.
::testing::AssertionResult Deliver(Aps_Send_Coordinator& coordinator, Recording_Send_Context& context, DWORD id) {
    const size_t before = context.Ended().size();
    coordinator.CommitWaitingFiles();
    coordinator.StartSend(id);
    if (!PumpUntil([&] { return context.Ended().size() > before && Deploy_FileExchange::GetLiveCount() == 0; },
                   kDeliveryPatienceMs))
        return ::testing::AssertionFailure() << "delivery " << id << " did not end";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(CoordinatedDelivery, AFailedFileStaysQueuedAndArrivesWithTheNextDeliveryARefusedOneLeaves) {
    RegisterOnce();
    TestFolder root;
    SetFxRoot(root.Path() + "\\");
    root.MakeFolder("out");
    root.MakeFolder("in");
    UseDataFolder(SendingDataFolder());
    ClearDataFiles();
    ::CreateDirectoryA(ReceivingDataFolder(), nullptr);
    const CString in = root / "in\\";
    const CString out = root / "out\\";

    Answered answered("CoordinatedDeliveryPeer.DISABLED_Receives");
    ASSERT_TRUE(answered.Connect());
    Deploy_Sync sync(&answered.session.cnt);
    ASSERT_TRUE(sync.Open(&answered.session.link));

    Recording_Send_Context context;
    context.link = &answered.session.link;
    context.openReceiveChannel = [&](const CString& channel) {
        Xfr_GeneralParameters receiving;
        receiving.m_receiveFolder = in;
        receiving.m_existingFile = 1;  // refuse a file that exists
        return WriteReceiveSettings(channel, receiving) && sync.Post(Request_Sync_Xfr(channel));
    };
    Aps_Send_Coordinator coordinator(kFxEntry, &context);

    const std::string delivered = SeededBytes(21, 70000);
    const std::string locked = SeededText(22, 5000);
    const std::string exists = SeededText(23, 3000);
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(kFxEntry);
    for (const auto& file : std::vector<std::pair<const char*, const std::string*>>{
             {"delivered.bin", &delivered}, {"locked.txt", &locked}, {"exists.txt", &exists}}) {
        ASSERT_TRUE(WriteFileAt(out + file.first, *file.second, kSent));
        Aps_Send_Entry entry(out + file.first);
        queue.Insert(&entry);
    }
    ASSERT_TRUE(WriteFileAt(in + "exists.txt", "held", kSent));
    HANDLE held = ::CreateFileA(out + "locked.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    ASSERT_TRUE(Deliver(coordinator, context, 101));
    ::CloseHandle(held);
    const Aps_Send_Outcome first = context.Ended().back();
    EXPECT_EQ(3, first.scheduled.count);
    EXPECT_EQ(1, first.delivered.count);
    EXPECT_EQ(1, first.refused.count);
    EXPECT_EQ(1, first.failed.count);
    EXPECT_EQ(5000u, first.failed.bytes.GetValue());
    EXPECT_TRUE(HoldsAt(in + "delivered.bin", delivered, kSent));
    EXPECT_EQ("held", ReadWhole(in + "exists.txt")) << "refused by the receiver's rule";
    ASSERT_EQ(1, QueuedCount()) << "only the file that could not be read stays";
    EXPECT_EQ(Aps_Send_Entry::Waiting, queue.GetFirst()->getState());

    // The user has answered the first delivery's notice (Retain): the next one takes the file.
    coordinator.ReleaseHeldFiles();
    ASSERT_TRUE(Deliver(coordinator, context, 102));
    const Aps_Send_Outcome second = context.Ended().back();
    EXPECT_EQ(1, second.scheduled.count);
    EXPECT_EQ(1, second.delivered.count);
    EXPECT_EQ(0, second.failed.count);
    EXPECT_TRUE(HoldsAt(in + "locked.txt", locked, kSent)) << "the failed file arrived with the next delivery";
    EXPECT_EQ(0, QueuedCount());
    EXPECT_EQ((std::vector<DWORD>{101, 102}), context.task.Removed());

    sync.Post(Request_Sync_Xfr(kFxDoneChannel));
    EXPECT_TRUE(answered.PeerPassed(kDeliveryPatienceMs));
    sync.Close();
    answered.session.End();
    ClearDataFiles();
    SetFxRoot(CString());
}

namespace {

// The entry of a pickup as the sending side's requests see it: its coordinator, and what it
// posts on its sync channel (recorded).
class Pickup_Entry : public Delivery_Entry_Interface {
public:
    explicit Pickup_Entry(Aps_Send_Coordinator* coordinator) : m_coordinator(coordinator) {}
    CString GetEntryName() override { return kFxEntry; }
    void PostOnSync(const Request_Base& request) override { posted.push_back(request.GetFactoryId()); }
    void AddConnectRef() override {}
    void ReleaseConnectRef() override {}
    void RemoveTaskRequest(DWORD) override {}
    void PostShowNote(const CString&) override {}
    void PostFrameCommand(UINT) override {}
    Aps_Send_Coordinator* GetSendCoordinator() override { return m_coordinator; }
    Pickup_Reference& GetPickupReference() override { return m_pickup; }
    std::vector<int> posted;

private:
    Aps_Send_Coordinator* m_coordinator;
    Pickup_Reference m_pickup;
};

}  // namespace

// A caller picks up the files queued for it: the send request commits and sends them through
// the coordinator, which takes the request off the queue when the send is over; leaving the
// queue, the request confirms with files sent.
TEST(CoordinatedDelivery, APickupSendsTheQueuedFilesAndConfirmsWhenTheSendIsOver) {
    RegisterOnce();
    TestFolder root;
    SetFxRoot(root.Path() + "\\");
    root.MakeFolder("out");
    root.MakeFolder("in");
    UseDataFolder(SendingDataFolder());
    ClearDataFiles();
    ::CreateDirectoryA(ReceivingDataFolder(), nullptr);
    const CString in = root / "in\\";
    const CString out = root / "out\\";
    Aps_Queued_File_Settings allowed;
    allowed.setPickupAllowed(true);
    Aps_Queued_File_Settings_Container settings;
    settings.SetQualifier(kFxEntry);
    Aps_StoreAsFirst(settings, allowed);

    Answered answered("CoordinatedDeliveryPeer.DISABLED_Receives");
    ASSERT_TRUE(answered.Connect());
    Deploy_Sync sync(&answered.session.cnt);
    ASSERT_TRUE(sync.Open(&answered.session.link));
    Recording_Send_Context context;
    context.link = &answered.session.link;
    context.openReceiveChannel = [&](const CString& channel) {
        Xfr_GeneralParameters receiving;
        receiving.m_receiveFolder = in;
        return WriteReceiveSettings(channel, receiving) && sync.Post(Request_Sync_Xfr(channel));
    };
    Aps_Send_Coordinator coordinator(kFxEntry, &context);
    Pickup_Entry entry(&coordinator);
    Delivery_SetEntryFor(&context.task, &entry);

    const std::string first = SeededBytes(31, 40000), second = SeededText(32, 123456);
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(kFxEntry);
    for (const auto& file : std::vector<std::pair<const char*, const std::string*>>{{"first.bin", &first},
                                                                                   {"second.txt", &second}}) {
        ASSERT_TRUE(WriteFileAt(out + file.first, *file.second, kSent));
        Aps_Send_Entry queued(out + file.first);
        queue.Insert(&queued);
    }

    Req_Send_Queued_Files answer;
    answer.SetTarget(&context.task);
    ASSERT_TRUE(answer.Run());
    EXPECT_TRUE(answer.FilesSent());
    EXPECT_FALSE(answer.IsPending()) << "done, waiting for the send";
    EXPECT_TRUE(PumpUntil([&] { return !context.Ended().empty() && Deploy_FileExchange::GetLiveCount() == 0; },
                          kDeliveryPatienceMs));
    EXPECT_EQ(std::vector<DWORD>{answer.GetId()}, context.task.Removed()) << "the send over, the request goes";
    answer.SetDeployFlag(false);  // as the task queue does when the request leaves it
    EXPECT_EQ(std::vector<int>{11}, entry.posted);
    EXPECT_TRUE(HoldsAt(in + "first.bin", first, kSent));
    EXPECT_TRUE(HoldsAt(in + "second.txt", second, kSent));
    EXPECT_EQ(0, QueuedCount());
    ASSERT_FALSE(context.Ended().empty());
    EXPECT_EQ(2, context.Ended()[0].delivered.count);

    Delivery_SetEntryFor(&context.task, nullptr);
    sync.Post(Request_Sync_Xfr(kFxDoneChannel));
    EXPECT_TRUE(answered.PeerPassed(kDeliveryPatienceMs));
    sync.Close();
    answered.session.End();
    ClearDataFiles();
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Morvenhal\\KestravonDeliveryTest");
    SetFxRoot(CString());
}

// The receiving end: answers every sync request with a file-receive task (settings from the
// sending end's file for its channel) until the sending end's last request.
TEST(CoordinatedDeliveryPeer, DISABLED_Receives) {
    RegisterOnce();
    UseDataFolder(ReceivingDataFolder());
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    volatile bool done = false;
    FileExchange_RegisterReceiveOpener([&](Deploy_Link_Channel&, const CString& channel, Aps_Xfer_Settings& settings,
                                           FileExchange_Display_Base*& display) {
        display = nullptr;
        if (channel == kFxDoneChannel) {
            done = true;
            return false;
        }
        settings.setName(kFxEntry);
        std::string cancelAt;
        return ReadReceiveSettings(channel, settings, cancelAt);
    });
    Deploy_Sync sync(&session.cnt);
    ASSERT_TRUE(sync.Open(&session.link));
    EXPECT_TRUE(PumpUntil([&] { return done && Deploy_FileExchange::GetLiveCount() == 0; }, 600000));
    FileExchange_RegisterReceiveOpener(nullptr);
    sync.Close();
    session.End();
}
