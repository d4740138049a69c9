// Deploy_FileRcv: the receiving half of a file exchange, opened by the sender's sync request
// on the channel it names. For each announced file it decides (through the class library's
// receiver: the received-name checks, the resume test, the existing-file rule) whether to
// take it, resume it or refuse it, stores the data through decompression, the virus filter
// (when the entry scans) and the file storage, keeps or deletes what an interrupted file left
// as the settings say, confirms each complete file and logs one deliveries-log event per
// file. It ends when the sender's closing status came and was answered, when its user
// cancels (5, which the sender sees as 6), or when its channel closes (7).
//
// Handlers run on the channel's reading thread; the task thread writes the answers.
#pragma once

#include <afx.h>

#include <atomic>
#include <memory>

#include "classes/base/osc_sync.h"
#include "fileexchange/deploy_fileexchange.h"
#include "syncchannel/deploy_sync.h"

class Ftr_Virus_Filter;
class Xfr_File_Receiver;

class Deploy_FileRcv : public Deploy_FileExchange {
public:
    Deploy_FileRcv(const CString& channelName, FileExchange_Display_Base* display, const Aps_Xfer_Settings& settings);
    ~Deploy_FileRcv() override;

    void OnFile(const Request_FileExchange_File& request) override;
    void OnStatus(const Request_FileExchange_Status& request) override;
    void OnData(const Request_FileExchange_Data& request) override;
    // Throws Exc_Bad_Data: a receiver takes no confirmation.
    void OnConfirmation(const Request_FileExchange_Confirmation& request) override;
    // The channel closed under the exchange: an open file ends as lost (7).
    void OnReceiverEnded() override;

    // The user cancelled (any thread): an open file ends with 5 and the sender is told.
    void Cancel();

    // The marks of the call the receive belongs to (before Launch): with scanning asked for
    // and no signatures loaded, the user is told once per call. Without marks, every such
    // receive tells.
    void SetCallMarks(std::shared_ptr<Deploy_Sync::Call_Marks> marks) { m_callMarks = std::move(marks); }

protected:
    // Hands a virus filter it took back to the process's cache.
    int ExitInstance() override;
    const char* GetThreadName() const override { return "Deploy_FileRcv"; }

private:
    // Runs the receiver's handler; whatever it did, logs the files it ended and, once its side
    // has ended, ends the task. A failure is passed on to the channel's reader.
    template <class Work> void Handle(Work work);
    void AfterHandling();
    // The progress window opens before the first file is announced, so that it shows every
    // file from its start; once only (a cancel hides it for good).
    void ShowDisplayOnce();
    // The receiver's figures to the display: the local path of a file just opened, and the
    // amounts (at once, or as each second of the exchange passes).
    void ShowFigures(bool atOnce, bool withLocalName);
    // Takes the virus filter the settings ask for, once; when its signatures did not load, the
    // files go unscanned: logged so, and the user told once per call.
    void TakeVirusFilter();

    std::unique_ptr<Xfr_File_Receiver> m_receiver;
    Osc_CriticalSection m_lock;  // the reading thread and a cancelling thread
    size_t m_logged OSC_GUARDED_BY(m_lock) = 0;
    Ftr_Virus_Filter* m_virusFilter OSC_GUARDED_BY(m_lock) = nullptr;
    unsigned m_fileIndex OSC_GUARDED_BY(m_lock) = 0;
    std::atomic<bool> m_displayShown{false};
    bool m_unscanned OSC_GUARDED_BY(m_lock) = false;
    std::shared_ptr<Deploy_Sync::Call_Marks> m_callMarks;
};
