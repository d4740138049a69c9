#include "fileexchange/filesend_queue_source.h"

#include "classes/base/exc_base.h"
#include "classes/transport/transfer/xfr_status.h"
#include "queue/aps_send_entry_container.h"

FileSend_Queue_Source::FileSend_Queue_Source(const CString& entryName) : m_entryName(entryName) {
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(entryName);
    const int count = queue.GetCount();
    for (int i = 0; i < count; ++i) {
        Aps_Send_Entry* entry = i == 0 ? queue.GetFirst() : queue.GetNext();
        if (!entry || entry->getState() != Aps_Send_Entry::Waiting) continue;
        Queued file;
        file.path = entry->getFile().GetFullPath();
        file.size = entry->getSize().GetSize().GetValue();
        m_files.push_back(file);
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
    const int slash = item.path.ReverseFind('\\');
    item.name = item.path.Mid(slash + 1);
    return true;
}

void FileSend_Queue_Source::FileEnded(const Xfr_Send_Item& item, int code, const CString&) {
    if (code != Xfr_Status::Complete) return;
    try {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier(m_entryName);
        Aps_Send_Entry delivered(item.path);
        delivered.setState(Aps_Send_Entry::Waiting);
        if (queue.Find(&delivered)) queue.Remove(&delivered);
    } catch (CException* e) {
        // The file was delivered; at worst it is offered again with the next batch.
        Exc_EndException(e, __FILE__, __LINE__);
    }
}

void FileSend_Queue_Source::BatchEnded(bool, int code) {
    m_finalCode = code;
    m_ended = true;
}
