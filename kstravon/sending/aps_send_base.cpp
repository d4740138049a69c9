/*
 * Runs one file-send task at a time for a derived sender and acts as that task's source of files.
 * StartFileExchange makes and launches the task; BatchEnded leads through EndFileExchange to
 * ForgetTask, after which a new start is accepted. An override of EndFileExchange must therefore
 * still clear the task.
 */
#include "sending/aps_send_base.h"

#include <memory>

#include "classes/transport/transfer/xfr_status.h"
#include "fileexchange/deploy_filesend.h"

Aps_Send_Base::Aps_Send_Base() : m_channelName(kIdleChannelName) {}

Aps_Send_Base::~Aps_Send_Base() = default;

bool Aps_Send_Base::StartFileExchange(Link* link, FileExchange_Display_Base* display,
                                      const Aps_Xfer_Settings& settings) {
    // Owned at once, so the early return below deletes the display.
    std::unique_ptr<FileExchange_Display_Base> owned(display);
    Deploy_FileSend* task = nullptr;
    {
        Osc_Lock hold(m_taskLock);
        if (m_task) return false;
        m_channelName.Format("FileExchange_%u", static_cast<unsigned>(::GetTickCount()));
        task = new Deploy_FileSend(this, m_channelName, owned.release(), settings);
        m_task = task;
    }
    // The lock is released before the launch because ForgetTask takes it when a batch ends; m_task
    // is already set, so a second start is refused meanwhile.
    if (LaunchTask(link, task)) return true;
    // The task is gone without ending a batch: nothing will call BatchEnded.
    ForgetTask();
    return false;
}

bool Aps_Send_Base::LaunchTask(Link* link, Deploy_FileSend* task) {
    return Deploy_FileExchange::Launch(std::unique_ptr<Deploy_FileExchange>(task), link);
}

void Aps_Send_Base::EndFileExchange(bool, int) { ForgetTask(); }

void Aps_Send_Base::ForgetTask() {
    Osc_Lock hold(m_taskLock);
    m_task = nullptr;
}

bool Aps_Send_Base::IsSending() {
    Osc_Lock hold(m_taskLock);
    return m_task != nullptr;
}

CString Aps_Send_Base::GetChannelName() {
    Osc_Lock hold(m_taskLock);
    return m_channelName;
}

void Aps_Send_Base::GetBatchTotals(unsigned& fileCount, Gfc_uInt64& totalBytes) {
    int count = 0;
    GetTotals(count, totalBytes);
    // A negative count becomes 0 instead of a huge unsigned number.
    fileCount = count < 0 ? 0u : static_cast<unsigned>(count);
}

bool Aps_Send_Base::GetNextFile(Xfr_Send_Item& item) {
    CString path;
    if (!GetNextFile(path)) return false;
    item.path = path;
    // "C:\a\b.txt" has its last backslash at 4, so the name starts at 5; without one, -1 + 1 takes
    // the whole path.
    item.name = path.Mid(path.ReverseFind('\\') + 1);
    return true;
}

void Aps_Send_Base::FileEnded(const Xfr_Send_Item& item, int code, const CString&) { FileDoneFor(item.path, code); }

void Aps_Send_Base::FileDoneFor(const CString&, int status) { FileDone(status); }

void Aps_Send_Base::BatchEnded(bool cancelled, int code) {
    EndFileExchange(cancelled || code == Xfr_Status::Complete, code);
}
