// A small sender and receiver of the tests' own, which run transfers over a link channel the
// way the delivery tasks will: each end is a request channel read by its own thread, whose
// file-exchange requests go to the transfer side in hand. Before each transfer the sending
// end tells the other what to receive with (its transfer settings) by a request of the tests'
// own (factory id 9101), which stands where the delivery task's start request will.
// No test framework in here: the transfer benchmark uses it too.
#pragma once

#include <afxmt.h>

#include <map>
#include <memory>
#include <vector>

#include "classes/transport/link/request_channel.h"
#include "classes/transport/transfer/request_fileexchange.h"
#include "classes/win32/transport/transfer/xfr_file_receiver.h"
#include "classes/win32/transport/transfer/xfr_file_sender.h"
#include "classes/transport/transfer/xfr_general_parameters.h"

namespace kv_test {

// The link channel the files travel on.
constexpr char kFileChannel[] = "Files";

// Makes the receiving end start a new receiver with the settings. With hangUp set, the
// receiving end asks its owner to end the link when the first file is announced, and answers
// nothing.
class Test_Start_Receiving : public Request_Link_Channel {
public:
    static constexpr int Id = 9101;
    Test_Start_Receiving() = default;
    Test_Start_Receiving(const Xfr_GeneralParameters& settings, bool hangUp) : m_settings(settings), m_hangUp(hangUp) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override { return Id; }
    bool Run() override;

private:
    Xfr_GeneralParameters m_settings;
    bool m_hangUp = false;
};

class Test_Receiving_End : public Request_Channel, public Deploy_FileExchange_Interface {
public:
    void Start(const Xfr_GeneralParameters& settings, bool hangUp);
    void OnFile(const Request_FileExchange_File& request) override;
    void OnStatus(const Request_FileExchange_Status& request) override;
    void OnData(const Request_FileExchange_Data& request) override;
    void OnConfirmation(const Request_FileExchange_Confirmation& request) override;
    // The link went: the receiver in hand closes its file as interrupted.
    void ConnectionLost();
    // A transfer asked this end to hang up (see Test_Start_Receiving).
    bool HangUpAsked() const { return m_hangUpAsked; }
    // The file counts the receivers started so far took from the sender's latest totals.
    std::vector<int> FileCounts();

private:
    Xfr_File_Receiver* Current();

    CCriticalSection m_lock;  // guards the receiver in hand
    std::unique_ptr<Xfr_File_Receiver> m_receiver;
    std::vector<int> m_fileCounts;  // of the receivers before the one in hand
    bool m_hangUp = false;
    volatile bool m_hangUpAsked = false;
};

// One transfer as the sending end runs it.
struct Test_Transfer {
    Xfr_GeneralParameters sending;
    Xfr_GeneralParameters receiving;
    std::vector<Xfr_Send_Item> files;
    // Announced in place of the settings' compression, when not -1.
    int compression = -1;
    // Names announced in place of the full names of the files at these paths.
    std::map<CString, CString> announceAs;
    // The user cancels once this many blocks were sent, when not -1.
    int cancelAfterBlocks = -1;
    // The list reports AddedFiles more files once this many blocks were sent, when not -1.
    static constexpr int AddedFiles = 10;
    int moreFilesAfterBlocks = -1;
    bool receiverHangsUp = false;
};

// The progress the sender reported for one file's data: where they started, the last
// position, the file's size, and whether every position lay between the start and the size,
// none before the one reported ahead of it.
struct Test_File_Progress {
    unsigned long long start = 0;
    unsigned long long last = 0;
    unsigned long long size = 0;
    bool inOrder = true;
};

struct Test_Transfer_Outcome {
    int state = 0;
    int receiverState = 0;
    std::vector<Xfr_File_Sender::File_Result> files;
    std::vector<Test_File_Progress> progress;  // one for each file whose data began
    DWORD milliseconds = 0;
};

class Test_Sending_End : public Request_Channel, public Deploy_FileExchange_Interface {
public:
    Test_Transfer_Outcome Run(const Test_Transfer& transfer);
    void OnFile(const Request_FileExchange_File& request) override;
    void OnStatus(const Request_FileExchange_Status& request) override;
    void OnData(const Request_FileExchange_Data& request) override;
    void OnConfirmation(const Request_FileExchange_Confirmation& request) override;

private:
    Xfr_File_Sender* Current();

    CCriticalSection m_lock;  // guards the sender in hand
    std::shared_ptr<Xfr_File_Sender> m_sender;
};

}  // namespace kv_test
