// The chat and sync requests on a link channel, byte for byte, and their readers against
// mutated input: a line of any content reads back whole, and damaged input fails the stream
// and leaves the request as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "chat/request_chat.h"
#include "chat/request_task_chat.h"
#include "classes/base/stm_flags.h"
#include "classes/scoped_stream_mode.h"
#include "support/mutation_fuzz.h"
#include "syncchannel/request_sync_xfr.h"

using namespace kv_test;

namespace {

constexpr Stm_Flags kChannelFlags = Stm_Flag_Versioned | Stm_Flag_Delimiters;

// The stream mode must be set before Write, because it decides whether the version and the
// delimiters appear. ReadInto sets the same flags, otherwise the two forms would not match.
std::string Written(const Request_Base& request) {
    std::ostringstream os;
    ScopedStreamMode mode(os, kChannelFlags);
    request.Write(os);
    return os.str();
}

template <class Request>
bool ReadInto(const std::string& text, Request& request) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, kChannelFlags);
    request.Read(is);
    // Only the fail state counts. Reaching the end of the text is no failure, and bytes left over
    // after the request are not noticed.
    return !is.fail();
}

// The expected texts take the id from the request itself, so the tests do not depend on which
// number it was given.
std::string Id(const Request_Base& request) { return std::to_string(request.GetId()); }

}  // namespace

// The text is framed by its length: say "hi" ,) has 11 characters, counting quotes, blanks, comma
// and bracket. A reader that goes by the 11 does not mistake the ",)" inside the text for the end
// of the frame.
TEST(ChatForms, AChatLineIsItsKindTheFramedTextAndTheId) {
    const Request_Chat line(Request_Chat::Line, "say \"hi\" ,)");
    EXPECT_EQ("< 1 >0 ,(11 ,0 ,say \"hi\" ,)) ," + Id(line) + ")", Written(line));
    const Request_Chat empty;
    EXPECT_EQ("< 1 >0 ,(0 ,0 ,) ," + Id(empty) + ")", Written(empty));
    const Request_Chat opened(Request_Chat::Opened, "");
    EXPECT_EQ("< 1 >1 ,(0 ,0 ,) ," + Id(opened) + ")", Written(opened));
    EXPECT_EQ(1000, line.GetFactoryId());
}

// Xfr "1" counts 7 characters with its quotes. Unlike in the chat line, no separator stands
// between the framed name and the id.
TEST(ChatForms, TheSyncRequestCarriesTheChannelNameFramed) {
    const Request_Sync_Xfr sync("Xfr \"1\"");
    EXPECT_EQ("< 1 >1 ,(7 ,0 ,Xfr \"1\")" + Id(sync) + ")", Written(sync));
    Request_Sync_Xfr read;
    ASSERT_TRUE(ReadInto(Written(sync), read));
    EXPECT_EQ(CString("Xfr \"1\""), read.GetChannelName());
    EXPECT_EQ(read.GetId(), sync.GetId());
    EXPECT_EQ(101, sync.GetFactoryId());
}

// The name "Ann" does not appear in the written form, which holds just the task's four numbers and
// the id.
TEST(ChatForms, TheTaskChatIsAConnectingTaskWithTheTaskForm) {
    const Request_Task_Chat chat("Ann");
    EXPECT_EQ("< 1 >(1 ,1 ,0 ,0)" + Id(chat) + ")", Written(chat));
    EXPECT_TRUE(chat.RequiresConnection());
    EXPECT_TRUE(chat.ConnectsNow());
    EXPECT_FALSE(chat.IsPersistent());
    EXPECT_EQ(5, chat.GetFactoryId());
}

TEST(ChatForms, HardLinesReadBackWholeAndAVersionTwoLineIsRefused) {
    // The length is 3 bytes, the 6 letters of "Resync" and 3 more bytes, 12 in all.
    const std::string marker("\x01\x02\x03Resync\xFF\xFE\xFD", 12);
    const std::string hard[] = {
        "",
        "say \"hi\" to \"them\"",
        "before " + marker + " after",
        "\xFF\xFF\xFF",
        "one\r\ntwo\rthree\n",
        "(5 ,0 ,fake) ,123)",
        std::string(2000, 'w') + ")",
    };
    for (const std::string& text : hard) {
        SCOPED_TRACE(EscapedBytes(text.substr(0, 40)));
        // The text passes through c_str, so it would be cut at a zero byte; none of the hard texts
        // has one.
        const Request_Chat line(0, CString(text.c_str()));
        Request_Chat read;
        ASSERT_TRUE(ReadInto(Written(line), read));
        EXPECT_EQ(text, std::string(read.GetText()));
    }
    // This input is a complete line apart from its version 2, so the version alone causes the
    // refusal. The old text shows that the failed read stored nothing.
    Request_Chat kept(1, "kept");
    EXPECT_FALSE(ReadInto("< 2 >0 ,(1 ,0 ,x) ,5)", kept));
    EXPECT_EQ(CString("kept"), kept.GetText());
}

TEST(ChatForms, MutatedChatAndSyncRequestsFailOrReadBackTheSame) {
    std::vector<std::string> corpus = {Written(Request_Chat(0, "hello \"there\"\r\n")), Written(Request_Chat(1, "")),
                                       Written(Request_Sync_Xfr("Xfr-12"))};
    EXPECT_TRUE(SurvivesMutations(corpus, [](const std::string& mutant) -> ::testing::AssertionResult {
        // Kind 1 and a text of its own make a change to either field visible after a failed read.
        Request_Chat chat(1, "untouched");
        if (!ReadInto(mutant, chat)) {
            if (chat.GetText() != "untouched" || chat.GetKind() != 1)
                return ::testing::AssertionFailure() << "a failed read changed the line";
        } else {
            // A mutant that still reads is not compared with its own bytes, as damage may have
            // turned it into another valid line. What was read is written and read again, and text
            // and kind must agree.
            Request_Chat again;
            if (!ReadInto(Written(chat), again) || again.GetText() != chat.GetText() || again.GetKind() != chat.GetKind())
                return ::testing::AssertionFailure() << "does not read back the same";
        }
        // The same mutant also goes to the sync reader, so that reader meets damaged chat lines as
        // well as damaged sync requests.
        Request_Sync_Xfr sync("untouched");
        if (!ReadInto(mutant, sync) && sync.GetChannelName() != "untouched")
            return ::testing::AssertionFailure() << "a failed read changed the channel name";
        // Checked after a successful read and a failed one alike, so no length taken from a mutant
        // can produce a longer name.
        if (sync.GetChannelName().GetLength() > Request_Sync_Xfr::kMaxChannelNameLength)
            return ::testing::AssertionFailure() << "an unbounded name";
        return ::testing::AssertionSuccess();
    }));
}
