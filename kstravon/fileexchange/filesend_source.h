// FileSend_Source: where a file-send task takes its batch from and where it reports what
// became of each file (the entry's send queue; the tests' lists). Called on the task's thread
// only, in this order: GetBatchTotals, then GetNextFile and FileEnded for each file (totals
// asked again as the batch goes), and BatchEnded once at the end.
#pragma once

#include <afx.h>

#include "classes/base/gfc_uint64.h"
#include "classes/win32/transport/transfer/xfr_file_sender.h"

class FileSend_Source {
public:
    virtual ~FileSend_Source() = default;
    // The files and bytes of the batch as known now (files may be added while it runs).
    virtual void GetBatchTotals(unsigned& fileCount, Gfc_uInt64& totalBytes) = 0;
    // The next file to send; false when none is left.
    virtual bool GetNextFile(Xfr_Send_Item& item) = 0;
    // The file given by GetNextFile ended with the code (3: delivered; the detail is the
    // virus name of a 13).
    virtual void FileEnded(const Xfr_Send_Item& item, int code, const CString& detail) = 0;
    // The batch is over: cancelled when a user on either side cancelled it; code is the
    // task's final state.
    virtual void BatchEnded(bool cancelled, int code) = 0;
};
