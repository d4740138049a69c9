// Aps_Send_Base: what every sender of file exchanges holds: the running file-send task, the
// name of the channel it runs on, and the lock that guards the task pointer. A sender starts one
// file-send task at a time and is the task's source: the task asks it for the batch's totals
// and the next file, tells it each file's outcome, and ends the exchange through it.
#pragma once

#include <afx.h>

#include "classes/base/gfc_uint64.h"
#include "classes/base/osc_sync.h"
#include "classes/base/osc_thread_safety.h"
#include "fileexchange/filesend_source.h"
#include "settings/aps_xfer_settings.h"

class Deploy_FileSend;
class FileExchange_Display_Base;
class Link;

class Aps_Send_Base : public FileSend_Source {
public:
    static constexpr const char* kIdleChannelName = "File_Exchange";

    Aps_Send_Base();
    ~Aps_Send_Base() override;
    Aps_Send_Base(const Aps_Send_Base&) = delete;
    Aps_Send_Base& operator=(const Aps_Send_Base&) = delete;

    // Starts a file-send task on the link on a fresh channel ("FileExchange_<tick>"); the
    // display goes to the task. False, deleting the display, while a task runs or when the task
    // could not start.
    virtual bool StartFileExchange(Link* link, FileExchange_Display_Base* display, const Aps_Xfer_Settings& settings);
    // The exchange is over (finished: completed or cancelled by either side); the base forgets
    // its task.
    virtual void EndFileExchange(bool finished, int status);
    virtual bool IsSending();
    // The committed files and bytes; true when they changed since the last call.
    virtual bool GetTotals(int& count, Gfc_uInt64& bytes) = 0;
    // The next file to send; false when none is left.
    virtual bool GetNextFile(CString& path) = 0;
    // The outcome of the file GetNextFile gave last.
    virtual void FileDone(int status) = 0;

    CString GetChannelName();

    // ---- The task's source ------------------------------------------------------------
    void GetBatchTotals(unsigned& fileCount, Gfc_uInt64& totalBytes) override;
    bool GetNextFile(Xfr_Send_Item& item) override;
    void FileEnded(const Xfr_Send_Item& item, int code, const CString& detail) override;
    // Completed (3) and cancelled exchanges are finished; any other end (a lost link, an error)
    // is not, and leaves the committed files for the next start.
    void BatchEnded(bool cancelled, int code) override;

protected:
    // Where the file's outcome goes when the task names the file; by default FileDone.
    virtual void FileDoneFor(const CString& path, int status);
    // Makes the task, a seam for tests that start no link.
    virtual bool LaunchTask(Link* link, Deploy_FileSend* task);
    void ForgetTask();

private:
    Osc_CriticalSection m_taskLock;
    Deploy_FileSend* m_task OSC_GUARDED_BY(m_taskLock) = nullptr;
    CString m_channelName OSC_GUARDED_BY(m_taskLock);
};
