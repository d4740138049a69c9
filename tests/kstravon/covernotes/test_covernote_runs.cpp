// Each side of a cover note on its own: the sending task request, the receiver that stores the
// note before it confirms, and the confirmation that lets go of exactly what was sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_base.h"
#include "covernotes/request_link_cover_note.h"
#include "covernotes/request_task_cover_note.h"
#include "delivery_test_entry.h"
#include "fil_test_folder.h"
#include "registration/kv_registration.h"
#include "settings/aps_xfer_settings.h"
#include "cover_note_samples.h"

using namespace kv_test;

namespace {

void StoreNoteFor(const CString& entry, const Aps_Cover_Note& note) {
    Aps_Cover_Note_Container stored;
    stored.SetQualifier(entry);
    Aps_StoreAsFirst(stored, note);
}

int StoredNotes(const CString& entry) {
    Aps_Cover_Note_Container stored;
    stored.SetQualifier(entry);
    return stored.GetCount();
}

void ClearStoredNotes(const CString& entry) {
    Aps_Cover_Note_Container stored;
    stored.SetQualifier(entry);
    while (stored.GetCount() > 0) {
        stored.GetFirst();
        stored.RemoveCurrent();
    }
}

void SetReceiveFolder(const CString& entry, const CString& folder) {
    Aps_Xfer_Settings settings(entry);
    settings.m_receiveFolder = folder;
    Aps_Xfer_Settings_Container table;
    table.SetQualifier(entry);
    Aps_StoreAsFirst(table, settings);
}

class CoverNoteRuns : public ::testing::Test {
protected:
    void SetUp() override {
        Kv_RegisterProgramPrototypes();
        DeleteDeliveryTestKey();
        ClearStoredNotes(kEntry);
    }
    void TearDown() override {
        ClearStoredNotes(kEntry);
        DeleteDeliveryTestKey();
    }
    static constexpr const char* kEntry = "Ann Runs";
};

// Runs the receiving side of a note on the channel; false when it threw.
bool Receive(Request_Link_Cover_Note& note, Test_Channel& channel) {
    note.SetTarget(&channel);
    try {
        return note.Run();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

}  // namespace

TEST_F(CoverNoteRuns, WithoutANoteTheTaskRequestRemovesItselfAndSendsNothing) {
    Test_Task task;
    Test_Delivery_Entry entry(kEntry);
    Entry_Registration registered(&task, &entry);
    Request_Task_Cover_Note request;
    request.SetTarget(&task);
    EXPECT_TRUE(request.Run());
    EXPECT_FALSE(request.IsPending());
    EXPECT_EQ(std::vector<DWORD>{request.GetId()}, task.removed);
    EXPECT_TRUE(entry.Posted().empty());
    EXPECT_TRUE(entry.Calls().empty()) << "no connection reference taken";
}

// The receiver writes the note before it confirms: a note it cannot store is not confirmed,
// so the sender keeps it. A second note from the same sender gets a numbered name.
TEST_F(CoverNoteRuns, TheReceiverConfirmsOnlyANoteItStoredWhole) {
    TestFolder folder;
    Test_Delivery_Entry entry("Cy");
    Test_Channel channel;
    Entry_Registration registered(&channel, &entry);

    // Places where no note can be stored: a file stands where the folder should be, or
    // where one of its parents should be.
    folder.WriteFile("a file", "taken");
    const CString unusable[] = {folder / "a file", folder / "a file\\below"};
    for (const CString& place : unusable) {
        SCOPED_TRACE(static_cast<const char*>(place));
        SetReceiveFolder("Cy", place);
        Request_Link_Cover_Note lost(NoteWith("Cy", "{\\rtf1 lost}"), 5);
        EXPECT_FALSE(Receive(lost, channel));
        EXPECT_TRUE(channel.sent.empty()) << "a note that was not stored is not confirmed";
        EXPECT_TRUE(entry.Calls().empty());
    }
    EXPECT_EQ("taken", folder.ReadFile("a file"));

    SetReceiveFolder("Cy", folder.Path());  // no trailing backslash: one is added
    const std::string first = "{\\rtf1 first}";
    const std::string second = std::string("{\\rtf1 ") + std::string(9000, 'x') + "}";
    const std::string third = "{\\rtf1 third}";
    Request_Link_Cover_Note one(NoteWith("Cy", first), 6);
    Request_Link_Cover_Note two(NoteWith("Cy", second), 7);
    Request_Link_Cover_Note three(NoteWith("Cy", third), 8);
    EXPECT_TRUE(Receive(one, channel));
    EXPECT_TRUE(Receive(two, channel));
    EXPECT_TRUE(Receive(three, channel));
    EXPECT_EQ((std::vector<int>{104, 104, 104}), channel.sent);
    EXPECT_EQ(first, folder.ReadFile("Note From Cy.rtf"));
    EXPECT_EQ(second, folder.ReadFile("Note From Cy (2).rtf"));
    EXPECT_EQ(third, folder.ReadFile("Note From Cy (3).rtf"));
    EXPECT_EQ((std::vector<std::string>{"show Note From Cy.rtf", "show Note From Cy (2).rtf", "show Note From Cy (3).rtf"}),
              entry.Calls());
}

// The number of a later note stands apart from the entry's name, whatever the name ends in.
TEST(CoverNoteNames, TheNumberOfALaterNoteStandsApartFromTheName) {
    const struct {
        const char* entry;
        int number;
        const char* name;
    } rows[] = {
        {"Bob", 1, "Note From Bob.rtf"},
        {"Bob", 2, "Note From Bob (2).rtf"},
        {"10.0.0.5", 1, "Note From 10.0.0.5.rtf"},
        {"10.0.0.5", 2, "Note From 10.0.0.5 (2).rtf"},
        {"bob.calls", 12, "Note From bob.calls (12).rtf"},
        {"Room 4", 3, "Note From Room 4 (3).rtf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CString(row.name), Request_Link_Cover_Note::NoteFileName(row.entry, row.number));
    }
}

// A note that comes before the first file (or after the user removed the receive folder) makes
// the folder, and its missing parents, as a received file does.
TEST_F(CoverNoteRuns, TheReceiverMakesAMissingReceiveFolder) {
    TestFolder folder;
    Test_Delivery_Entry entry("Cy");
    Test_Channel channel;
    Entry_Registration registered(&channel, &entry);
    SetReceiveFolder("Cy", folder / "new\\deliveries");
    Request_Link_Cover_Note note(NoteWith("Cy", "{\\rtf1 early}"), 8);
    EXPECT_TRUE(Receive(note, channel));
    EXPECT_EQ(std::vector<int>{104}, channel.sent);
    EXPECT_EQ("{\\rtf1 early}", folder.ReadFile("new\\deliveries\\Note From Cy.rtf"));
}

// The confirmation removes the sending request, releases its reference once and deletes the
// stored note only when that note is the one sent; an id this side never sent under is
// ignored (a peer cannot remove another request with it).
TEST_F(CoverNoteRuns, TheConfirmationLetsGoOfExactlyWhatWasSent) {
    struct Case {
        const char* what;
        bool given;
        const char* storedAfterSend;  // what the user stored meanwhile (null: unchanged)
        int storedAfter;
    } cases[] = {
        {"the stored note sent is deleted", false, nullptr, 0},
        {"a note written meanwhile stays", false, "{\\rtf1 newer}", 1},
        {"a given note leaves the stored one alone", true, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Test_Task task;
        Test_Channel channel;
        Test_Delivery_Entry entry(kEntry);
        Entry_Registration forTask(&task, &entry);
        Entry_Registration forChannel(&channel, &entry);
        StoreNoteFor(kEntry, NoteWith("Ann", "{\\rtf1 stored}"));
        Request_Task_Cover_Note request = c.given ? Request_Task_Cover_Note(NoteWith("Ann", "{\\rtf1 given}"), true)
                                                  : Request_Task_Cover_Note();
        request.SetTarget(&task);
        ASSERT_TRUE(request.Run());
        EXPECT_FALSE(request.IsPending()) << "done, waiting for the confirmation";
        EXPECT_EQ(std::vector<int>{103}, entry.Posted());
        if (c.storedAfterSend) StoreNoteFor(kEntry, NoteWith("Ann", c.storedAfterSend));

        Request_Link_Cover_Note_Confirm forged(static_cast<int>(request.GetId()) + 1000);
        forged.SetTarget(&channel);
        EXPECT_TRUE(forged.Run());
        EXPECT_EQ(std::vector<std::string>{"add ref"}, entry.Calls()) << "an unknown id is ignored";

        Request_Link_Cover_Note_Confirm confirm(static_cast<int>(request.GetId()));
        confirm.SetTarget(&channel);
        EXPECT_TRUE(confirm.Run());
        EXPECT_TRUE(confirm.Run()) << "a repeated confirmation";
        EXPECT_EQ((std::vector<std::string>{"add ref", "remove " + std::to_string(request.GetId()), "release ref"}),
                  entry.Calls());
        EXPECT_EQ(c.storedAfter, StoredNotes(kEntry));
        ClearStoredNotes(kEntry);
    }
}
