/*
 * Turns the sender's requests into calls on m_receiver and follows up what each one changed. The
 * request handlers go through Handle, which calls AfterHandling whether the receiver returned or
 * threw a CException; AfterHandling logs newly finished files and ends the task once the receiver
 * has ended. A cancel and a closed channel lead to AfterHandling too. m_lock guards the log
 * position, the file index and the virus filter, since a cancel can come from another thread.
 */
#include "fileexchange/deploy_filercv.h"

#include <vector>

#include "classes/base/exc_base.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/transport/transfer/xfr_status.h"
#include "classes/win32/transport/datapath/ftr_virus_filter.h"
#include "classes/win32/transport/transfer/xfr_file_receiver.h"
#include "classes/win32/tasks/req_event.h"
#include "fileexchange/fileexchange_unscanned_notice.h"
#include "fileexchange/fileexchange_virus_cache.h"

Deploy_FileRcv::Deploy_FileRcv(const CString& channelName, FileExchange_Display_Base* display,
                               const Aps_Xfer_Settings& settings)
    : Deploy_FileExchange(channelName, display, settings) {
    SetRunState(Xfr_Status::Receiving);
    // The task answers through its own queue: the task thread writes what the reading
    // thread's receiver says.
    m_receiver.reset(new Xfr_File_Receiver(settings, *this));
}

Deploy_FileRcv::~Deploy_FileRcv() {
    Close();
    // A file still open ends here, its stages with it, before its virus filter goes back.
    m_receiver.reset();
    Osc_Lock hold(m_lock);
    FileExchange_ReleaseVirusFilter(m_virusFilter);
    m_virusFilter = nullptr;
}

// If the receiving side has not ended by now, the filter stays with the task and the destructor
// gives it back. The pointer is cleared on release so that the two never return the same filter
// twice.
int Deploy_FileRcv::ExitInstance() {
    // The filter goes back to the cache for the next task only once the receiving side has
    // ended: until then a file's stages may still scan with it.
    if (m_receiver->HasEnded()) {
        Osc_Lock hold(m_lock);
        FileExchange_ReleaseVirusFilter(m_virusFilter);
        m_virusFilter = nullptr;
    }
    return Deploy_FileExchange::ExitInstance();
}

template <class Work> void Deploy_FileRcv::Handle(Work work) {
    try {
        work();
    } catch (CException*) {
        // Files that the failed request ended are logged before the exception goes on. The bare
        // throw passes on the same object, so it must not be deleted here.
        AfterHandling();
        throw;
    }
    AfterHandling();
}

void Deploy_FileRcv::AfterHandling() {
    const std::vector<Xfr_File_Receiver::File_Result> results = m_receiver->GetResults();
    {
        Osc_Lock hold(m_lock);
        // m_logged is the index of the first result not yet logged: with 3 results and m_logged at
        // 2, only index 2 is logged and m_logged becomes 3. A thread that comes with an older,
        // shorter copy of the list finds nothing to do, so no result is logged twice.
        for (; m_logged < results.size(); ++m_logged) {
            const Xfr_File_Receiver::File_Result& result = results[m_logged];
            // Only a file both written and complete gets the not-scanned mark, which replaces its
            // own detail in the log.
            const bool unscanned = m_unscanned && result.written && result.status == Xfr_Status::Complete;
            LogFile(kReceived, result.localPath.IsEmpty() ? result.announcedName : result.localPath, result.status,
                    unscanned ? CString(Req_File_Exchange_Event::kNotScanned) : result.detail);
        }
    }
    if (m_receiver->HasEnded()) {
        SetRunState(m_receiver->GetFinalStatus());
        EndTask();
    }
}

void Deploy_FileRcv::ShowDisplayOnce() {
    if (!m_displayShown.exchange(true)) ShowDisplay(true);
}

void Deploy_FileRcv::ShowFigures(bool atOnce, bool withLocalName) {
    const Xfr_File_Receiver::Progress progress = m_receiver->GetProgress();
    if (withLocalName && !progress.localPath.IsEmpty()) SetLocalName(progress.localPath);
    SetProgress(atOnce, progress.fileMoved, progress.fileSkipped, progress.fileSize, progress.earlierMoved,
                progress.earlierSkipped, progress.batchSize);
}

void Deploy_FileRcv::TakeVirusFilter() {
    if (!GetTransferSettings().m_virusFilter) return;
    CString problem;
    bool unscanned = false;
    {
        Osc_Lock hold(m_lock);
        if (m_virusFilter) return;
        m_virusFilter = FileExchange_GetVirusFilter(&problem);
        // An unloaded filter passes the data on unscanned: the files still arrive.
        m_receiver->SetVirusStage(m_virusFilter);
        unscanned = m_unscanned = m_virusFilter->GetLoadResult() != 1;
    }
    SetFlag1(!unscanned);
    if (!unscanned) return;
    // The exchange returns the old mark, so of several tasks sharing one call's marks only the
    // first goes on to tell.
    if (m_callMarks && m_callMarks->toldUnscanned.exchange(true)) return;
    if (FileExchange_Unscanned_Teller tell = FileExchange_GetUnscannedTeller())
        tell(GetTransferSettings().getName(), FileExchange_UnscannedText(GetTransferSettings().getName(), problem));
}

void Deploy_FileRcv::OnFile(const Request_FileExchange_File& request) {
    ShowDisplayOnce();
    // The display's cancel is polled, here and in OnData, so it takes effect when the next such
    // request arrives.
    if (IsCancelled()) Cancel();
    TakeVirusFilter();
    unsigned index = 0;
    {
        Osc_Lock hold(m_lock);
        // Kind 1 alone moves the index on: the first such request shows as file 1, and other kinds
        // keep the current number.
        if (request.GetKind() == 1) ++m_fileIndex;
        index = m_fileIndex;
    }
    int count = 0;
    Gfc_uInt64 total;
    m_receiver->GetTotals(count, total);
    if (request.GetKind() == 1) {
        SetFileCount(index, static_cast<unsigned>(count));
        SetFileName(request.GetFileStatus().m_fullName);
        // Clears the previous file's path; ShowFigures fills in the new one below, if the receiver
        // has one after handling the request.
        SetLocalName(CString());
    }
    SetCompressed(request.GetCompression() == 1);
    Handle([&] { m_receiver->OnFile(request); });
    ShowFigures(true, true);
}

void Deploy_FileRcv::OnStatus(const Request_FileExchange_Status& request) {
    ShowDisplayOnce();
    Handle([&] { m_receiver->OnStatus(request); });
    int count = 0;
    Gfc_uInt64 total;
    m_receiver->GetTotals(count, total);
    unsigned index = 0;
    {
        Osc_Lock hold(m_lock);
        index = m_fileIndex;
    }
    SetFileCount(index, static_cast<unsigned>(count));
    ShowFigures(true, false);
}

void Deploy_FileRcv::OnData(const Request_FileExchange_Data& request) {
    if (IsCancelled()) Cancel();
    Handle([&] { m_receiver->OnData(request); });
    // A file's end is shown at once; its blocks as the seconds pass.
    ShowFigures(!request.IsDataBlock(), false);
}

void Deploy_FileRcv::OnConfirmation(const Request_FileExchange_Confirmation& request) {
    Handle([&] { m_receiver->OnConfirmation(request); });
}

void Deploy_FileRcv::OnReceiverEnded() {
    m_receiver->ConnectionLost();
    AfterHandling();
    // Called outright because AfterHandling ends the task only if the receiver reports that it has
    // ended.
    EndTask();
}

void Deploy_FileRcv::Cancel() {
    m_receiver->Cancel();
    AfterHandling();
}
