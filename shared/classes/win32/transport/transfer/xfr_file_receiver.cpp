/*
 * Takes in the files a peer sends: an announcement is judged and perhaps answered, the blocks
 * after it are written or dropped, and the end block closes the file, records its outcome and
 * confirms it when the sender sent it whole. The state, guarded by m_lock, decides how each
 * request is taken. Announcements, data and status requests run through Handle, which turns a
 * failure into the end of this side and throws it on. Once the state is Ended it stays so, and
 * later announcements and blocks are ignored.
 */
#include "classes/win32/transport/transfer/xfr_file_receiver.h"

#include <algorithm>
#include <cmath>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/transfer/request_fileexchange_confirmation.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/transport/transfer/request_fileexchange_status.h"
#include "classes/files/fil_obj.h"
#include "classes/win32/files/fil_file.h"
#include "classes/win32/platform/osc_last_error.h"
#include "classes/win32/transport/transfer/xfr_file_check.h"
#include "classes/win32/transport/transfer/xfr_open_modes.h"
#include "classes/win32/transport/transfer/xfr_receive_path.h"
#include "classes/transport/transfer/xfr_received_name.h"

namespace {

using Placement = Xfr_Received_File::Placement;

const char kReceiverObject[] = "Deploy_FileRcv";

// The largest total a sender may announce (2^53 bytes: what a progress figure still shows
// exactly); more is taken as this much.
constexpr unsigned long long kLargestTotalBytes = 1ull << 53;


// Modification times travel to the second.
bool SameSecond(const COleDateTime& a, const COleDateTime& b) {
    // The times are floating-point days, so the same second can differ slightly by rounding; an
    // exact comparison could miss a match.
    return std::fabs((a - b).GetTotalSeconds()) < 0.5;
}

// The status with which a failure ends the receiving side.
int StatusOfFailure(CException* e, CString& detail) {
    // The detail is filled for a virus and otherwise left as it came. A failure of none of the
    // kinds tested here counts as ReceiverError.
    if (e->IsKindOf(RUNTIME_CLASS(Exc_Communication_Error))) return Xfr_Status::LostConnection;
    if (auto* virus = dynamic_cast<Exc_Virus_Found*>(e)) {
        detail = virus->GetVirusName();
        return Xfr_Status::VirusDetected;
    }
    if (e->IsKindOf(RUNTIME_CLASS(Exc_File_Error)) || e->IsKindOf(RUNTIME_CLASS(CFileException)) ||
        e->IsKindOf(RUNTIME_CLASS(Exc_Bad_System_Call)))
        return Xfr_Status::FileError;
    return Xfr_Status::ReceiverError;
}

}  // namespace

Xfr_File_Receiver::Xfr_File_Receiver(const Xfr_GeneralParameters& settings, Deploy_Link_Channel_Interface& peer)
    : m_settings(settings), m_folder(Xfr_FullReceiveFolder(settings.m_receiveFolder)), m_peer(peer) {}

Xfr_File_Receiver::~Xfr_File_Receiver() = default;

// Runs the work under the lock. A request to stop the thread passes through without ending the
// side; any other CException ends it first, which closes the open file and tells the peer unless
// the connection is what failed. The exception is thrown on, not deleted, so it still belongs to
// the caller.
template <class Work> void Xfr_File_Receiver::Handle(Work work) {
    Osc_Lock hold(m_lock);
    try {
        work();
    } catch (CException* e) {
        if (!e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) {
            CString detail;
            const int status = StatusOfFailure(e, detail);
            EndSide(status, detail, true);
        }
        throw;
    }
}

