// Xfr_File_Receiver: the receiving side of a file transfer, as the requests on the file
// channel drive it: for each announced file it decides where the file goes and whether to
// take it, replies when the sender asked for a reply, writes the data blocks, closes the file
// at its end block and confirms it, and ends its side on the sender's final status, its own
// user's cancel, an error or a lost link. The delivery task that receives (with its progress
// display and log) is built on it; it does not read the channel itself.
//
// Decisions on an announcement (kind 1), after the name passed the checks of
// Xfr_RelativeReceiveName and Xfr_ResolveReceivePath (else 9, the file skipped):
//   no file of the local name: 4 when a partial file of the name (Xfr_PartialPathOf) passes
//     the resume test below, which is then continued; else 2, the file is received;
//   a file no larger than the announced one, with the announced modification time, whose
//     first bytes pass the announcement's resume check: 4 (a reply then carries the check of
//     the whole local copy; without a reply the copy is identical and nothing is written);
//   any other existing file: the settings' rule: overwrite (0, 2), refuse (1: 11), refuse
//     unless newer (3: 12), or one of the renamings 4 to 7 (2). An unknown rule renames the
//     existing file (4), which loses nothing.
// Without a reply, the data blocks of a file that is not received are dropped and its end
// block is confirmed with the decision.
//
// A 5 ("you canceled") the sender reports for a file is recorded as 6 ("they canceled"): the
// receiving user did not cancel it.
//
// Errors end the receiving side, closing an open file with the error's status and telling the
// sender (phase 3) unless the status is 6 or 7: 7 for a failed channel, 8 for a failed file,
// 13 for a virus (its name is the detail), 10 for anything else the sender sent that cannot be
// received (a compression type other than 0 and 1, an announcement while a file is open, a
// resume that was not offered). The failure is then passed on to the caller (the channel's
// reading loop logs it).
//
// Threads: the request handlers run on the channel's reading thread; Cancel, ConnectionLost
// and the queries may come from any thread. One lock guards everything below.
#pragma once

#include <memory>
#include <vector>

#include "classes/base/osc_sync.h"
#include "classes/base/gfc_uint64.h"
#include "classes/transport/transfer/request_fileexchange.h"
#include "classes/win32/transport/transfer/xfr_received_file.h"
#include "classes/transport/transfer/xfr_general_parameters.h"
#include "classes/transport/transfer/xfr_status.h"

class Ftr_PushFilter;
class Request_FileExchange_File;

class Xfr_File_Receiver : public Deploy_FileExchange_Interface {
public:
    // What became of one announced file.
    struct File_Result {
        CString announcedName;
        CString localPath;  // where the file is now; empty when nothing is kept
        int status = 0;
        CString detail;
        bool written = false;  // received data were written to disk for it
    };

    // Replies and status reports go to the peer. The settings' receive folder must not be
    // empty (Exc_Bad_Parameter).
    Xfr_File_Receiver(const Xfr_GeneralParameters& settings, Deploy_Link_Channel_Interface& peer);
    // A file still open closes as interrupted (7).
    ~Xfr_File_Receiver() override;

    void OnFile(const Request_FileExchange_File& request) override;
    // Phases 1 and 2 give the totals; phase 3 ends the side with the sender's status (unless
    // it ended already) and answers with this side's phase 3.
    void OnStatus(const Request_FileExchange_Status& request) override;
    void OnData(const Request_FileExchange_Data& request) override;
    // Throws Exc_Bad_Data: a receiver takes no confirmation.
    void OnConfirmation(const Request_FileExchange_Confirmation& request) override;

    // The figures of a progress display: the file in hand (its path here, empty between
    // files) and the six amounts of FileExchange_Display_Base::SetProgress. The last file
    // keeps its figures until the next one begins (a display then shows it finished); earlier
    // files count what was written of them as moved, what a resume or an identical copy here
    // spared as done without being moved.
    struct Progress {
        CString localPath;
        Gfc_uInt64 fileMoved, fileSkipped, fileSize, earlierMoved, earlierSkipped, batchSize;
    };
    Progress GetProgress() const;

    // The user cancelled: an open file closes with 5 and the sender hears phase 3 with 5.
    void Cancel();
    // The link is gone: an open file closes with 7; nothing is sent.
    void ConnectionLost();

    // The stage that scans received data when the settings arm the virus filter (not owned;
    // it must outlive the transfer). With the filter armed and no stage, files are not
    // received (10).
    void SetVirusStage(Ftr_PushFilter* stage);

