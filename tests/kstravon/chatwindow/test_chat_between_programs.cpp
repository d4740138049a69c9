// Two chat bars in two processes of ours over a loopback link: this program answers, a
// second copy of it (a disabled peer test) calls. Lines that once broke a chat channel cross
// both ways and are read back from each history pane's RTF, each side's lines in its own
// font (black) and the other's in theirs (blue); the opening of the chat on one side beeps
// and glows on the other. The peer reports through its exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat_bar_fixture.h"
#include "chatwindow/gui_chat_ids.h"
#include "link_session.h"
#include "registration/kv_registration.h"
#include "support/message_pump.h"

using namespace kv_test;

namespace {

void RegisterOnce() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Kv_RegisterProgramPrototypes();
}

const COLORREF kMine = RGB(0, 0, 0);
const COLORREF kTheirs = RGB(0, 0, 255);

std::vector<std::string> HardLines() {
    const std::string marker("\x01\x02\x03Resync\xFF\xFE\xFD", 12);
    std::string longLine;
    while (longLine.size() < 2000) longLine += "a \"quoted\" word ,) ";
    longLine.resize(2000);
    return {"say \"hi\" to \"them\"", "before " + marker + " after", "\xFF", "one\r\ntwo\rthree\nfour",
            "(5 ,0 ,fake) ,123)", longLine};
}

// What one side's history must hold: first the lines in from's colour, then the lines in
// the other colour.
std::vector<Rtf_Run> Expected(COLORREF first, COLORREF second, const std::vector<std::string>& lines) {
    return {{first, HistoryText(lines)}, {second, HistoryText(lines)}};
}

// Runs next to each other in one colour are one run.
std::vector<Rtf_Run> Merged(const std::vector<Rtf_Run>& runs) {
    std::vector<Rtf_Run> merged;
    for (const Rtf_Run& run : runs) {
        if (!merged.empty() && merged.back().colour == run.colour) merged.back().text += run.text;
        else merged.push_back(run);
    }
    return merged;
}

size_t HistoryLength(Chat_Bar_Frame& shown) { return RtfText(shown.historyRuns()).size(); }

class Connected_Cnt : public Cnt {
public:
    int GetStatus() override { return 1; }
};

}  // namespace

TEST(ChatBetweenPrograms, HardLinesCrossBothWaysInTheirFormatsAndTheOpeningBeepsOnTheOtherSide) {
    RegisterOnce();
    Answered answered("ChatBetweenProgramsPeer.DISABLED_ChatsBack");
    ASSERT_TRUE(answered.Connect());
    Chat_Bar_Frame shown("ChatAnswering");
    Connected_Cnt connection;
    shown.bar->setEntryConnection(&connection, nullptr);
    ASSERT_TRUE(shown.bar->openChat(&answered.session.link, false));

    // This side opens the chat (the peer beeps), then sends its lines.
    shown.bar->SendMessage(WM_COMMAND, ID_CHAT_BEEP);
    const std::vector<std::string> lines = HardLines();
    for (const std::string& line : lines) shown.typeAndSend(CString(line.c_str()));
    EXPECT_TRUE(Box_Record::texts.empty());

    // The peer sends the same lines back once it has them all, then opens its chat.
    const size_t whole = 2 * HistoryText(lines).size();
    EXPECT_TRUE(PumpUntil([&] { return HistoryLength(shown) >= whole && Beep_Record::count > 0; }, 90000));
    EXPECT_EQ(Expected(kMine, kTheirs, lines), Merged(shown.historyRuns()));
    EXPECT_EQ(1, Beep_Record::count.load()) << "the other side's opening beeps here";
    EXPECT_EQ(1, Beep_Record::glowing.load()) << "while the caption glows";

    // The peer has sent everything it will: hanging up ends its test.
    shown.bar->closeChat();
    answered.session.End();
    EXPECT_TRUE(answered.PeerPassed());
}

TEST(ChatBetweenProgramsPeer, DISABLED_ChatsBack) {
    RegisterOnce();
    Link_Session session;
    ASSERT_TRUE(session.Call(PeerPort()));
    Chat_Bar_Frame shown("ChatCalling");
    Connected_Cnt connection;
    shown.bar->setEntryConnection(&connection, nullptr);
    ASSERT_TRUE(shown.bar->openChat(&session.link, true));

    const std::vector<std::string> lines = HardLines();
    const size_t all = HistoryText(lines).size();
    EXPECT_TRUE(PumpUntil([&] { return HistoryLength(shown) >= all && Beep_Record::count > 0; }, 60000));
    EXPECT_EQ(1, Beep_Record::count.load()) << "the other side's opening beeps here";
    EXPECT_EQ(1, Beep_Record::glowing.load()) << "while the caption glows";
    EXPECT_EQ((std::vector<Rtf_Run>{{kTheirs, HistoryText(lines)}}), Merged(shown.historyRuns()));

    for (const std::string& line : lines) shown.typeAndSend(CString(line.c_str()));
    EXPECT_EQ(Expected(kTheirs, kMine, lines), Merged(shown.historyRuns()));
    shown.bar->SendMessage(WM_COMMAND, ID_CHAT_BEEP);
    EXPECT_TRUE(Box_Record::texts.empty());
    // The answering side hangs up once it has everything.
    EXPECT_TRUE(PumpUntil([&] { return shown.bar->getChatTask().GetQueuedCount() == 0; }, 30000));
    EXPECT_TRUE(PumpUntil([&] { return session.link.WaitForThreadsToEnd(0); }, 90000));
    shown.bar->closeChat();
    session.End();
}
