// A receiver fed by hand, in one process: the test plays the sender, handing the receiver
// the requests a sender would send and reading what the receiver sent back. The receive
// folder lies two levels down in a folder of the test's own, so that anything written beside
// or above it shows in that folder's tree.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/transport/transfer/request_fileexchange_confirmation.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/transport/transfer/request_fileexchange_status.h"
#include "classes/win32/transport/link/thd_request.h"
#include "classes/win32/transport/transfer/xfr_file_receiver.h"
#include "fil_test_folder.h"
#include "xfr_test_files.h"

namespace kv_test {

// What the receiver sent, in order, as short words: "reply 2", "reply 4 @30000",
// "confirm 3", "confirm 13 Cascia", "end 10".
class Sent_Requests : public Deploy_Link_Channel_Interface {
public:
    void SendRequest(const Request_Base& request) override {
        std::string word;
        if (auto* file = dynamic_cast<const Request_FileExchange_File*>(&request)) {
            word = "reply " + std::to_string(file->GetKind());
            if (file->GetKind() == 4) word += " @" + std::to_string(file->GetResumeOffset().GetValue());
            lastReply = *file;
        } else if (auto* confirmation = dynamic_cast<const Request_FileExchange_Confirmation*>(&request)) {
            word = "confirm " + std::to_string(confirmation->GetStatus());
            if (!confirmation->GetDetail().IsEmpty()) word += std::string(" ") + static_cast<const char*>(confirmation->GetDetail());
        } else if (auto* status = dynamic_cast<const Request_FileExchange_Status*>(&request)) {
            word = "end " + std::to_string(status->GetStatus());
        } else {
            word = "other";
        }
        words.push_back(word);
    }
    // The words sent so far, separated by " | ", and forgotten.
    std::string Take() {
        std::string text;
        for (const std::string& word : words) text += (text.empty() ? "" : " | ") + word;
        words.clear();
        return text;
    }

    std::vector<std::string> words;
    Request_FileExchange_File lastReply;
};

class XfrReceiverTest : public ::testing::Test {
protected:
    // The sender's file time, and another one.
    const SYSTEMTIME kSent = LocalTime(2001, 3, 5, 10, 11, 12);
    const SYSTEMTIME kOther = LocalTime(1999, 12, 31, 23, 59, 58);

    void SetUp() override {
        root.MakeFolder("in");
        box = root / "in\\box";
        settings.m_receiveFolder = box;
    }

    // Made on first use, with the settings as they are then.
    Xfr_File_Receiver& Receiver() {
        if (!receiver) receiver.reset(new Xfr_File_Receiver(settings, peer));
        return *receiver;
    }

    void Hand(Request_FileExchange& request) {
        request.SetTarget(static_cast<Deploy_FileExchange_Interface*>(&Receiver()));
        request.Execute(Request_StartOwnThread);
    }

    // The announcement a sender makes: a reply wanted above 4000 bytes, the check over 1024
    // bytes or all of them.
    Request_FileExchange_File Announcement(const char* name, const std::string& bytes, const SYSTEMTIME& modified,
                                           bool withFolders = false) {
        Fil_File_Status status;
        status.m_created = status.m_modified = status.m_accessed = COleDateTime(modified);
        status.m_size = bytes.size();
        status.m_fullName = name;
        const bool replyWanted = bytes.size() > 4000;
        Request_FileExchange_File announcement(status, replyWanted, withFolders, 0);
        const size_t checked = replyWanted ? 1024 : bytes.size();
        announcement.SetResumeFields(ReferenceCheck(bytes.substr(0, checked)), checked);
        return announcement;
    }

    // Data blocks of the bytes from the offset on, then the end block with the tag.
    void Blocks(const std::string& bytes, size_t from = 0, int endTag = 3) {
        for (size_t at = from; at < bytes.size(); at += 4096) {
            Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
            block.SetData(bytes.data() + at, static_cast<int>(std::min<size_t>(4096, bytes.size() - at)));
            Hand(block);
        }
        End(endTag);
    }

    void End(int tag) {
        Request_FileExchange_Data end(tag);
        Hand(end);
    }

    // A whole file as a sender without resume sends it: the announcement, and the data unless
    // the receiver's reply refuses them.
    void Deliver(const char* name, const std::string& bytes, const SYSTEMTIME& modified, bool withFolders = false) {
        Request_FileExchange_File announcement = Announcement(name, bytes, modified, withFolders);
        Hand(announcement);
        if (announcement.IsReplyWanted() && peer.lastReply.GetKind() != 2) return;
        Blocks(bytes);
    }

    TestFolder root;
    CString box;
    Xfr_GeneralParameters settings;
    Sent_Requests peer;
    std::unique_ptr<Xfr_File_Receiver> receiver;
};

}  // namespace kv_test