void Xfr_File_Receiver::OnFile(const Request_FileExchange_File& request) {
    Handle([&]() OSC_REQUIRES(m_lock) {
        // An announcement may still arrive after a cancel or a failure here; it is ignored without
        // an error.
        if (m_state == State::Ended) return;
        if (m_state == State::Receiving)
            EXC_THROW(new Exc_Bad_Data(kReceiverObject, "Request_FX_File received while old file is still open"));
        if (request.GetCompression() != 0 && request.GetCompression() != 1)
            EXC_THROW(new Exc_Bad_Data(kReceiverObject, "Unrecognized compression type in incoming file"));
        // Kind 1 announces a file from its start; Resumed answers this side's resume reply.
        switch (request.GetKind()) {
        case 1:
            Announced(request);
            break;
        case Xfr_Status::Resumed:
            Reannounced(request);
            break;
        default:
            EXC_THROW(new Exc_Bad_Data(kReceiverObject, "Unknown kind of file announcement"));
        }
    });
}

// Judges the file, answers if the sender waits for a reply, then sets the state for what follows.
// Without a reply the sender's blocks come whatever was decided, so a file not taken needs the
// Dropping state to swallow them up to the end block.
void Xfr_File_Receiver::Announced(const Request_FileExchange_File& request) {
    if (m_state == State::AwaitingResume && request.GetFileStatus().m_fullName != m_announcedName)
        // Only the file the resume reply was about may follow it; the copy here stays as it is.
        EXC_THROW(new Exc_Bad_Data(kReceiverObject, "Another file announced while a resume reply is pending"));
    m_announcedName = request.GetFileStatus().m_fullName;
    if (m_state == State::AwaitingResume) {
        // The sender found that this side's copy differs from its file after all: the whole
        // file follows and replaces the copy.
        Decision whole = m_resume;
        whole.placement = Placement::Replace;
        StartFile(whole, request, -1);
        return;
    }
    const Decision decision = Decide(request);
    if (request.IsReplyWanted()) {
        // The reply leaves before the file is opened. If StartFile then fails, the sender learns
        // of it through the Stop status that Handle sends, not through this reply.
        Request_FileExchange_File reply(request.GetFileStatus(), false, request.IsWithFolders(),
                                        request.GetCompression());
        reply.SetKind(decision.kind);
        // The check and length describe the whole copy held here: for 1000 bytes held of a file of
        // 5000, the reply carries 1000 and the check of those 1000 bytes.
        if (decision.kind == Xfr_Status::Resumed) reply.SetResumeFields(decision.check, decision.length);
        m_peer.SendRequest(reply);
    }
    switch (decision.kind) {
    case Xfr_Status::Receiving:
        StartFile(decision, request, -1);
        break;
    case Xfr_Status::Resumed:
        if (request.IsReplyWanted()) {
            // Kept until the sender's next announcement, which needs the path, the held copy, its
            // length and its check.
            m_resume = decision;
            m_state = State::AwaitingResume;
        } else {
            // The small file is here already, identical: its blocks are not written again.
            CountWholeHeld(request.GetFileStatus().m_size);
            Drop(Xfr_Status::Complete);
        }
        break;
    default:
        if (request.IsReplyWanted()) {
            // The sender sends nothing more for it.
            Record(m_announcedName, CString(), decision.kind, CString(), false);
            m_state = State::Idle;
        } else {
            Drop(decision.kind);
        }
        break;
    }
}

// Takes the sender's answer to a resume reply. With 1000 of 5000 bytes held, offset 1000 continues
// the copy; offset 0 says nothing is left to send; any other offset is refused, as the blocks
// would not join the copy's end.
void Xfr_File_Receiver::Reannounced(const Request_FileExchange_File& request) {
    if (m_state != State::AwaitingResume)
        EXC_THROW(new Exc_Bad_Data(kReceiverObject, "Resumed file announced without a resume reply"));
    if (request.GetFileStatus().m_fullName != m_announcedName)
        EXC_THROW(new Exc_Bad_Data(kReceiverObject, "Another file resumed than the one the reply was about"));
    const Gfc_uInt64 offset = request.GetResumeOffset();
    if (offset == 0) {
        // The copy here is the whole file; a partial file that is takes the file's name.
        CountWholeHeld(request.GetFileStatus().m_size);
        // Without a replace flag the move fails if the name has been taken since Decide looked,
        // and that failure is thrown rather than the other file overwritten.
        if (m_resume.heldCopy != m_resume.path && !MoveFileExA(m_resume.heldCopy, m_resume.path, 0))
            OSC_THROW_LAST_ERROR();
        Record(m_announcedName, m_resume.path, Xfr_Status::Complete, CString(), false);
        m_state = State::Idle;
        return;
    }
    if (offset != m_resume.length)
        EXC_THROW(new Exc_Bad_Data(kReceiverObject, "Resumed file announced at another offset than the reply's"));
    // The copy to continue may itself lie at the final path, so the file there is replaced, not
    // renamed.
    Decision where = m_resume;
    where.placement = Placement::Replace;
    StartFile(where, request, static_cast<long long>(offset.GetValue()));
}

