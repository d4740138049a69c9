/*
 * Runs what both ends of a file exchange share: starting and ending a task that owns itself,
 * passing figures to its display, and logging. Launch opens the channel and sets m_launched as its
 * last act; ExitInstance waits for that event before the thread can end and take the object with
 * it. EndTask raises m_ending, which Process reads after the base class has done its pass. The
 * display is reached under m_displayLock, as two threads report to it and ExitInstance deletes it.
 */
#include "fileexchange/deploy_fileexchange.h"

#include "classes/base/exc_base.h"
#include "classes/transport/transfer/xfr_status.h"
#include "classes/win32/tasks/dpy_event.h"
#include "classes/win32/tasks/req_event.h"

namespace {
// Counts constructed objects, launched or not: the constructor adds one and the destructor takes
// it off.
std::atomic<int> g_liveTasks{0};
}  // namespace

// The event begins unset and is manual-reset, so once Launch has set it, later waits return at
// once, however often the task waits.
Deploy_FileExchange::Deploy_FileExchange(const CString& channelName, FileExchange_Display_Base* display,
                                         const Aps_Xfer_Settings& settings)
    : Deploy_Link_Channel(channelName), m_settings(settings), m_display(display), m_launched(FALSE, TRUE),
      m_runState(0), m_stopped(false), m_ending(false) {
    ++g_liveTasks;
}

Deploy_FileExchange::~Deploy_FileExchange() { --g_liveTasks; }

int Deploy_FileExchange::GetLiveCount() { return g_liveTasks.load(); }

bool Deploy_FileExchange::Launch(std::unique_ptr<Deploy_FileExchange> task, Link* link) {
    Deploy_FileExchange* raw = task.release();
    const bool opened = raw->Open(link);
    if (!raw->m_hThread) {
        // The thread never started: nothing else holds the task.
        delete raw;
        return false;
    }
    // A thread that did start although the open failed is told to end and then deletes the object
    // itself; a delete here as well would free it twice.
    if (!opened) raw->EndTask();
    raw->Signal();
    // The last touch: from here on the task may end and delete itself at any moment.
    raw->m_launched.SetEvent();
    return opened;
}

void Deploy_FileExchange::FormatStatusMessage(int code, CString& out, const CString& argument) {
    out = Xfr_FormatStatusMessage(code, argument);
}

BOOL Deploy_FileExchange::InitInstance() {
    SetName(GetThreadName());
    m_bAutoDelete = TRUE;
    return Deploy_Link_Channel::InitInstance();
}

int Deploy_FileExchange::ExitInstance() {
    WaitUntilLaunched();
    {
        // Hiding and deleting under the lock means that a forwarder on the reading thread finds
        // either a live display or none.
        Osc_Lock hold(m_displayLock);
        if (m_display) m_display->ShowDisplay(false);
        m_display.reset();
    }
    return Deploy_Link_Channel::ExitInstance();
}

void Deploy_FileExchange::WaitUntilLaunched() { ::WaitForSingleObject(m_launched.m_hObject, INFINITE); }

bool Deploy_FileExchange::Process() {
    const bool going = Deploy_Link_Channel::Process();
    return going && !m_ending.load();
}

void Deploy_FileExchange::EndTask() {
    // The flag is raised before the signal, so a pass that the signal sets off already finds it.
    m_ending = true;
    Signal();
}

void Deploy_FileExchange::Stop() {
    m_stopped = true;
    Deploy_Link_Channel::Stop();
}

void Deploy_FileExchange::LogFile(int direction, const CString& path, int code, const CString& detail) {
    // Any direction but kSent is logged as 2, the value of kReceived.
    Req_File_Exchange_Event event(m_settings.getName(), direction == kSent ? Req_File_Exchange_Event::kSending : 2,
                                  CString());
    event.SetPath(path);
    event.SetStatus(code);
    event.SetDetail(detail);
    try {
        Dpy_Event::Instance().Post(event);
    } catch (CException* e) {
        // The log is a record of the exchange, never a reason to end it.
        Exc_EndException(e, __FILE__, __LINE__);
    }
}

bool Deploy_FileExchange::IsCancelled() {
    Osc_Lock hold(m_displayLock);
    // Without a display, so also after ExitInstance, the answer is false.
    return m_display && m_display->IsCancelled();
}

void Deploy_FileExchange::ShowDisplay(bool show) {
    Osc_Lock hold(m_displayLock);
    if (m_display) m_display->ShowDisplay(show);
}

void Deploy_FileExchange::SetFileCount(unsigned index, unsigned count) {
    Osc_Lock hold(m_displayLock);
    if (m_display) m_display->SetFileCount(index, count);
}

void Deploy_FileExchange::SetFileName(const CString& name) {
    Osc_Lock hold(m_displayLock);
    if (m_display) m_display->SetFileName(name);
}

void Deploy_FileExchange::SetLocalName(const CString& path) {
    Osc_Lock hold(m_displayLock);
    if (m_display) m_display->SetLocalName(path);
}

void Deploy_FileExchange::SetProgress(bool atOnce, const Gfc_uInt64& fileMoved, const Gfc_uInt64& fileSkipped,
                                      const Gfc_uInt64& fileSize, const Gfc_uInt64& earlierMoved,
                                      const Gfc_uInt64& earlierSkipped, const Gfc_uInt64& batchSize) {
    Osc_Lock hold(m_displayLock);
    if (m_display)
        m_display->SetProgress(atOnce, fileMoved, fileSkipped, fileSize, earlierMoved, earlierSkipped, batchSize);
}

void Deploy_FileExchange::SetCompressed(bool compressed) {
    Osc_Lock hold(m_displayLock);
    if (m_display) m_display->SetCompressed(compressed);
}

void Deploy_FileExchange::SetFlag1(bool on) {
    Osc_Lock hold(m_displayLock);
    if (m_display) m_display->SetFlag1(on);
}
