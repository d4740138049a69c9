// FileSend_Queue_Source: an entry's send queue ("SndQ_<entry>.Dat") as the batch of a
// file-send task. The batch is the files waiting when it is made; a file delivered (3) leaves
// the queue, any other outcome leaves it waiting for the next delivery. Files a user queues
// while the batch runs wait for the next one.
#pragma once

#include <afx.h>

#include <vector>

#include "fileexchange/filesend_source.h"

class FileSend_Queue_Source : public FileSend_Source {
public:
    explicit FileSend_Queue_Source(const CString& entryName);

    void GetBatchTotals(unsigned& fileCount, Gfc_uInt64& totalBytes) override;
    bool GetNextFile(Xfr_Send_Item& item) override;
    void FileEnded(const Xfr_Send_Item& item, int code, const CString& detail) override;
    void BatchEnded(bool cancelled, int code) override;

    bool HasEnded() const { return m_ended; }
    int GetFinalCode() const { return m_finalCode; }

private:
    struct Queued {
        CString path;
        unsigned long long size = 0;
    };
    CString m_entryName;
    std::vector<Queued> m_files;
    size_t m_next = 0;
    volatile bool m_ended = false;
    volatile int m_finalCode = 0;
};
