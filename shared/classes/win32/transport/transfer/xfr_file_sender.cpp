/*
 * Sends a list of files over the file channel and keeps a result for each. Send runs the batch on
 * the caller's thread: it reports the totals, passes each item through announcement, optional
 * reply, data blocks and confirmation, then exchanges final statuses. The On... handlers only
 * store the receiver's answers under the lock and set an event, and WaitFor is where the sending
 * side picks them up. Cancel, Stop, a lost link and the receiver's own end are flags that
 * HaltStatus turns into one status, looked at between files, between blocks and during waits.
 */
#include "classes/win32/transport/transfer/xfr_file_sender.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/transport/datapath/ftr_block_filter.h"
#include "classes/transport/datapath/ftr_compression_filter.h"
#include "classes/transport/link/link_channel.h"
#include "classes/transport/link/request_channel.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_fileexchange_status.h"
#include "classes/transport/transfer/xfr_block_read_ahead.h"
#include "classes/win32/files/fil_file.h"
#include "classes/win32/files/ftr_file_storage.h"
#include "classes/transport/transfer/xfr_status.h"
#include "classes/win32/transport/transfer/xfr_open_modes.h"

namespace {

const char kSenderObject[] = "Deploy_FileSend";

}  // namespace

// The request channel serves both as the peer for requests and as the source of the link whose
// state is polled. The lambda keeps a reference, so the channel must outlive this object.
Xfr_File_Sender::Xfr_File_Sender(const Xfr_GeneralParameters& settings, Request_Channel& channel)
    : Xfr_File_Sender(settings, channel, [&channel] { return channel.GetChannel(); }) {}

Xfr_File_Sender::Xfr_File_Sender(const Xfr_GeneralParameters& settings, Deploy_Link_Channel_Interface& peer,
                                 std::function<LinkChannel*()> channel)
    : m_settings(settings), m_channel(peer), m_channelOf(std::move(channel)), m_wake(FALSE, FALSE) {}

// Above ReplyThreshold the receiver is asked first and the resume check covers ResumeCheckBytes; a
// file of exactly the threshold or less goes without asking. Its check then covers the whole size,
// so the receiver can tell an identical copy by itself.
Request_FileExchange_File Xfr_File_Sender::MakeAnnouncement(Fil_File& file, const Fil_File_Status& status,
                                                            bool withFolders, bool compress) {
    const bool replyWanted = status.m_size > ReplyThreshold;
    Request_FileExchange_File announcement(status, replyWanted, withFolders, compress ? 1 : 0);
    announcement.SetResume(file, replyWanted ? Gfc_uInt64(ResumeCheckBytes) : status.m_size);
    return announcement;
}

// Does nothing here. SendOne reads the name, the reply wish and the compression back from the
// announcement afterwards, so a change made at this point governs the sending too.
void Xfr_File_Sender::BeforeAnnouncing(Request_FileExchange_File&) {}

int Xfr_File_Sender::Send(Xfr_Send_List& list) {
    {
        Osc_Lock hold(m_lock);
        m_state = Xfr_Status::Sending;
        m_receiverState = Xfr_Status::Receiving;
    }
    File_Result current;
    bool inFile = false;
    int state = Xfr_Status::Complete;
    try {
        list.GetTotals(m_reportedFileCount, m_reportedTotalBytes);
        m_channel.SendRequest(Request_FileExchange_Status(Request_FileExchange_Status::Start, 0, m_reportedFileCount,
                                                          m_reportedTotalBytes));
        Xfr_Send_Item item;
        while (HaltStatus() == 0 && list.Next(item)) {
            current = File_Result();
            // The list's path stands in as the name until SendOne has the full one, so a file that
            // cannot be opened is still recorded under a name.
            current.name = item.path;
            inFile = true;
            SendOneOrSkip(item, list, current);
            // Cleared before Record, so that a failure while recording does not make the handler
            // below record the same file twice.
            inFile = false;
            Record(current);
        }
        if (const int halt = HaltStatus()) state = halt;
    } catch (CException* e) {
        // A thread shutdown passes straight through: no result is recorded and no final status is
        // sent.
        if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) throw;
        const bool lost = e->IsKindOf(RUNTIME_CLASS(Exc_Communication_Error));
        state = lost ? Xfr_Status::LostConnection : Xfr_Status::SenderError;
        // The flag keeps SendFinalStatus from writing to a dead link. Other failures leave it
        // unset, and the receiver is still told SenderError.
        if (lost) {
            Osc_Lock hold(m_lock);
            m_lost = true;
        }
        if (inFile) {
            current.status = state;
            Record(current);
        }
        Exc_EndException(e, __FILE__, __LINE__);
    }
    SendFinalStatus(state);
    Osc_Lock hold(m_lock);
    // The link may have failed during the final exchange, which outranks the state reached before
    // it. An answer that merely timed out leaves the state as it was.
    if (m_lost) state = Xfr_Status::LostConnection;
    m_state = state;
    return state;
}