// Settles what to do with a file without changing this object's state. The order matters: first
// the name and path must be acceptable, then a matching copy is resumed, and only then does the
// rule for existing files apply. So even under Refuse, an interrupted copy at the final path is
// resumed and not reported as AlreadyExists.
Xfr_File_Receiver::Decision Xfr_File_Receiver::Decide(const Request_FileExchange_File& request) const {
    Decision decision;
    const Fil_File_Status& announced = request.GetFileStatus();
    // Folders are kept only if both the announcement and this side's settings ask for them.
    const bool keepFolders = request.IsWithFolders() && m_settings.m_duplicateFolders;
    if (!Xfr_RelativeReceiveName(announced.m_fullName, keepFolders, decision.relative)) {
        decision.kind = Xfr_Status::SenderError;
        return decision;
    }
    switch (Xfr_ResolveReceivePath(m_folder, decision.relative, decision.path)) {
    case Xfr_Receive_Path::Usable:
        break;
    case Xfr_Receive_Path::Refused:
        decision.kind = Xfr_Status::SenderError;
        return decision;
    case Xfr_Receive_Path::NotAFolder:
        decision.kind = Xfr_Status::FileError;
        return decision;
    }
    Fil_File_Status held;
    if (!Fil_File::GetStatus(decision.path, held)) {
        // What an interrupted transfer kept of the file goes on from where it ended.
        if (Resumable(Xfr_PartialPathOf(decision.path), request, decision)) return decision;
        decision.kind = Xfr_Status::Receiving;
        return decision;
    }
    if (Resumable(decision.path, request, decision)) return decision;
    return ByRule(decision, held, announced);
}

// Tells whether the copy can be continued. The decision is changed only when the answer is yes, so
// after a no the caller can go on with it. A copy that passes the first tests but cannot be opened
// throws, which ends the side.
bool Xfr_File_Receiver::Resumable(const CString& copy, const Request_FileExchange_File& request,
                                  Decision& decision) const {
    const Fil_File_Status& announced = request.GetFileStatus();
    Fil_File_Status held;
    if (copy.GetLength() >= Fil_MaxPathLength || !Fil_File::GetStatus(copy, held)) return false;
    // Only a plain file of its own is resumed: one with other links, or that is a link, would
    // make the peer's data land elsewhere or disclose what it points to.
    if (held.m_size > announced.m_size || !SameSecond(held.m_modified, announced.m_modified) ||
        !Xfr_IsPlainFile(copy))
        return false;
    Fil_File local;
    Exc_File_Error failure;
    if (!local.Open(copy, Xfr_Open_For_Reading, &failure)) EXC_THROW(new Exc_File_Error(failure));
    // Two checks are made. If the sender announced a check of its first 4096 bytes and 10000 are
    // held here, those 4096 are compared first; then the check of all 10000 is made for the reply,
    // so that the sender can compare its own file that far.
    if (!request.VerifyResume(local)) return false;
    decision.kind = Xfr_Status::Resumed;
    decision.length = local.GetLength64();
    decision.check = Xfr_FileCheck(local, decision.length);
    decision.heldCopy = copy;
    return true;
}

