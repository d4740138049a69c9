// A cover note and a pickup between two processes of ours, each with its "SyncChannel" on the
// link: this side asks for a pickup and sends a note; the peer stores the note, confirms it,
// then answers the pickup (this caller may not pick up its files: nothing is sent). This side
// lets go of the note and of the pickup's connection reference, each exactly once, and reports
// that nothing was queued.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "covernotes/request_task_cover_note.h"
#include "delivery_test_entry.h"
#include "fil_test_folder.h"
#include "fileexchange/fileexchange_registration.h"
#include "link_session.h"
#include "pickup/pickup_requests.h"
#include "registration/kv_registration.h"
#include "settings/aps_queued_file_settings.h"
#include "settings/aps_xfer_settings.h"
#include "support/message_pump.h"
#include "syncchannel/deploy_sync.h"
#include "syncchannel/request_sync_xfr.h"

using namespace kv_test;

namespace {

constexpr const char* kCaller = "Ann Loop";    // the entry on this side
constexpr const char* kAnswerer = "Cy Loop";  // the entry on the peer's side
constexpr const char* kDoneChannel = "NotesDone";
constexpr DWORD kLinkPatienceMs = 60000;

template <class Record, class Table>
void Store(const char* entry, const Record& record) {
    Table table;
    table.SetQualifier(entry);
    Aps_StoreAsFirst(table, record);
}

Aps_Queued_File_Settings QueuedFileSettingsOf(const char* entry) {
    Aps_Queued_File_Settings settings;
    Aps_Queued_File_Settings_Container table;
    table.SetQualifier(entry);
    if (table.GetCount() > 0) settings = *table.GetFirst();
    return settings;
}

bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& made : calls)
        if (made == call) return true;
    return false;
}

}  // namespace

TEST(NoteAndPickupLink, TheNoteIsStoredThenConfirmedAndThePickupEndsWithOneRelease) {
    Kv_RegisterProgramPrototypes();
    DeleteDeliveryTestKey();
    TestFolder received;
    Aps_Xfer_Settings receiving(kAnswerer);
    receiving.m_receiveFolder = received.Path() + "\\";
    Store<Aps_Xfer_Settings, Aps_Xfer_Settings_Container>(kAnswerer, receiving);
    Aps_Queued_File_Settings asked;
    asked.setPickupRequested(true);
    Store<Aps_Queued_File_Settings, Aps_Queued_File_Settings_Container>(kCaller, asked);
    Store<Aps_Queued_File_Settings, Aps_Queued_File_Settings_Container>(kAnswerer, Aps_Queued_File_Settings());

    Answered answered("NoteAndPickupLinkPeer.DISABLED_Answers");
    ASSERT_TRUE(answered.Connect());
    Deploy_Sync sync(&answered.session.cnt);
    ASSERT_TRUE(sync.Open(&answered.session.link));
    Test_Task task;
    Test_Delivery_Entry entry(kCaller, &sync);
    Entry_Registration forTask(&task, &entry);
    Entry_Registration forSync(&sync, &entry);

    Req_Pickup_Queued_Files pickup(true);
    pickup.SetTarget(&task);
    ASSERT_TRUE(pickup.Prepare());
    ASSERT_TRUE(pickup.Run());
    const std::string rtf = "{\\rtf1\\ansi Here are the files, ) ,(\\'e9\\par}";
    Aps_Cover_Note note("Ann");
    note.setContent(Gfc_Buffer(rtf.data(), static_cast<int>(rtf.size())));
    Request_Task_Cover_Note send(note, true);
    send.SetTarget(&task);
    ASSERT_TRUE(send.Run());

    const std::vector<std::string> expected = {
        "add ref",                                   // the pickup, until the peer's confirmation
        "add ref",                                   // the note, until its confirmation
        "remove " + std::to_string(send.GetId()),    // the note confirmed
        "release ref",
        "command 33686",                             // the peer had nothing for this caller
        "release ref",
    };
    EXPECT_TRUE(PumpUntil([&] { return entry.Calls().size() >= expected.size(); }, kLinkPatienceMs));
    EXPECT_EQ(expected, entry.Calls());
    EXPECT_EQ(std::vector<DWORD>{pickup.GetId()}, task.removed) << "the pickup request removed itself";
    EXPECT_FALSE(QueuedFileSettingsOf(kCaller).isPickupRequested());
    EXPECT_EQ(rtf, received.ReadFile("Note From Cy Loop.rtf"));

    sync.Post(Request_Sync_Xfr(kDoneChannel));
    EXPECT_TRUE(answered.PeerPassed(kLinkPatienceMs));
    sync.Close();
    answered.session.End();
    DeleteDeliveryTestKey();
}

// The peer: stores the note it is sent (the entry's window would show it), then answers the
// pickup as its link-ready step does: a send request that finds the caller may not pick up,
// leaves the queue and confirms with nothing sent.
TEST(NoteAndPickupLinkPeer, DISABLED_Answers) {
    Kv_RegisterProgramPrototypes();
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    volatile bool done = false;
    FileExchange_RegisterReceiveOpener([&](Deploy_Link_Channel&, const CString& channel, Aps_Xfer_Settings&,
                                           FileExchange_Display_Base*& display) {
        display = nullptr;
        if (channel == kDoneChannel) done = true;
        return false;
    });
    Deploy_Sync sync(&session.cnt);
    ASSERT_TRUE(sync.Open(&session.link));
    Test_Task task;
    Test_Delivery_Entry entry(kAnswerer, &sync);
    Entry_Registration forTask(&task, &entry);
    Entry_Registration forSync(&sync, &entry);

    ASSERT_TRUE(PumpUntil([&] { return Contains(entry.Calls(), "show Note From Cy Loop.rtf"); }, kLinkPatienceMs));
    Req_Send_Queued_Files answer;
    answer.SetTarget(&task);
    ASSERT_TRUE(answer.Run());
    EXPECT_FALSE(answer.FilesSent());
    ASSERT_EQ(std::vector<DWORD>{answer.GetId()}, task.removed);
    answer.SetDeployFlag(false);  // what the task queue does as the request leaves it
    EXPECT_EQ(std::vector<int>{11}, entry.Posted()) << "the note was confirmed on the channel that read it";

    EXPECT_TRUE(PumpUntil([&] { return done; }, kLinkPatienceMs));
    FileExchange_RegisterReceiveOpener(nullptr);
    sync.Close();
    session.End();
}
