// The cover-note requests byte for byte (on a link channel and in the entry's task store), and
// their readers against mutated input: damaged input fails and leaves the request as it was,
// and no length or count from a peer is taken unbounded.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"
#include "covernotes/request_link_cover_note.h"
#include "covernotes/request_task_cover_note.h"
#include "registration/kv_registration.h"
#include "support/mutation_fuzz.h"
#include "cover_note_samples.h"

using namespace kv_test;

namespace {

// Requests are serialized into string streams and compared with literal text, then parsed back
// into fresh or prefilled requests and compared field by field. Written and ReadInto set the same
// stream flags by default, so one's output is valid input for the other; a test of the task
// store's form must pass its own flags to both. Prefilled requests show whether a failed read
// altered them, and the last test repeats these checks on mutated text.
constexpr Stm_Flags kChannelFlags = Stm_Flag_Versioned | Stm_Flag_Delimiters;

std::string Written(const Request_Base& request, Stm_Flags flags = kChannelFlags) {
    std::ostringstream os;
    ScopedStreamMode mode(os, flags);
    request.Write(os);
    return os.str();
}

// Success means neither the fail nor the bad bit is set, so reaching the end of the text is no
// failure, and text left over after the record goes unnoticed. The request is the caller's own
// object, which lets a test inspect its state after a failed read.
template <class Request>
bool ReadInto(const std::string& text, Request& request, Stm_Flags flags = kChannelFlags) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, flags);
    request.Read(is);
    return !is.fail();
}

std::string Id(const Request_Base& request) { return std::to_string(request.GetId()); }

// Built from pointer and length, so a zero byte inside the content does not cut the comparison
// short.
std::string Content(const Aps_Cover_Note& note) {
    const Gfc_Buffer& content = note.getContent();
    return std::string(reinterpret_cast<const char*>(content.GetData()), content.GetLength());
}

}  // namespace

TEST(CoverNoteForms, TheNoteCarriesTheRecordAndTheSendingTasksId) {
    const Request_Link_Cover_Note note(NoteWith("Ann", "{\\rtf1 hi}"), 77);
    // Text and content carry their byte lengths: 3 for Ann, 10 for {\rtf1 hi}. After the nested
    // note come the task id 77 and the request's own id, which is taken from the object because it
    // differs between requests.
    EXPECT_EQ("< 1 >< 1 >((3 ,0 ,Ann) ,(10 ,{\\rtf1 hi}) ,) ,77 ," + Id(note) + ")", Written(note));
    EXPECT_EQ(103, note.GetFactoryId());
    const Request_Link_Cover_Note_Confirm confirm(77);
    EXPECT_EQ("< 1 >77 ," + Id(confirm) + ")", Written(confirm));
    EXPECT_EQ(104, confirm.GetFactoryId());

    Request_Link_Cover_Note read;
    ASSERT_TRUE(ReadInto(Written(note), read));
    EXPECT_EQ(77, read.GetTaskId());
    EXPECT_EQ(CString("Ann"), read.GetNote().getText());
    EXPECT_EQ("{\\rtf1 hi}", Content(read.GetNote()));
    Request_Link_Cover_Note_Confirm readConfirm;
    ASSERT_TRUE(ReadInto(Written(confirm), readConfirm));
    EXPECT_EQ(77, readConfirm.GetTaskId());
    EXPECT_EQ(confirm.GetId(), readConfirm.GetId());
}

// The task request keeps a note given to it in its stored form, so what a restart sends is
// that note; without one it keeps the task request's form after its flag.
TEST(CoverNoteForms, TheTaskRequestStoresTheNoteGivenToIt) {
    // The static initializer registers the prototypes once per process, before the lookup by
    // factory id further down.
    static const bool registered = (Kv_RegisterProgramPrototypes(), true);
    (void)registered;
    const Request_Task_Cover_Note stored;
    EXPECT_EQ("< 1 >0 ,< 1 >(1 ,1 ,1 ,0)" + Id(stored) + ")", Written(stored));
    EXPECT_EQ(6, stored.GetFactoryId());
    EXPECT_TRUE(stored.IsPersistent());
    const Request_Task_Cover_Note given(NoteWith("Ann", "{\\rtf1 later}"), false);
    // With a note the version becomes 2 and the flag 1, and the note stands before the task
    // request's own record. The false passed to the constructor appears as the second value in (1
    // ,0 ,1 ,0), where the request without a note has 1.
    EXPECT_EQ("< 2 >1 ,< 1 >((3 ,0 ,Ann) ,(13 ,{\\rtf1 later}) ,) ,< 1 >(1 ,0 ,1 ,0)" + Id(given) + ")",
              Written(given));
    CString description;
    given.GetDescription(description);
    EXPECT_EQ(CString("Cover note"), description);

    // What the task store keeps (lines on) comes back with the note after a restart.
    const Stm_Flags store = kChannelFlags | Stm_Flag_Lines;
    Request_Task_Cover_Note restored;
    // Writing and reading take the same store flags, since the flags determine the layout.
    ASSERT_TRUE(ReadInto(Written(given, store), restored, store));
    EXPECT_TRUE(restored.IsNoteGiven());
    EXPECT_EQ("{\\rtf1 later}", Content(restored.GetNote()));
    EXPECT_FALSE(restored.ConnectsNow());
    EXPECT_EQ(given.GetId(), restored.GetId());

    // A form 1 that says "given" never held the note: the entry's stored note is sent instead.
    Request_Task_Cover_Note old;
    // Here the flag 1 is followed directly by the task request's record, with no note between
    // them; the id 42 is still read from its place after that record.
    ASSERT_TRUE(ReadInto("< 1 >1 ,< 1 >(1 ,1 ,1 ,0)42)", old));
    EXPECT_FALSE(old.IsNoteGiven());
    EXPECT_EQ(42u, old.GetId());

    std::unique_ptr<Request_Base> made(Request_Base::FindRequest(6, true));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(6, made->GetFactoryId());
    EXPECT_TRUE(Request_Link_Channel::IsAcceptedFromPeer(103));
    EXPECT_TRUE(Request_Link_Channel::IsAcceptedFromPeer(104));
    EXPECT_FALSE(Request_Link_Channel::IsAcceptedFromPeer(6)) << "a peer never makes a task here";
}