// Sends nothing when the receiver has already ended or the link is lost. Called without the lock,
// which WaitFor and the handlers need to take.
void Xfr_File_Sender::SendFinalStatus(int state) {
    {
        Osc_Lock hold(m_lock);
        if (m_receiverEnded || m_lost) return;
        // From here on the receiver's end is the expected answer to this side's own, so HaltStatus
        // stops counting it as a halt.
        m_finishing = true;
    }
    if (!IsLinkAlive()) return;
    try {
        m_channel.SendRequest(Request_FileExchange_Status(Request_FileExchange_Status::Stop, state, 0, 0));
        // The receiver's answer is awaited even when this side was cancelled: it must not be
        // left on the channel for whatever reads it next.
        WaitFor([this]() OSC_REQUIRES(m_lock) { return m_receiverEnded; }, FinalStatusWaitMs, false);
    } catch (CException* e) {
        if (e->IsKindOf(RUNTIME_CLASS(ExcThreadShutdown))) throw;
        Osc_Lock hold(m_lock);
        m_lost = true;
        Exc_EndException(e, __FILE__, __LINE__);
    }
}

void Xfr_File_Sender::SendOneOrSkip(const Xfr_Send_Item& item, Xfr_Send_List& list, File_Result& result) {
    // True while the receiver may hold the current file open. SendOne updates it as the exchange
    // proceeds, and it decides whether a read error must be followed by an end block.
    m_announced = false;
    try {
        SendOne(item, list, result);
    } catch (CException* e) {
        if (!e->IsKindOf(RUNTIME_CLASS(Exc_File_Error))) throw;
        // This file cannot be read: it ends with 8 and the batch goes on. A receiver that
        // took the announcement holds the file open until it hears the file's end.
        result.status = Xfr_Status::FileError;
        Exc_EndException(e, __FILE__, __LINE__);
        if (m_announced) m_channel.SendRequest(Request_FileExchange_Data(Xfr_Status::FileError));
    }
}

void Xfr_File_Sender::SendOne(const Xfr_Send_Item& item, Xfr_Send_List& list, File_Result& result) {
    Ftr_File_Storage_Filter storage(Ftr_File_Storage_Filter::Mapping::Plain,
                                    Ftr_File_Storage_Filter::Buffering::Unbuffered);
    storage.Open(item.path, Xfr_Open_For_Reading);
    Fil_File_Status status;
    if (!storage.GetFile().GetStatus(status))
        EXC_THROW(new Exc_File_Error(CFileException::generic, item.path, static_cast<long>(GetLastError())));
    // The status of the open file carries its full name here, which is what is announced: the
    // receiver takes the file name from it, and the folders too when they are sent and it
    // reproduces them.
    Request_FileExchange_File announcement =
        MakeAnnouncement(storage.GetFile(), status, m_settings.m_sendFolders, m_settings.m_compress);
    BeforeAnnouncing(announcement);
    result.name = announcement.GetFileStatus().m_fullName;
    {
        Osc_Lock hold(m_lock);
        // An earlier file's reply must go before the announcement is sent: cleared afterwards, a
        // quick answer could be thrown away and the unlimited wait below would miss it.
        m_reply.reset();
    }
    m_channel.SendRequest(announcement);
    m_announced = true;

    Gfc_uInt64 offset;
    if (announcement.IsReplyWanted()) {
        if (WaitFor([this]() OSC_REQUIRES(m_lock) { return m_reply != nullptr; }, INFINITE) != Wait_End::Arrived) {
            // The wait has no time limit, so it ends without a reply only on a halt or a lost
            // link; WaitFor has set the flag for the latter, and HaltStatus covers both.
            result.status = HaltStatus();
            return;
        }
        Request_FileExchange_File reply;
        {
            Osc_Lock hold(m_lock);
            reply = *m_reply;
        }
        result.reply = reply.GetKind();
        // The receiver holds the file open only once it is told to receive it.
        m_announced = reply.GetKind() == Xfr_Status::Receiving;
        if (reply.GetKind() == Xfr_Status::Resumed) {
            // The second announcement asks for no reply, as the receiver's answer is already known
            // and waiting for another would stall the file.
            Request_FileExchange_File again(announcement);
            again.SetReplyWanted(false);
            if (reply.VerifyResume(storage.GetFile())) {
                // For a file of 5,000,000 bytes, a reply offset of 2,000,000 is repeated and the
                // remaining 3,000,000 bytes follow. An offset of 5,000,000 means the copy is
                // complete: the announcement then goes out as Resumed with offset 0 and the file
                // ends here.
                const bool whole = reply.GetResumeOffset() == status.m_size;
                offset = whole ? Gfc_uInt64(0) : reply.GetResumeOffset();
                again.SetKind(Xfr_Status::Resumed);
                again.SetResumeFields(reply.GetResumeCheck(), offset);
                m_channel.SendRequest(again);
                m_announced = !whole;
                if (whole) {
                    // The receiver holds all of it: no data follow.
                    result.status = Xfr_Status::Complete;
                    return;
                }
            } else {
                // Its copy differs from this file after all: the whole file follows.
                m_channel.SendRequest(again);
                m_announced = true;
            }
        } else if (reply.GetKind() != Xfr_Status::Receiving) {
            result.status = Xfr_Status::FromOtherSide(reply.GetKind());
            return;
        }
    }

    result.startOffset = offset;
    // Needed even for offset 0, because the file was handed to the resume checks before and its
    // position cannot be relied on.
    storage.Seek(offset, CFile::begin);
    // The file is read in large blocks: the blocks sent, and the compressor's reads of 1,000
    // bytes, would each cost a system call.
    Ftr_Block_Filter readAhead(static_cast<Ftr_PullFilter*>(&storage));
    // Each stage is declared after the one it pulls from, so it is destroyed first and never
    // outlives its source.
    std::unique_ptr<Ftr_Compression_Filter> compressor;
    Ftr_PullFilter* source = &readAhead;
    if (announcement.GetCompression() == 1) {
        compressor.reset(
            new Ftr_Compression_Filter(Ftr_Compression_Filter::eCompress, static_cast<Ftr_PullFilter*>(&readAhead)));
        source = compressor.get();
    }
    OnFileProgress(offset, offset, status.m_size);
    const int outcome = SendData(*source, readAhead, list, result, status.m_size);
    if (outcome == Xfr_Status::LostConnection) {
        result.status = outcome;
        return;
    }
    {
        Osc_Lock hold(m_lock);
        // Cleared before the end block for the same reason as the reply: the confirmation may
        // arrive before SendRequest returns.
        m_confirmation.reset();
    }
    m_channel.SendRequest(Request_FileExchange_Data(outcome));
    // A file cut short is closed with its status and no confirmation is awaited; the batch stops
    // at the next HaltStatus.
    if (outcome != Xfr_Status::Complete) {
        result.status = outcome;
        return;
    }
    if (WaitFor([this]() OSC_REQUIRES(m_lock) { return m_confirmation != nullptr; }, INFINITE) != Wait_End::Arrived) {
        result.status = HaltStatus();
        return;
    }
    Osc_Lock hold(m_lock);
    result.status = Xfr_Status::FromOtherSide(m_confirmation->GetStatus());
    result.detail = m_confirmation->GetDetail();
}

