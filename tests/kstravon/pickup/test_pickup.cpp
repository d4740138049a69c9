// The pickup requests: their forms, the confirmation's reader against mutated input, what each
// run asks of the entry, and the connection reference a pickup holds: released exactly once,
// whichever of the peer's confirmation, the asking request's run and the link's end comes first.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"
#include "delivery_test_entry.h"
#include "pickup/pickup_requests.h"
#include "registration/kv_registration.h"
#include "sending/aps_send_coordinator.h"
#include "settings/aps_queued_file_settings.h"
#include "support/mutation_fuzz.h"

using namespace kv_test;

namespace {

// Puts the pickup requests through their text form and through Prepare and Run, then compares what
// the test entry, task and coordinator recorded. A request is given a task or channel as its
// target, and an Entry_Registration ties that target to the entry whose calls are checked. Written
// and ReadInto share one stream mode, so the text of one suits the other. Pickup settings live
// under kEntry, have to be stored before the request that depends on them runs, and are wiped
// before and after each test.
constexpr Stm_Flags kChannelFlags = Stm_Flag_Versioned | Stm_Flag_Delimiters;

// The mode is set before Write because the expected texts belong to kChannelFlags. It is declared
// after the stream, so it is destroyed while the stream still exists.
std::string Written(const Request_Base& request) {
    std::ostringstream os;
    ScopedStreamMode mode(os, kChannelFlags);
    request.Write(os);
    return os.str();
}

// Success means that neither failbit nor badbit is set. Reaching the end of the text is not a
// failure by itself, and text left over behind the request goes unnoticed.
template <class Request>
bool ReadInto(const std::string& text, Request& request) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, kChannelFlags);
    request.Read(is);
    return !is.fail();
}

std::string Id(const Request_Base& request) { return std::to_string(request.GetId()); }

constexpr const char* kEntry = "Ann Pickup";

// Both flags are written together, so a caller states the whole setting. The qualifier is set
// before storing because it names the entry that the row belongs to.
void StoreQueuedFileSettings(bool allowed, bool requested) {
    Aps_Queued_File_Settings settings;
    settings.setPickupAllowed(allowed);
    settings.setPickupRequested(requested);
    Aps_Queued_File_Settings_Container table;
    table.SetQualifier(kEntry);
    Aps_StoreAsFirst(table, settings);
}

// Without a stored row the result is a default-constructed settings object; GetFirst is
// dereferenced only after the count shows that there is a row.
Aps_Queued_File_Settings StoredQueuedFileSettings() {
    Aps_Queued_File_Settings settings;
    Aps_Queued_File_Settings_Container table;
    table.SetQualifier(kEntry);
    if (table.GetCount() > 0) settings = *table.GetFirst();
    return settings;
}

// An entry's context for a send coordinator that has no link: nothing is started on it.
class Recording_Send_Context : public Aps_Send_Entry_Context {
public:
    Link* GetLink() override { return nullptr; }
    Deploy_Task_Interface* GetDeliveryTask() override { return nullptr; }
    bool RequestReceiveChannel(const CString&) override { return false; }
    FileExchange_Display_Base* CreateSendingDisplay() override { return nullptr; }
    void PostFrameCommand(UINT) override {}
    void DeliveryEnded(const Aps_Send_Outcome&) override {}
};

// A send coordinator that records the sends started on it instead of starting them.
class Recording_Coordinator : public Aps_Send_Coordinator {
public:
    using Aps_Send_Coordinator::Aps_Send_Coordinator;
    // Keeps the id alone and never finishes a send, so nothing here takes the request off its task
    // afterwards. The test relies on that when it expects task.removed to stay empty.
    void StartSend(DWORD requestId) override { started.push_back(requestId); }
    std::vector<DWORD> started;
};

class Pickup : public ::testing::Test {
protected:
    // The key is deleted here as well as in TearDown, so that settings left by a run that was cut
    // short cannot decide the outcome of this one.
    void SetUp() override {
        Kv_RegisterProgramPrototypes();
        DeleteDeliveryTestKey();
    }
    void TearDown() override { DeleteDeliveryTestKey(); }
};

}  // namespace

