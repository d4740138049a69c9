#include "fileexchange/deploy_filesend.h"

#include <vector>

#include "classes/base/exc_base.h"
#include "classes/transport/link/link_channel.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/transport/transfer/xfr_status.h"
#include "classes/win32/files/fil_file.h"
#include "queue/aps_send_queue_throughput.h"

// Writes the sender's requests straight onto the channel: the batch runs on the task thread,
// the one thread that writes there.
class Deploy_FileSend::Writer : public Deploy_Link_Channel_Interface {
public:
    explicit Writer(Deploy_FileSend& task) : m_task(task) {}
    void SendRequest(const Request_Base& request) override { m_task.Send(request); }

private:
    Deploy_FileSend& m_task;
};

// The sender, hearing of the display's cancel.
class Deploy_FileSend::Sender : public Xfr_File_Sender {
public:
    Sender(Deploy_FileSend& task, Writer& writer)
        : Xfr_File_Sender(task.GetTransferSettings(), writer, [&task] { return task.GetChannel(); }), m_task(task) {}

protected:
    bool IsCancelRequested() override { return m_task.IsCancelled(); }
    // The display shows whether this file's data go compressed, as the announcement says.
    void BeforeAnnouncing(Request_FileExchange_File& announcement) override {
        m_task.SetCompressed(announcement.GetCompression() == 1);
    }
    void OnFileProgress(const Gfc_uInt64& startOffset, const Gfc_uInt64& position, const Gfc_uInt64& size) override {
        // Where this file's figures stood at the last call (when it is not the file's start).
        const unsigned long long before = m_moved.GetValue() + m_skipped.GetValue();
        if (position == startOffset) {
            // A new file's data begin: the one before counts among the earlier files.
            m_earlierMoved += m_moved;
            m_earlierSkipped += m_skipped;
        }
        m_skipped = startOffset;
        m_moved = position.GetValue() - startOffset.GetValue();
        unsigned count = 0;
        Gfc_uInt64 batch;
        if (m_task.m_source) m_task.m_source->GetBatchTotals(count, batch);
        // The display shows a file's start, and the moment it was read to its end, at once; the
        // figures between them, and of the blocks that follow the last read, as each second
        // passes. A window redrawn for every block is one redraw a second on a modem, but tens
        // of thousands on a fast link.
        const bool atStart = position == startOffset;
        const bool endReached = position == size && (atStart || before != size.GetValue());
        m_task.SetProgress(atStart || endReached, m_moved, m_skipped, size, m_earlierMoved, m_earlierSkipped, batch);
    }

private:
    Deploy_FileSend& m_task;
    Gfc_uInt64 m_moved, m_skipped, m_earlierMoved, m_earlierSkipped;
};

// The source as the sender's list: it shows each file as it begins, and reports every file
// the sender has finished to the source (and the deliveries log) before the next one begins.
class Deploy_FileSend::Batch : public Xfr_Send_List {
public:
    Batch(Deploy_FileSend& task, FileSend_Source& source, Xfr_File_Sender& sender)
        : m_task(task), m_source(source), m_sender(sender) {}

    bool Next(Xfr_Send_Item& item) override {
        ReportFinished();
        if (!m_source.GetNextFile(item)) return false;
        m_items.push_back(item);
        Fil_File_Status status;
        m_sizes.push_back(Fil_File::GetStatus(item.path, status) ? status.m_size.GetValue() : 0);
        unsigned count = 0;
        Gfc_uInt64 total;
        m_source.GetBatchTotals(count, total);
        m_task.SetFileCount(static_cast<unsigned>(m_items.size()), count);
        m_task.SetFileName(item.name);
        return true;
    }
    void GetTotals(int& fileCount, Gfc_uInt64& totalBytes) override {
        unsigned count = 0;
        m_source.GetBatchTotals(count, totalBytes);
        fileCount = count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(count);
    }
    // Every file the sender recorded that the source has not heard of yet.
    void ReportFinished() {
        const std::vector<Xfr_File_Sender::File_Result> results = m_sender.GetResults();
        for (; m_reported < results.size() && m_reported < m_items.size(); ++m_reported) {
            const Xfr_File_Sender::File_Result& result = results[m_reported];
            m_task.LogFile(kSent, m_items[m_reported].path, result.status, result.detail);
            m_source.FileEnded(m_items[m_reported], result.status, result.detail);
            // What the line carried of a complete file: from where its data started to its end
            // (a file the receiver held whole already moved nothing).
            const unsigned long long size = m_sizes[m_reported], start = result.startOffset.GetValue();
            if (result.status == Xfr_Status::Complete && result.bytesSent.GetValue() > 0 && size > start)
                m_deliveredBytes += size - start;
        }
    }
    unsigned long long DeliveredBytes() const { return m_deliveredBytes; }

private:
    Deploy_FileSend& m_task;
    FileSend_Source& m_source;
    Xfr_File_Sender& m_sender;
    std::vector<Xfr_Send_Item> m_items;
    std::vector<unsigned long long> m_sizes;  // each item's size when it began
    size_t m_reported = 0;
    unsigned long long m_deliveredBytes = 0;
};

Deploy_FileSend::Deploy_FileSend(FileSend_Source* source, const CString& channelName,
                                 FileExchange_Display_Base* display, const Aps_Xfer_Settings& settings)
    : Deploy_FileExchange(channelName, display, settings), m_source(source), m_writer(new Writer(*this)) {
    m_sender.reset(new Sender(*this, *m_writer));
}

Deploy_FileSend::~Deploy_FileSend() { Close(); }

bool Deploy_FileSend::Process() {
    WaitUntilLaunched();
    if (m_source) RunBatch();
    EndTask();
    return false;
}

void Deploy_FileSend::RunBatch() {
    SetRunState(Xfr_Status::Sending);
    ShowDisplay(true);
    int state = Xfr_Status::SenderError;
    Batch batch(*this, *m_source, *m_sender);
    const ULONGLONG started = ::GetTickCount64();
    try {
        state = m_sender->Send(batch);
    } catch (CException* e) {
        Exc_EndException(e, __FILE__, __LINE__);
    }
    batch.ReportFinished();
    // The delivery's rate joins the entry's estimate of how long its deliveries take.
    Gfc_uInt64 rate;
    if (Aps_DeliveryRateSample(batch.DeliveredBytes(), ::GetTickCount64() - started, rate)) {
        try {
            Aps_RecordDeliveryRate(GetTransferSettings().getName(), rate);
        } catch (CException* e) {
            Exc_EndException(e, __FILE__, __LINE__);
        }
    }
    SetRunState(state);
    FileSend_Source* source = m_source;
    m_source = nullptr;
    source->BatchEnded(state == Xfr_Status::YouCanceled || state == Xfr_Status::TheyCanceled, state);
}

void Deploy_FileSend::OnFile(const Request_FileExchange_File& request) { m_sender->OnFile(request); }
void Deploy_FileSend::OnStatus(const Request_FileExchange_Status& request) { m_sender->OnStatus(request); }
void Deploy_FileSend::OnData(const Request_FileExchange_Data& request) { m_sender->OnData(request); }
void Deploy_FileSend::OnConfirmation(const Request_FileExchange_Confirmation& request) {
    m_sender->OnConfirmation(request);
}

void Deploy_FileSend::OnReceiverEnded() { m_sender->ReadingEnded(); }

void Deploy_FileSend::Cancel() { m_sender->Cancel(); }

void Deploy_FileSend::Stop() {
    m_sender->Stop();
    Deploy_FileExchange::Stop();
}