// Returns Complete at the end of the data, otherwise the status that halted the file. The end
// block is left to SendOne, which omits it for a lost link.
int Xfr_File_Sender::SendData(Ftr_PullFilter& source, const Ftr_Block_Filter& readAhead, Xfr_Send_List& list,
                              File_Result& result, const Gfc_uInt64& size) {
    // The file is read (and compressed) on a thread of its own, ahead of the blocks sent. The
    // position after each block is counted, not asked of the file (a system call a block).
    const unsigned long long start = result.startOffset.GetValue();
    // Counting at the stage before the compressor gives a position in the file's own bytes:
    // started at 2,000,000 with 65,536 pulled, it is 2,065,536, however few bytes bytesSent grew
    // by.
    Xfr_Block_Read_Ahead ahead(source, [&readAhead, start] { return Gfc_uInt64(start + readAhead.GetPulledBytes()); });
    for (;;) {
        Request_FileExchange_Data block;
        Gfc_uInt64 position;
        if (!ahead.Next(block, position)) return Xfr_Status::Complete;
        m_channel.SendRequest(block);
        result.bytesSent += static_cast<unsigned long long>(block.GetData().GetLength());
        OnFileProgress(result.startOffset, position, size);
        // Cancel turns the polled request into a lasting flag, which the next line then sees; a
        // cancel thus takes effect after the block just sent.
        if (IsCancelRequested()) Cancel();
        if (const int halt = HaltStatus()) return halt;
        if (!IsLinkAlive()) {
            Osc_Lock hold(m_lock);
            m_lost = true;
            return Xfr_Status::LostConnection;
        }
        int fileCount = 0;
        Gfc_uInt64 totalBytes;
        list.GetTotals(fileCount, totalBytes);
        // The list's totals can change while files are being sent. The receiver hears of them only
        // when they differ from those last reported, not after each block.
        if (fileCount != m_reportedFileCount || totalBytes != m_reportedTotalBytes) {
            m_reportedFileCount = fileCount;
            m_reportedTotalBytes = totalBytes;
            m_channel.SendRequest(
                Request_FileExchange_Status(Request_FileExchange_Status::NewTotals, 0, fileCount, totalBytes));
        }
    }
}

