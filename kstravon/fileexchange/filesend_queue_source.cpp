/*
 * Takes a snapshot of an entry's waiting files and serves it as one batch. The constructor copies
 * paths and sizes and schedules each file in the notification record. GetNextFile walks that copy,
 * FileEnded books an outcome and takes settled files off the stored queue, and BatchEnded books
 * the rest as unsent. The counted mark links these steps: a file enters the record through its own
 * outcome or as unsent, not both.
 */
#include "fileexchange/filesend_queue_source.h"

#include "classes/base/exc_base.h"
#include "classes/transport/transfer/xfr_status.h"
#include "queue/aps_send_entry_container.h"

FileSend_Queue_Source::FileSend_Queue_Source(const CString& entryName) : m_entryName(entryName) {
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(entryName);
    const int count = queue.GetCount();
    for (int i = 0; i < count; ++i) {
        // Fetched before the state is tested, so a skipped entry still moves the queue's cursor
        // on.
        Aps_Send_Entry* entry = i == 0 ? queue.GetFirst() : queue.GetNext();
        if (!entry || entry->getState() != Aps_Send_Entry::Waiting) continue;
        Queued file;
        file.path = entry->getFile().GetFullPath();
        file.size = entry->getSize().GetSize().GetValue();
        m_files.push_back(file);
        m_notification.AddScheduled(1, file.size);
    }
}

void FileSend_Queue_Source::GetBatchTotals(unsigned& fileCount, Gfc_uInt64& totalBytes) {
    fileCount = static_cast<unsigned>(m_files.size());
    unsigned long long total = 0;
    for (const Queued& file : m_files) total += file.size;
    totalBytes = total;
}

bool FileSend_Queue_Source::GetNextFile(Xfr_Send_Item& item) {
    if (m_next >= m_files.size()) return false;
    item.path = m_files[m_next++].path;
    // For "C:\a\b.txt" the last backslash is at 4 and the name starts at 5; without a backslash
    // the result is -1 and the name is the whole path.
    const int slash = item.path.ReverseFind('\\');
    item.name = item.path.Mid(slash + 1);
    return true;
}

namespace {

// Outcomes the notification counts as delivered, refused or failed; any other leaves the
// file unsent.
bool IsCounted(int code) {
    switch (code) {
    case Xfr_Status::Complete:
    case Xfr_Status::AlreadyExists:
    case Xfr_Status::NotNewer:
    case Xfr_Status::FileError:
    case Xfr_Status::SenderError:
    case Xfr_Status::ReceiverError:
    case Xfr_Status::VirusDetected:
        return true;
    default:
        return false;
    }
}

}  // namespace

void FileSend_Queue_Source::FileEnded(const Xfr_Send_Item& item, int code, const CString&) {
    for (Queued& file : m_files) {
        // Skipping counted files lets a path queued twice book its second outcome on the second
        // copy.
        if (file.counted || file.path != item.path || !IsCounted(code)) continue;
        file.counted = true;
        m_notification.AddResult(code, file.size);
        break;
    }
    // Narrower than IsCounted: a FileError, for one, is counted above yet stays in the queue.
    if (code != Xfr_Status::Complete && code != Xfr_Status::AlreadyExists && code != Xfr_Status::NotNewer) return;
    try {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier(m_entryName);
        Aps_Send_Entry finished(item.path);
        finished.setState(Aps_Send_Entry::Waiting);
        if (queue.Find(&finished)) queue.Remove(&finished);
    } catch (CException* e) {
        // The file was delivered or refused; at worst it is offered again with the next batch.
        Exc_EndException(e, __FILE__, __LINE__);
    }
}

void FileSend_Queue_Source::BatchEnded(bool, int code) {
    int unsent = 0;
    unsigned long long unsentSize = 0;
    for (const Queued& file : m_files) {
        if (file.counted) continue;
        ++unsent;
        unsentSize += file.size;
    }
    if (unsent > 0) {
        m_notification.AddUnsent(unsent, unsentSize);
        m_notification.SetUnsentReason(code);
    }
    m_finalCode = code;
    // Set last, since HasEnded tells readers that the record and the final code are complete.
    m_ended = true;
}