// Applies the user's rule to a file that exists and cannot be resumed. The placement matters only
// while the kind stays Receiving; with any other kind no file is started.
Xfr_File_Receiver::Decision Xfr_File_Receiver::ByRule(Decision decision, const Fil_File_Status& held,
                                                      const Fil_File_Status& announced) const {
    decision.kind = Xfr_Status::Receiving;
    switch (m_settings.m_existingFile) {
    case Xfr_GeneralParameters::Overwrite:
    case Xfr_GeneralParameters::OverwriteToo:
        decision.placement = Placement::Replace;
        break;
    case Xfr_GeneralParameters::Refuse:
        decision.kind = Xfr_Status::AlreadyExists;
        break;
    case Xfr_GeneralParameters::RefuseUnlessNewer:
        // A file of the same second is not newer: held 12:00:00 and announced 12:00:00 gives
        // NotNewer, while announced 12:00:05 replaces the held one.
        if (SameSecond(held.m_modified, announced.m_modified) || held.m_modified > announced.m_modified)
            decision.kind = Xfr_Status::NotNewer;
        decision.placement = Placement::Replace;
        break;
    case Xfr_GeneralParameters::RenameExistingDated:
        decision.placement = Placement::MoveExistingDated;
        break;
    case Xfr_GeneralParameters::RenameReceived:
        decision.placement = Placement::StoreAside;
        break;
    case Xfr_GeneralParameters::RenameReceivedDated:
        decision.placement = Placement::StoreAsideDated;
        break;
    // A setting that matches no case keeps both files: the existing one is moved aside.
    default:
        decision.placement = Placement::MoveExistingAside;
        break;
    }
    // A renamed name is checked as the announced one was: it must fit the longest path.
    if (decision.kind == Xfr_Status::Receiving && !Xfr_RenamedNameFits(decision.path, decision.placement))
        decision.kind = Xfr_Status::SenderError;
    return decision;
}

// Opens the file and readies it for blocks. A negative offset makes a new file; otherwise the held
// copy is continued from there, with the check found for it.
void Xfr_File_Receiver::StartFile(const Decision& where, const Request_FileExchange_File& request, long long offset) {
    Ftr_PushFilter* virusStage = nullptr;
    if (m_settings.m_virusFilter) {
        // Tested before anything is counted or created, so a file that could not be scanned leaves
        // nothing behind.
        if (!m_virusStage)
            EXC_THROW(new Exc_Invalid_State("Xfr_File_Receiver", "The virus filter is armed but none is loaded"));
        virusStage = m_virusStage;
    }
    CountNextFile(request.GetFileStatus().m_size);
    // The object and the state are set before the file is created or continued: if that throws,
    // EndSide finds m_file, abandons it and records the result.
    m_file.reset(new Xfr_Received_File(where.path, where.placement, request.GetFileStatus().m_modified, m_settings,
                                       request.GetFileStatus().m_size));
    m_state = State::Receiving;
    if (offset < 0) {
        Xfr_CreateReceiveFolders(m_folder, where.relative);
        m_file->Create();
    } else {
        m_file->Continue(where.heldCopy, static_cast<unsigned long long>(offset), where.check);
    }
    m_file->BuildChain(request.GetCompression() == 1, virusStage);
}

// The outcome is kept for the end block, when OnData records and confirms it.
void Xfr_File_Receiver::Drop(int outcome) {
    m_dropOutcome = outcome;
    m_state = State::Dropping;
}

void Xfr_File_Receiver::OnData(const Request_FileExchange_Data& request) {
    Handle([&]() OSC_REQUIRES(m_lock) {
        if (m_state == State::Receiving) {
            // A request that is no data block ends the file, and its tag is the sender's status.
            if (request.IsDataBlock())
                m_file->Write(request);
            else
                FinishFile(Xfr_Status::FromOtherSide(request.GetTag()));
        } else if (m_state == State::Dropping && !request.IsDataBlock()) {
            // The reason for dropping counts only if the sender finished normally. A file dropped
            // as AlreadyExists is recorded and confirmed as that after a Complete tag; after
            // another tag the sender's status is recorded instead and no confirmation is sent.
            const int outcome = request.GetTag() == Xfr_Status::Complete ? m_dropOutcome
                                                                          : Xfr_Status::FromOtherSide(request.GetTag());
            Record(m_announcedName, CString(), outcome, CString(), false);
            m_state = State::Idle;
            if (request.GetTag() == Xfr_Status::Complete)
                m_peer.SendRequest(Request_FileExchange_Confirmation(m_dropOutcome, CString()));
        }
        // Anything else: a block of a file that is not open here, dropped.
    });
}