TEST_F(Pickup, FormsAndFlags) {
    const Req_Pickup_Files_Confirmation sent(true), none(false);
    // The digit after the angle brackets is the files-sent flag, followed by the request's id: a
    // confirmation with id 7 and files sent reads "< 1 >1 ,7)".
    EXPECT_EQ("< 1 >1 ," + Id(sent) + ")", Written(sent));
    EXPECT_EQ("< 1 >0 ," + Id(none) + ")", Written(none));
    EXPECT_EQ(11, sent.GetFactoryId());
    Req_Pickup_Files_Confirmation read;
    ASSERT_TRUE(ReadInto(Written(sent), read));
    EXPECT_TRUE(read.FilesSent());
    // The id travels in the text, and the reader gives up its own for it. A confirmation read from
    // the peer therefore bears a number chosen on the other side.
    EXPECT_EQ(sent.GetId(), read.GetId());

    const Req_Pickup_Queued_Files ask(true);
    EXPECT_EQ("< 1 >(1 ,1 ,0 ,0)" + Id(ask) + ")", Written(ask));
    EXPECT_EQ(4, ask.GetFactoryId());
    const Req_Send_Queued_Files answer;
    EXPECT_EQ("< 1 >(0 ,0 ,0 ,0)" + Id(answer) + ")", Written(answer));
    EXPECT_EQ(10, answer.GetFactoryId());
    CString description;
    answer.GetDescription(description);
    EXPECT_EQ(CString("Sending files queued for pickup"), description);

    // Of the three kinds just the confirmation may come in from the peer. The other two are
    // refused by the channel although the factory can make them, as the loop below shows.
    EXPECT_TRUE(Request_Link_Channel::IsAcceptedFromPeer(11));
    EXPECT_FALSE(Request_Link_Channel::IsAcceptedFromPeer(4));
    EXPECT_FALSE(Request_Link_Channel::IsAcceptedFromPeer(10));
    for (int id : {4, 10, 11}) {
        // The unique_ptr takes ownership of the request made, and the null check has to stop the
        // test before GetFactoryId is called through it.
        std::unique_ptr<Request_Base> made(Request_Base::FindRequest(id, true));
        ASSERT_NE(nullptr, made) << id;
        EXPECT_EQ(id, made->GetFactoryId());
    }
}

TEST_F(Pickup, MutatedConfirmationsFailOrReadBackTheSame) {
    std::vector<std::string> corpus = {Written(Req_Pickup_Files_Confirmation(true)),
                                       Written(Req_Pickup_Files_Confirmation(false))};
    EXPECT_TRUE(SurvivesMutations(corpus, [](const std::string& mutant) -> ::testing::AssertionResult {
        // Starts with files sent set to true, so that a reader which cleared the flag before
        // failing would be caught.
        Req_Pickup_Files_Confirmation confirmation(true);
        const DWORD id = confirmation.GetId();
        if (!ReadInto(mutant, confirmation)) {
            if (!confirmation.FilesSent() || confirmation.GetId() != id)
                return ::testing::AssertionFailure() << "a failed read changed the confirmation";
            return ::testing::AssertionSuccess();
        }
        Req_Pickup_Files_Confirmation again;
        // A mutant that was accepted need not equal the original text. It has to give a value that
        // survives another write and read with the same files-sent flag; the id is not compared
        // here.
        if (!ReadInto(Written(confirmation), again) || again.FilesSent() != confirmation.FilesSent())
            return ::testing::AssertionFailure() << "does not read back the same";
        return ::testing::AssertionSuccess();
    }));
    Req_Pickup_Files_Confirmation kept(true);
    EXPECT_FALSE(ReadInto("< 1 >2 ,5)", kept)) << "files sent is 0 or 1";
    EXPECT_FALSE(ReadInto("< 2 >0 ,5)", kept));
    // The second text carries 0 behind a leading number that is refused. Had the reader stored the
    // flag before refusing, this would now be false.
    EXPECT_TRUE(kept.FilesSent());
}

