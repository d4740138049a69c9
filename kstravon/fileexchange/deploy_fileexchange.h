// Deploy_FileExchange: the task on each end of a file exchange, a link channel of its own
// between a file-send task on one PC and a file-receive task on the other. It holds the
// entry's transfer settings, the progress display (which it deletes, with its connection
// reference, when the exchange ends), the run state, and writes one deliveries-log event per
// file.
//
// Lifetime: a task is started with Launch and from then on owns itself: it deletes itself
// when its thread ends (the sender after its batch, the receiver once the exchange is over or
// its channel closed), so nobody on the program's side has to hold it. GetLiveCount tells how
// many are still alive.
#pragma once

#include <afx.h>

#include <atomic>
#include <memory>

#include "classes/base/gfc_uint64.h"
#include "classes/base/osc_sync.h"
#include "classes/transport/transfer/request_fileexchange.h"
#include "classes/win32/tasks/deploy_link_channel.h"
#include "fileexchange/fileexchange_display_base.h"
#include "settings/aps_xfer_settings.h"

class Link;

class Deploy_FileExchange : public Deploy_Link_Channel, public Deploy_FileExchange_Interface {
public:
    // The deliveries-log directions of a file's event.
    static constexpr int kSent = 1;
    static constexpr int kReceived = 2;

    // Opens the task's channel on the link and starts its threads; the task then belongs to
    // itself. False when it could not start (the task is gone then too).
    static bool Launch(std::unique_ptr<Deploy_FileExchange> task, Link* link);
    // File-exchange tasks made and not yet deleted in this process.
    static int GetLiveCount();

    // The text of a status code with the argument in place of "%1" (code 13: the virus
    // name); a code outside 0 to 13 has the text of 0.
    static void FormatStatusMessage(int code, CString& out, const CString& argument);

    ~Deploy_FileExchange() override;

    const Aps_Xfer_Settings& GetTransferSettings() const { return m_settings; }
    // 1 while a sender sends, 2 while a receiver receives, then the final code.
    int GetRunState() const { return m_runState.load(); }
    bool IsStopped() const { return m_stopped.load(); }

    // ---- Overridables, added ----------------------------------------------------------------
    // The display forwarders: each does nothing without a display.
    virtual bool IsCancelled();
    virtual void ShowDisplay(bool show);
    virtual void SetFileCount(unsigned index, unsigned count);
    virtual void SetFileName(const CString& name);
    virtual void SetLocalName(const CString& path);
    virtual void SetProgress(bool atOnce, const Gfc_uInt64& fileMoved, const Gfc_uInt64& fileSkipped,
                             const Gfc_uInt64& fileSize, const Gfc_uInt64& earlierMoved,
                             const Gfc_uInt64& earlierSkipped, const Gfc_uInt64& batchSize);
    virtual void SetCompressed(bool compressed);
    // The receiving window's "virus filter" line: On while received data are scanned.
    virtual void SetFlag1(bool on);

    // Sets the stop flag, then stops the channel task.
    void Stop() override;

protected:
    // The display is owned (may be null); the settings are copied.
    Deploy_FileExchange(const CString& channelName, FileExchange_Display_Base* display,
                        const Aps_Xfer_Settings& settings);

    // Names the thread and makes it delete its object when it ends.
    BOOL InitInstance() override;
    // Waits until Launch has let go of the task, hides and deletes the display.
    int ExitInstance() override;
    // Writes what is queued for the peer; false, ending the thread, once EndTask was called
    // (so a last answer queued before it still goes out).
    bool Process() override;

    // On the task thread: returns once Launch is over with the task.
    void WaitUntilLaunched();
    // Any thread: the task ends after writing what is queued.
    void EndTask();
    void SetRunState(int code) { m_runState = code; }
    // Posts the event of one file to the process's event thread: the entry, the file's path,
    // the code and its detail (the virus name of a 13).
    void LogFile(int direction, const CString& path, int code, const CString& detail);
    virtual const char* GetThreadName() const = 0;

private:
    Aps_Xfer_Settings m_settings;
    std::unique_ptr<FileExchange_Display_Base> m_display;
    Osc_CriticalSection m_displayLock;  // the receive thread and the task thread both report
    Osc_Event m_launched;               // manual-reset: Launch is over with the task
    std::atomic<int> m_runState;
    std::atomic<bool> m_stopped;
    std::atomic<bool> m_ending;
};
