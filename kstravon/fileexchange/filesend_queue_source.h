// FileSend_Queue_Source: an entry's send queue ("SndQ_<entry>.Dat") as the batch of a
// file-send task. The batch is the files waiting when it is made; a file delivered (3) or
// refused by the peer's rules (11, 12) leaves the queue, any other outcome leaves it waiting
// for the next delivery. Files a user queues while the batch runs wait for the next one. Each
// file's outcome is counted in the batch's notification record; the files the batch did not
// get to, or that ended for another reason, count as unsent with the batch's final code.
#pragma once

#include <afx.h>

#include <vector>

#include "fileexchange/filesend_source.h"
#include "notification/aps_fileexchange_notification.h"

class FileSend_Queue_Source : public FileSend_Source {
public:
    explicit FileSend_Queue_Source(const CString& entryName);

    void GetBatchTotals(unsigned& fileCount, Gfc_uInt64& totalBytes) override;
    bool GetNextFile(Xfr_Send_Item& item) override;
    void FileEnded(const Xfr_Send_Item& item, int code, const CString& detail) override;
    void BatchEnded(bool cancelled, int code) override;

    bool HasEnded() const { return m_ended; }
    int GetFinalCode() const { return m_finalCode; }
    // The batch's outcome by groups; complete once the batch has ended.
    const Aps_FileExchange_Notification& GetNotification() const { return m_notification; }

private:
    struct Queued {
        CString path;
        unsigned long long size = 0;
        bool counted = false;  // its outcome is in the notification
    };
    CString m_entryName;
    std::vector<Queued> m_files;
    size_t m_next = 0;
    volatile bool m_ended = false;
    volatile int m_finalCode = 0;
    Aps_FileExchange_Notification m_notification;
};