// The condition is called with the lock held and is tested first, so an answer that has arrived
// wins over a cancel or a lost link noticed in the same round. With haltable false, only the
// answer, the limit or a lost link ends the wait.
Xfr_File_Sender::Wait_End Xfr_File_Sender::WaitFor(const std::function<bool()>& arrived, DWORD limitMs,
                                                    bool haltable) {
    const DWORD start = GetTickCount();
    for (;;) {
        {
            Osc_Lock hold(m_lock);
            if (arrived()) return Wait_End::Arrived;
        }
        if (haltable && IsCancelRequested()) Cancel();
        if (haltable && HaltStatus() != 0) return Wait_End::Stopped;
        if (!IsLinkAlive()) {
            Osc_Lock hold(m_lock);
            m_lost = true;
            return Wait_End::Lost;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00000100 gives 512 ms.
        const DWORD elapsed = GetTickCount() - start;
        if (limitMs != INFINITE && elapsed >= limitMs) return Wait_End::TimedOut;
        const DWORD left = limitMs == INFINITE ? PollMs : limitMs - elapsed;
        // Waits in slices of at most PollMs, since a cancel request and a closed link are polled
        // and set no event. An event set just before the wait stays set, so no answer is slept
        // through; a leftover one costs only an extra round.
        WaitForSingleObject(m_wake.m_hObject, left < PollMs ? left : PollMs);
    }
}

// Returns 0 to go on. The order decides when several flags are set: a lost link first, then the
// user's cancel, then the receiver's end, and a mere Stop last.
int Xfr_File_Sender::HaltStatus() {
    Osc_Lock hold(m_lock);
    if (m_lost) return Xfr_Status::LostConnection;
    if (m_cancelled) return Xfr_Status::YouCanceled;
    if (m_receiverEnded && !m_finishing) return Xfr_Status::FromOtherSide(m_receiverState);
    if (m_stopped) return Xfr_Status::YouCanceled;
    return 0;
}

// The channel is asked for anew each time; having none counts as a dead link.
bool Xfr_File_Sender::IsLinkAlive() const {
    LinkChannel* channel = m_channelOf ? m_channelOf() : nullptr;
    return channel && channel->IsOpen();
}

void Xfr_File_Sender::Record(const File_Result& result) {
    Osc_Lock hold(m_lock);
    m_results.push_back(result);
}

void Xfr_File_Sender::OnFile(const Request_FileExchange_File& request) {
    Osc_Lock hold(m_lock);
    m_reply.reset(new Request_FileExchange_File(request));
    m_wake.SetEvent();
}

// Only the receiver's final phase is accepted, since totals are the sender's to report. Its status
// is kept as sent and converted where HaltStatus uses it.
void Xfr_File_Sender::OnStatus(const Request_FileExchange_Status& request) {
    if (request.GetPhase() != Request_FileExchange_Status::Stop)
        EXC_THROW(new Exc_Bad_Data(kSenderObject, "Request_FX_Status received with status != eSTOP"));
    Osc_Lock hold(m_lock);
    m_receiverState = request.GetStatus();
    m_receiverEnded = true;
    m_wake.SetEvent();
}

void Xfr_File_Sender::OnData(const Request_FileExchange_Data&) {
    EXC_THROW(new Exc_Bad_Data(kSenderObject, "Request_FX_Data received by Sender"));
}

void Xfr_File_Sender::OnConfirmation(const Request_FileExchange_Confirmation& request) {
    Osc_Lock hold(m_lock);
    m_confirmation.reset(new Request_FileExchange_Confirmation(request));
    m_wake.SetEvent();
}

// Differs from Cancel only in rank: if the receiver has ended too, its status is reported rather
// than YouCanceled.
void Xfr_File_Sender::Stop() {
    Osc_Lock hold(m_lock);
    m_stopped = true;
    m_wake.SetEvent();
}

void Xfr_File_Sender::Cancel() {
    Osc_Lock hold(m_lock);
    m_cancelled = true;
    m_wake.SetEvent();
}

// After the receiver's final status the end of reading is normal. Before it no answer can come any
// more, and the flag releases waits that have no time limit.
void Xfr_File_Sender::ReadingEnded() {
    Osc_Lock hold(m_lock);
    if (m_receiverEnded) return;
    m_lost = true;
    m_wake.SetEvent();
}

int Xfr_File_Sender::GetState() const {
    Osc_Lock hold(m_lock);
    return m_state;
}

int Xfr_File_Sender::GetReceiverState() const {
    Osc_Lock hold(m_lock);
    return m_receiverState;
}

// Returns a copy made under the lock, so it can be used while Send is still adding results.
std::vector<Xfr_File_Sender::File_Result> Xfr_File_Sender::GetResults() const {
    Osc_Lock hold(m_lock);
    return m_results;
}