// The reference a pickup takes is released once, whatever comes first; the confirmation lets
// go of the request this side submitted, never of one the peer's id happens to name.
TEST_F(Pickup, TheConnectionReferenceIsReleasedExactlyOnce) {
    // One row is one order of events. In "acr" the confirmation finds the pickup asked but not yet
    // run, so the pickup is removed, and the run that still follows takes no reference. In "car"
    // the answer precedes the asking, and the later run takes none either.
    struct Case {
        const char* what;
        // a: asked, r: ran, c: confirmation, e: link ended; u, v: a pickup that holds
        // nothing (the user's command) asked, ran
        const char* steps;
        // The entry's calls in exact order. An empty list means that no reference was ever taken,
        // which is different from one taken and released. The ids in braces are filled in below,
        // since they exist only once the requests do.
        std::vector<std::string> calls;
    } cases[] = {
        {"run, then confirmation", "arc", {"add ref", "release ref"}},
        {"run, confirmation, link end", "arce", {"add ref", "release ref"}},
        {"run, link end, late confirmation", "arec", {"add ref", "release ref"}},
        {"confirmation before the run", "acr", {"remove {id}"}},
        {"no confirmation: the link end releases", "are", {"add ref", "release ref"}},
        {"a confirmation nobody asked for", "c", {}},
        {"confirmation before the pickup is asked", "car", {}},
        {"confirmation before the pickup is asked, late link end", "care", {}},
        {"the user's pickup answered before the link's holding one", "ucar", {"remove {user}"}},
        {"the user's pickup ran, answered before the holding one", "uvcar", {}},
        {"the user's pickup ran, the holding one answered", "uvarc", {"add ref", "release ref"}},
        {"two confirmations", "arcc", {"add ref", "release ref"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Test_Task task;
        Test_Channel channel;
        Test_Delivery_Entry entry(kEntry);
        // The same entry is registered for the task and for the channel. That is how a
        // confirmation run on the channel reaches the reference taken by a pickup run on the task.
        // The registrations are declared last, so they go before the objects they point to.
        Entry_Registration forTask(&task, &entry);
        Entry_Registration forChannel(&channel, &entry);
        Req_Pickup_Queued_Files ask(true);
        ask.SetTarget(&task);
        Req_Pickup_Queued_Files user(false);
        user.SetTarget(&task);
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
                case 'a':
                    // A failed ASSERT leaves the whole test, not just this case, so the rows after
                    // it would not be run.
                    ASSERT_TRUE(ask.Prepare());
                    break;
                case 'r':
                    ASSERT_TRUE(ask.Run());
                    break;
                case 'u':
                    ASSERT_TRUE(user.Prepare());
                    break;
                case 'v':
                    ASSERT_TRUE(user.Run());
                    break;
                case 'c': {
                    // The peer's confirmation carries its own id, which names nothing here.
                    Req_Pickup_Files_Confirmation confirmation(true);
                    confirmation.SetTarget(&channel);
                    ASSERT_TRUE(confirmation.Run());
                    break;
                }
                case 'e':
                    // The end of the link is told to the reference directly, as there is no real
                    // link. After "arc" it finds nothing held and must add no second release.
                    entry.GetPickupReference().LinkEnded(entry);
                    break;
            }
        }
        std::vector<std::string> expected;
        for (std::string call : c.calls) {
            // Works on a copy, since the table is const, and puts in the real id. For "ucar" it
            // has to be the user's request that is removed, not the holding one.
            if (call == "remove {id}") call = "remove " + std::to_string(ask.GetId());
            if (call == "remove {user}") call = "remove " + std::to_string(user.GetId());
            expected.push_back(call);
        }
        EXPECT_EQ(expected, entry.Calls());
        // Checked apart from the calls: whatever the order of events, nothing may still be held at
        // the end.
        EXPECT_FALSE(entry.GetPickupReference().IsHeld());
    }
}

// A caller that may not pick up gets a confirmation with nothing sent, and the asking side
// reports that nothing was queued and clears its flag; files sent are not reported. The entry
// has a send coordinator either way: only a caller that may pick up starts a send on it.
TEST_F(Pickup, NothingSentIsReportedOnceAndTheAskedFlagCleared) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "pickup allowed" : "pickup not allowed");
        Test_Task task;
        Recording_Send_Context context;
        Recording_Coordinator coordinator(kEntry, &context);
        Test_Delivery_Entry entry(kEntry);
        entry.coordinator = &coordinator;
        Entry_Registration forTask(&task, &entry);
        // Stored before Run, because the answer decides by this flag whether it may send.
        StoreQueuedFileSettings(allowed, false);
        Req_Send_Queued_Files answer;
        answer.SetTarget(&task);
        ASSERT_TRUE(answer.Run());
        // With pickup allowed this is already true once the send has been handed to the
        // coordinator, although the recording one sends nothing.
        EXPECT_EQ(allowed, answer.FilesSent());
        if (allowed) {
            EXPECT_TRUE(task.removed.empty()) << "the send takes the request off when it is over";
            EXPECT_EQ(std::vector<DWORD>{answer.GetId()}, coordinator.started);
        } else {
            EXPECT_EQ(std::vector<DWORD>{answer.GetId()}, task.removed);
            EXPECT_TRUE(coordinator.started.empty()) << "nothing is sent to a caller that may not pick up";
        }
        answer.SetDeployFlag(false);
        // Read after the deploy flag is cleared, so the list covers what Run and that call post
        // together: the confirmation's factory id once, whether pickup was allowed or not.
        EXPECT_EQ(std::vector<int>{11}, entry.Posted()) << "one confirmation";
    }

    // The entry gets the command in just one combination: this side had asked and the peer sent
    // nothing. Without a request of its own it stays silent, even when nothing was sent.
    struct Case {
        bool asked;
        bool filesSent;
        std::vector<std::string> calls;
    } cases[] = {
        {true, false, {"command 33686"}},
        {true, true, {}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + " " + std::to_string(c.filesSent));
        Test_Channel channel;
        Test_Delivery_Entry asking(kEntry);
        Entry_Registration forChannel(&channel, &asking);
        // Pickup is stored as allowed in every row, so that the last check can tell whether
        // clearing the asked flag wrote over its neighbour.
        StoreQueuedFileSettings(true, c.asked);
        Req_Pickup_Files_Confirmation confirmation(c.filesSent);
        confirmation.SetTarget(&channel);
        ASSERT_TRUE(confirmation.Run());
        EXPECT_EQ(c.calls, asking.Calls());
        // The asked flag has to be off after either answer, also when files were sent and nothing
        // is reported.
        EXPECT_FALSE(StoredQueuedFileSettings().isPickupRequested());
        EXPECT_TRUE(StoredQueuedFileSettings().isPickupAllowed()) << "the other flag is kept";
    }
}
