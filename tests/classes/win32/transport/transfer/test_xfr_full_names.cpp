// Announcements as another sender puts them on the channel, written here byte for byte: the
// file status carries the file's full name on the sending PC, on a drive or a share. The
// receiver keeps the file name, and the folders below the drive or share only when the
// announcement carries folders and its own settings reproduce them.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/transport/link/request_link_channel.h"
#include "request_test_support.h"
#include "scoped_stream_mode.h"
#include "xfr_receiver_fixture.h"

using namespace kv_test;

namespace {

// The request read from its channel form; fails the test when it does not read whole.
std::unique_ptr<Request_FileExchange> Parsed(const std::string& text) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    int factoryId = 0;
    is >> factoryId >> Stm_InSeparator;
    std::unique_ptr<Request_Base> request(Request_Link_Channel::CreateFromPeer(factoryId));
    if (!request) {
        ADD_FAILURE() << "no request " << factoryId;
        return nullptr;
    }
    request->Read(is);
    is >> Stm_InResync;
    if (is.fail() || is.peek() != std::char_traits<char>::eof()) {
        ADD_FAILURE() << "does not read whole: " << text;
        return nullptr;
    }
    auto* exchange = dynamic_cast<Request_FileExchange*>(request.get());
    if (!exchange) ADD_FAILURE() << "not a file-exchange request: " << text;
    request.release();
    return std::unique_ptr<Request_FileExchange>(exchange);
}

struct Sent_File {
    const char* fullName;
    const char* bytes;
    const char* check;  // CRC-16/MCRF4XX of the bytes, worked out by hand
};

const Sent_File kFiles[] = {
    {"C:\\Outbox\\a.txt", "alpha", "52589"},
    {"\\\\host\\share\\b.txt", "bravo", "34036"},
    {"D:\\x\\y\\c.txt", "charlie", "13889"},
};

// 5 March 2001 10:11:12 for all three times, archive attribute.
std::string AnnouncementText(const Sent_File& file, bool withFolders) {
    const std::string name = file.fullName, size = std::to_string(std::string(file.bytes).size());
    return "501 ,< 1 >1 ,0 ," + std::string(withFolders ? "1" : "0") +
           " ,0 ,((03/05/2001 10:11:12) ,(03/05/2001 10:11:12) ,(03/05/2001 10:11:12) ,(0 ," + size + ") ,32 ,(" +
           std::to_string(name.size()) + " ,0 ," + name + ")) ," + file.check + " ,(0 ," + size + ") ,4711)" + Marker();
}

std::string BlockText(const Sent_File& file) {
    const std::string bytes = file.bytes;
    return "502 ,< 1 >1 ,(" + std::to_string(bytes.size()) + " ," + bytes + ") ,4712)" + Marker();
}

std::string EndOfData() { return std::string("502 ,< 1 >3 ,(0 ,) ,4713)") + Marker(); }

}  // namespace

TEST_F(XfrReceiverTest, FullNamesOnADriveOrAShareLandByTheirFileNameOrWithTheFoldersBelowTheDriveOrShare) {
    struct Case {
        const char* folder;  // the receive folder, under in
        bool withFolders;
        bool duplicateFolders;
        std::vector<std::string> tree;
    } cases[] = {
        {"plain", false, true, {"a.txt", "b.txt", "c.txt"}},
        {"plain-not-duplicated", false, false, {"a.txt", "b.txt", "c.txt"}},
        {"folders", true, true, {"Outbox", "Outbox\\a.txt", "b.txt", "x", "x\\y", "x\\y\\c.txt"}},
        {"folders-not-duplicated", true, false, {"a.txt", "b.txt", "c.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        settings.m_receiveFolder = root / "in\\" + c.folder;
        settings.m_duplicateFolders = c.duplicateFolders;
        receiver.reset();
        for (const Sent_File& file : kFiles) {
            SCOPED_TRACE(file.fullName);
            for (const std::string& text : {AnnouncementText(file, c.withFolders), BlockText(file), EndOfData()}) {
                std::unique_ptr<Request_FileExchange> request = Parsed(text);
                ASSERT_NE(nullptr, request);
                Hand(*request);
            }
            EXPECT_EQ("confirm 3", peer.Take());
        }
        EXPECT_EQ(c.tree, Tree(settings.m_receiveFolder));
        for (size_t i = 0; i < c.tree.size(); ++i) {
            const std::string& path = c.tree[i];
            if (path.find(".txt") == std::string::npos) continue;
            const char letter = path[path.size() - 5];
            const std::string bytes = kFiles[letter - 'a'].bytes;
            EXPECT_TRUE(HoldsAt(settings.m_receiveFolder + "\\" + path.c_str(), bytes, kSent)) << path;
        }
    }
    // Nothing beside the receive folders.
    std::vector<std::string> top;
    for (const std::string& path : Tree(root.Path()))
        if (path.find('\\', 3) == std::string::npos) top.push_back(path);
    EXPECT_EQ((std::vector<std::string>{"in", "in\\folders", "in\\folders-not-duplicated", "in\\plain",
                                        "in\\plain-not-duplicated"}),
              top);
}
