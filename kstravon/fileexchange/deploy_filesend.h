// Deploy_FileSend: the sending half of a file exchange. One task sends one batch: it takes
// the files from its source, announces each on its channel, sends the data (compressed when
// the entry's settings say so, from where the receiver's copy ends when it resumes), waits for
// the receiver's confirmation, reports each file's code to the source and logs it, and ends
// with the closing status exchange. A file that cannot be read ends with 8 and the next one
// goes; a lost link ends the batch with 7; a cancel here ends it with 5, the receiver's with 6.
//
// The batch runs on the task's own thread; the receiver's answers arrive on the channel's
// reading thread and reach the batch through the sender's stored answers.
#pragma once

#include <afx.h>

#include <memory>

#include "fileexchange/deploy_fileexchange.h"
#include "fileexchange/filesend_source.h"

class Deploy_FileSend : public Deploy_FileExchange {
public:
    // The source is not owned and must outlive the task (it hears BatchEnded last).
    Deploy_FileSend(FileSend_Source* source, const CString& channelName, FileExchange_Display_Base* display,
                    const Aps_Xfer_Settings& settings);
    ~Deploy_FileSend() override;

    // The receiver's answers (the channel's reading thread).
    void OnFile(const Request_FileExchange_File& request) override;
    void OnStatus(const Request_FileExchange_Status& request) override;
    // Throws Exc_Bad_Data: a sender takes no data.
    void OnData(const Request_FileExchange_Data& request) override;
    void OnConfirmation(const Request_FileExchange_Confirmation& request) override;
    // The channel's reading ended: unless the receiver had finished, the link is gone (7).
    void OnReceiverEnded() override;

    // The user cancelled (any thread): the batch ends with 5 at the next block or wait.
    void Cancel();
    // Stops the batch as a cancel here does, then the task.
    void Stop() override;

protected:
    bool Process() override;
    const char* GetThreadName() const override { return "Deploy_FileSend"; }

private:
    class Sender;
    class Writer;
    class Batch;

    void RunBatch();

    FileSend_Source* m_source;
    std::unique_ptr<Writer> m_writer;
    std::unique_ptr<Sender> m_sender;
};