// If Close throws, m_file is still set, so Handle abandons and records the file. The figures are
// read from m_file and must be taken before the reset. The result is recorded before the
// confirmation is sent, so it remains if sending fails.
void Xfr_File_Receiver::FinishFile(int status) {
    const Xfr_Received_File::Closed closed = m_file->Close(status);
    CountFileEnded();
    m_file.reset();
    m_state = State::Idle;
    Record(m_announcedName, closed.path, closed.status, CString(), true);
    // The sender waits for this side's outcome of a file it sent whole; one that came short is
    // confirmed as what it is.
    if (status == Xfr_Status::Complete)
        m_peer.SendRequest(Request_FileExchange_Confirmation(closed.status, CString()));
}

// The written count includes the bytes resumed over. A file continued at 1000 that ends at 5000
// gives 1000 skipped and 4000 moved.
void Xfr_File_Receiver::CountFileEnded() {
    if (!m_file) return;
    m_lastSkipped = m_file->GetStartOffset();
    m_lastMoved = m_file->GetWritten() - m_lastSkipped;
}

// Adds the last file's figures to the earlier ones and clears them. This waits until the next file
// begins, so that a finished file still shows as the current one until then.
void Xfr_File_Receiver::CountNextFile(const Gfc_uInt64& size) {
    m_earlierMoved += m_lastMoved;
    m_earlierSkipped += m_lastSkipped;
    m_lastMoved = m_lastSkipped = 0;
    m_fileSize = size;
}

// Nothing travels for a file already here whole: its full size counts as skipped and 0 as moved.
void Xfr_File_Receiver::CountWholeHeld(const Gfc_uInt64& size) {
    CountNextFile(size);
    m_lastSkipped = size.GetValue();
}

// While a file is open its figures come from the file itself. The last figures were cleared when
// it began and are filled only when it ends, so no byte counts twice.
Xfr_File_Receiver::Progress Xfr_File_Receiver::GetProgress() const {
    Osc_Lock hold(m_lock);
    Progress progress;
    unsigned long long moved = m_lastMoved, skipped = m_lastSkipped;
    if (m_file) {
        progress.localPath = m_file->GetFinalPath();
        skipped = m_file->GetStartOffset();
        moved = m_file->GetWritten() - skipped;
    }
    progress.fileMoved = moved;
    progress.fileSkipped = skipped;
    progress.fileSize = m_fileSize;
    progress.earlierMoved = m_earlierMoved;
    progress.earlierSkipped = m_earlierSkipped;
    progress.batchSize = m_totalBytes;
    return progress;
}

void Xfr_File_Receiver::OnStatus(const Request_FileExchange_Status& request) {
    Handle([&]() OSC_REQUIRES(m_lock) {
        switch (request.GetPhase()) {
        case Request_FileExchange_Status::Start:
        case Request_FileExchange_Status::NewTotals:
            // Only for the progress shown: bounded, never refused.
            m_fileCount = std::max(0, request.GetFileCount());
            m_totalBytes = request.GetTotalBytes().GetValue() > kLargestTotalBytes ? Gfc_uInt64(kLargestTotalBytes)
                                                                                    : request.GetTotalBytes();
            break;
        case Request_FileExchange_Status::Stop:
            // The sender's own cancel is this side's "they canceled" for the file it ends;
            // the side's state keeps the sender's code, which decides the answer.
            EndSide(request.GetStatus(), CString(), false, Xfr_Status::FromOtherSide(request.GetStatus()));
            // The side's kept status decides, not the request's: if this side had ended earlier,
            // EndSide changed nothing and the earlier status is answered.
            if (m_finalStatus != Xfr_Status::TheyCanceled && m_finalStatus != Xfr_Status::LostConnection)
                m_peer.SendRequest(Request_FileExchange_Status(Request_FileExchange_Status::Stop, m_finalStatus, 0, 0));
            break;
        default:
            EXC_THROW(new Exc_Bad_Data(kReceiverObject, "Request_FX_Status received with an unknown phase"));
        }
    });
}