    bool HasEnded() const;
    // The status the side ended with (meaningful once it has ended).
    int GetFinalStatus() const;
    // The totals of the sender's latest phase 1 or 2.
    void GetTotals(int& fileCount, Gfc_uInt64& totalBytes) const;
    std::vector<File_Result> GetResults() const;

private:
    enum class State {
        Idle,            // between files
        AwaitingResume,  // replied 4; the sender re-announces the file
        Receiving,       // a file is open
        Dropping,        // the blocks of a file that is not received are dropped
        Ended,
    };
    struct Decision {
        int kind = 0;
        CString relative;
        CString path;
        Xfr_Received_File::Placement placement = Xfr_Received_File::Placement::Replace;
        WORD check = 0;
        Gfc_uInt64 length;
        CString heldCopy;  // 4: the copy resumed (the file of the name or its partial file)
    };
    // Decision 4 with the copy's length and check when the copy may be resumed for the
    // announcement; false otherwise.
    bool Resumable(const CString& copy, const Request_FileExchange_File& request, Decision& decision) const
        OSC_REQUIRES(m_lock);

    // Runs the work under the lock; a failure ends the side (and is passed on).
    template <class Work> void Handle(Work work);
    void Announced(const Request_FileExchange_File& request) OSC_REQUIRES(m_lock);
    void Reannounced(const Request_FileExchange_File& request) OSC_REQUIRES(m_lock);
    Decision Decide(const Request_FileExchange_File& request) const OSC_REQUIRES(m_lock);
    Decision ByRule(Decision decision, const Fil_File_Status& held, const Fil_File_Status& announced) const
        OSC_REQUIRES(m_lock);
    // offset < 0: a new file; otherwise the local copy continues at offset.
    void StartFile(const Decision& where, const Request_FileExchange_File& request, long long offset)
        OSC_REQUIRES(m_lock);
    void FinishFile(int status) OSC_REQUIRES(m_lock);
    void Drop(int outcome) OSC_REQUIRES(m_lock);
    // The file in hand ends: its amounts stay the last file's.
    void CountFileEnded() OSC_REQUIRES(m_lock);
    // A file of the size begins: the last file's amounts join the earlier files'.
    void CountNextFile(const Gfc_uInt64& size) OSC_REQUIRES(m_lock);
    // A file of the size is here whole already: done without being moved.
    void CountWholeHeld(const Gfc_uInt64& size) OSC_REQUIRES(m_lock);
    void Record(const CString& name, const CString& localPath, int status, const CString& detail, bool written)
        OSC_REQUIRES(m_lock);
    // Ends the side once: closes an open file (recorded with fileStatus, when not -1, else
    // with status), and tells the sender when announce is set (never for 6 or 7).
    void EndSide(int status, const CString& detail, bool announce, int fileStatus = -1) OSC_REQUIRES(m_lock);
    void SendQuietly(const Request_Base& request) OSC_REQUIRES(m_lock);

    mutable Osc_CriticalSection m_lock;
    const Xfr_GeneralParameters m_settings;
    const CString m_folder;
    Deploy_Link_Channel_Interface& m_peer;
    Ftr_PushFilter* m_virusStage OSC_GUARDED_BY(m_lock) = nullptr;
    State m_state OSC_GUARDED_BY(m_lock) = State::Idle;
    int m_finalStatus OSC_GUARDED_BY(m_lock) = Xfr_Status::Receiving;
    int m_fileCount OSC_GUARDED_BY(m_lock) = 0;
    Gfc_uInt64 m_totalBytes OSC_GUARDED_BY(m_lock);
    // The file in hand: its announced name, and what the side holds for it.
    CString m_announcedName OSC_GUARDED_BY(m_lock);
    std::unique_ptr<Xfr_Received_File> m_file OSC_GUARDED_BY(m_lock);  // Receiving
    Decision m_resume OSC_GUARDED_BY(m_lock);                          // AwaitingResume
    int m_dropOutcome OSC_GUARDED_BY(m_lock) = 0;                      // Dropping
    std::vector<File_Result> m_results OSC_GUARDED_BY(m_lock);
    unsigned long long m_earlierMoved OSC_GUARDED_BY(m_lock) = 0;
    unsigned long long m_earlierSkipped OSC_GUARDED_BY(m_lock) = 0;
    unsigned long long m_lastMoved OSC_GUARDED_BY(m_lock) = 0;
    unsigned long long m_lastSkipped OSC_GUARDED_BY(m_lock) = 0;
    Gfc_uInt64 m_fileSize OSC_GUARDED_BY(m_lock);  // the announced size of the last file
};
