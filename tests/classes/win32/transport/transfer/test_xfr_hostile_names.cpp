// Names a hostile sender may announce: each is refused with 9 (the file skipped, its data
// dropped, the transfer going on) and nothing is written anywhere but the receive folder.
#include <gtest/gtest.h>

#include "xfr_receiver_fixture.h"

using namespace kv_test;

TEST_F(XfrReceiverTest, HostileAnnouncedNamesAreRefusedAndNothingIsWrittenOutsideTheReceiveFolder) {
    const std::string tooLong(Fil_MaxPathLength - 1 - box.GetLength() - 1 + 1, 'x');
    struct Case {
        std::string name;
        bool withFolders;
    } cases[] = {
        {"..\\escape.txt", true},
        {"..\\escape.txt", false},  // the whole name is checked, not only the part kept
        {"../../escape.txt", true},
        {"docs\\..\\..\\..\\escape.txt", true},
        {"docs/../../escape.txt", true},
        // The sender's drive or share is dropped; what lies below it is checked all the same.
        {"\\..\\escape.txt", false},
        {"/../escape.txt", true},
        {"C:..\\escape.txt", false},
        {"C:\\..\\escape.txt", false},
        {"C:/docs/../../escape.txt", true},
        {"\\\\localhost\\C$\\..\\escape.txt", true},
        {"\\\\localhost\\escape.txt", true},
        {"\\\\?\\C:\\..\\escape.txt", false},
        {"\\\\.\\C:\\NUL", false},
        {"\\\\.\\pipe\\escape.txt", true},
        {"NUL", false},
        {"con.txt", false},
        {"Com1", false},
        {"lpt9.log", false},
        {"aux .txt", false},
        {"CONOUT$", false},
        {"docs\\prn\\escape.txt", true},
        {"escape.txt:stream", false},
        {"escape*.txt", false},
        {"escape?.txt", false},
        {"escape|.txt", false},
        {"escape<.txt", false},
        {"escape\".txt", false},
        {"escape\t.txt", false},
        {"escape.txt.", false},
        {"escape.txt ", false},
        {"...", false},
        {"docs\\.\\escape.txt", true},
        {"docs\\\\escape.txt", true},
        {"docs\\", true},
        {"", false},
        {tooLong, false},
    };
    const std::string small = SeededBytes(8, 100), large = SeededBytes(9, 5000);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"" + (c.withFolders ? " with folders" : ""));
        // Small files are answered by a confirmation after their data, large ones by a reply.
        const bool isLarge = index++ % 2 == 1;
        Deliver(c.name.c_str(), isLarge ? large : small, kSent, c.withFolders);
        EXPECT_EQ(isLarge ? "reply 9" : "confirm 9", peer.Take());
    }
    EXPECT_FALSE(Receiver().HasEnded()) << "the transfer goes on";
    Deliver("ok.txt", small, kSent);
    EXPECT_EQ("confirm 3", peer.Take());
    EXPECT_EQ((std::vector<std::string>{"in", "in\\box", "in\\box\\ok.txt"}), Tree(root.Path()));
    const CString above = root.Path().Left(root.Path().ReverseFind('\\'));
    EXPECT_FALSE(FileExists(above + "\\escape.txt"));
    EXPECT_FALSE(FileExists("C:\\escape.txt"));
    const auto results = Receiver().GetResults();
    ASSERT_EQ(sizeof cases / sizeof cases[0] + 1, results.size());
    for (size_t i = 0; i + 1 < results.size(); ++i) EXPECT_EQ(9, results[i].status) << i;
}