void Xfr_File_Receiver::OnConfirmation(const Request_FileExchange_Confirmation&) {
    EXC_THROW(new Exc_Bad_Data(kReceiverObject, "Request_FileExchange_Confirmation received by receiver"));
}

// Waits for a request being handled to finish, as both hold the lock. Does nothing once the side
// has ended.
void Xfr_File_Receiver::Cancel() {
    Osc_Lock hold(m_lock);
    EndSide(Xfr_Status::YouCanceled, CString(), true);
}

void Xfr_File_Receiver::ConnectionLost() {
    Osc_Lock hold(m_lock);
    // Nothing is announced, since there is no connection left to carry it.
    EndSide(Xfr_Status::LostConnection, CString(), false);
}

// The first ending wins; later calls change nothing. A negative fileStatus gives the open file the
// side's own status. The caller holds the lock.
void Xfr_File_Receiver::EndSide(int status, const CString& detail, bool announce, int fileStatus) {
    if (m_state == State::Ended) return;
    if (fileStatus < 0) fileStatus = status;
    if (m_file) {
        // A file whose end block never came is not complete, whatever ended the transfer.
        if (fileStatus == Xfr_Status::Complete) fileStatus = Xfr_Status::SenderError;
        // Abandon returns where the file was left, which goes into its result. As in FinishFile,
        // the figures are taken before the reset.
        const CString where = m_file->Abandon(fileStatus);
        CountFileEnded();
        m_file.reset();
        Record(m_announcedName, where, fileStatus, detail, true);
    }
    // State and status are set before the peer is told, so they hold even if that send fails.
    m_state = State::Ended;
    m_finalStatus = status;
    if (announce && status != Xfr_Status::TheyCanceled && status != Xfr_Status::LostConnection)
        SendQuietly(Request_FileExchange_Status(Request_FileExchange_Status::Stop, status, 0, 0));
}

// EndSide may run inside Handle's catch block; a failure thrown from here would take the place of
// the one being thrown on.
void Xfr_File_Receiver::SendQuietly(const Request_Base& request) {
    try {
        m_peer.SendRequest(request);
    } catch (CException* e) {
        // The channel failed: the sender ends its waits when the link goes.
        e->Delete();
    }
}

// The written flag is true for files that were opened through m_file, finished or abandoned, and
// false for those refused, dropped or already held whole.
void Xfr_File_Receiver::Record(const CString& name, const CString& localPath, int status, const CString& detail,
                               bool written) {
    File_Result result;
    result.announcedName = name;
    result.localPath = localPath;
    result.status = status;
    result.detail = detail;
    result.written = written;
    m_results.push_back(result);
}

void Xfr_File_Receiver::SetVirusStage(Ftr_PushFilter* stage) {
    Osc_Lock hold(m_lock);
    // StartFile takes the stage when a file begins, so a change here acts from the next file on.
    // It must be set before the first file if the settings ask for the virus filter.
    m_virusStage = stage;
}

bool Xfr_File_Receiver::HasEnded() const {
    Osc_Lock hold(m_lock);
    return m_state == State::Ended;
}

int Xfr_File_Receiver::GetFinalStatus() const {
    Osc_Lock hold(m_lock);
    return m_finalStatus;
}

void Xfr_File_Receiver::GetTotals(int& fileCount, Gfc_uInt64& totalBytes) const {
    Osc_Lock hold(m_lock);
    // Both are read under one lock, so they come from the same status request.
    fileCount = m_fileCount;
    totalBytes = m_totalBytes;
}

std::vector<Xfr_File_Receiver::File_Result> Xfr_File_Receiver::GetResults() const {
    Osc_Lock hold(m_lock);
    // A copy is returned, so the caller can walk it while further results are recorded.
    return m_results;
}