TEST(CoverNoteForms, OtherVersionsAreRefusedAndLeaveTheRequestAsItWas) {
    Request_Link_Cover_Note note(NoteWith("kept", "k"), 5);
    // Apart from the outer version 2 the text is complete, with its own note x and task id 6, so a
    // reader that stored fields before checking the version would show up in the two checks below.
    EXPECT_FALSE(ReadInto("< 2 >< 1 >((1 ,0 ,x) ,(1 ,y) ,) ,6 ,9)", note));
    EXPECT_EQ(5, note.GetTaskId());
    EXPECT_EQ(CString("kept"), note.GetNote().getText());
    Request_Link_Cover_Note_Confirm confirm(5);
    EXPECT_FALSE(ReadInto("< 0 >6 ,9)", confirm));
    EXPECT_EQ(5, confirm.GetTaskId());
    Request_Task_Cover_Note task(NoteWith("kept", "k"), true);
    EXPECT_FALSE(ReadInto("< 3 >0 ,< 1 >(1 ,1 ,1 ,0)9)", task));
    // The same request goes through both refused reads, so the checks that follow cover a version
    // too high as well as a version 2 whose flag is 0.
    EXPECT_FALSE(ReadInto("< 2 >0 ,< 1 >(1 ,1 ,1 ,0)9)", task)) << "form 2 always holds a note";
    EXPECT_TRUE(task.IsNoteGiven());
    EXPECT_EQ(CString("kept"), task.GetNote().getText());
}

TEST(CoverNoteForms, MutatedNotesFailOrReadBackTheSame) {
    // The text contains the stream's own delimiters, quotes and braces, so a reader has to go by
    // the stored length to find where the content ends.
    const std::string rtf = "{\\rtf1\\ansi {\\b bold} \\'e9 ,) \"x\"}";
    std::vector<std::string> corpus = {Written(Request_Link_Cover_Note(NoteWith("Ann", rtf), 12)),
                                       Written(Request_Link_Cover_Note_Confirm(12)),
                                       Written(Request_Task_Cover_Note(NoteWith("Bo", rtf), true)),
                                       Written(Request_Task_Cover_Note())};
    // Each mutant goes to all three readers, whichever request it came from, so a reader also
    // meets text written for another type.
    EXPECT_TRUE(SurvivesMutations(corpus, [](const std::string& mutant) -> ::testing::AssertionResult {
        Request_Link_Cover_Note note(NoteWith("untouched", "u"), 3);
        if (!ReadInto(mutant, note)) {
            // The corpus was written with task id 12, so a read that stored its fields before
            // failing would typically replace the 3 or the text set above.
            if (note.GetTaskId() != 3 || note.GetNote().getText() != "untouched")
                return ::testing::AssertionFailure() << "a failed read changed the note";
        } else {
            if (note.GetNote().getContent().GetLength() > Aps_Cover_Note::kMaxContentLength)
                return ::testing::AssertionFailure() << "unbounded content";
            Request_Link_Cover_Note again;
            // The read comes first in the condition, so the fields are compared after it has
            // filled the second request.
            if (!ReadInto(Written(note), again) || Content(again.GetNote()) != Content(note.GetNote()) ||
                again.GetTaskId() != note.GetTaskId())
                return ::testing::AssertionFailure() << "the note does not read back the same";
        }
        Request_Link_Cover_Note_Confirm confirm(3);
        if (!ReadInto(mutant, confirm) && confirm.GetTaskId() != 3)
            return ::testing::AssertionFailure() << "a failed read changed the confirmation";
        Request_Task_Cover_Note task(NoteWith("untouched", "u"), true);
        if (!ReadInto(mutant, task)) {
            // Half of the task corpus has no note, so a reader that stored the flag too early
            // would turn the given note off here.
            if (!task.IsNoteGiven() || task.GetNote().getText() != "untouched")
                return ::testing::AssertionFailure() << "a failed read changed the task request";
        } else {
            Request_Task_Cover_Note again;
            // State is compared, not text: a version 1 mutant with flag 1 reads as not given, so
            // writing it again need not reproduce the mutant's bytes.
            if (!ReadInto(Written(task), again) || again.IsNoteGiven() != task.IsNoteGiven() ||
                Content(again.GetNote()) != Content(task.GetNote()))
                return ::testing::AssertionFailure() << "the task request does not read back the same";
        }
        return ::testing::AssertionSuccess();
    }));
}
