// FileExchange_Display: the display of a file task that shows its progress in the entry's
// progress window. It holds the entry connected for as long as it exists and asks the entry's
// UI thread for the window when first shown, without waiting for it: the task goes on at once,
// and a frame that never makes the window (closing, hung) leaves it going on without one.
// Every update is stored into the window's figures under the window's lock, made or not (its
// making shows them); a window that exists is asked to draw them again.
//
// Updates come from the task's thread and its channel's reading thread: the display's own lock
// serialises them.
#pragma once

#include <afx.h>

#include <functional>
#include <memory>

#include "classes/base/osc_sync.h"
#include "fileexchange/fileexchange_display_base.h"
#include "fileexchange/fileexchange_progress_window.h"

class FileExchange_Display : public FileExchange_Display_Base {
public:
    // The owner is not owned and must outlive the display; its connection is referenced
    // until the display goes. The tick source (milliseconds) is the system's unless given.
    FileExchange_Display(FileExchange_Display_Owner& owner, bool sending,
                         std::function<DWORD()> ticks = std::function<DWORD()>());
    ~FileExchange_Display() override;

    bool IsCancelled() override;
    // Shown: asks for the window once (and stores the connection's flag into its figures);
    // returns without waiting for the window to be made. Hidden: closes the window and
    // forgets it.
    void ShowDisplay(bool show) override;
    void SetFileCount(unsigned index, unsigned count) override;
    void SetProgress(bool atOnce, const Gfc_uInt64& fileMoved, const Gfc_uInt64& fileSkipped,
                     const Gfc_uInt64& fileSize, const Gfc_uInt64& earlierMoved, const Gfc_uInt64& earlierSkipped,
                     const Gfc_uInt64& batchSize) override;
    void SetFileName(const CString& name) override;
    void SetLocalName(const CString& path) override;
    void SetCompressed(bool compressed) override;
    void SetFlag1(bool on) override;
    void SetFlag2(bool on) override;

    // ---- Added ----------------------------------------------------------------------------
    virtual bool IsReceiving() const { return m_receiving; }
    // The window's cancel button: the task sees the cancel, the window goes.
    void Cancel();

private:
    // Under m_lock: stores into the window's figures (before it is made, too: it shows them
    // when made), marks them and, once the window exists, asks for a redraw.
    template <class Store> void Update(unsigned changed, Store store) OSC_REQUIRES(m_lock);
    DWORD Now() const { return m_ticks ? m_ticks() : ::GetTickCount(); }

    FileExchange_Display_Owner& m_owner;
    const bool m_sending;
    const bool m_receiving;
    const std::function<DWORD()> m_ticks;
    Osc_CriticalSection m_lock;
    std::shared_ptr<FileExchange_Progress_Window> m_window OSC_GUARDED_BY(m_lock);
    bool m_shown OSC_GUARDED_BY(m_lock) = false;
    bool m_started OSC_GUARDED_BY(m_lock) = false;
    DWORD m_startTick OSC_GUARDED_BY(m_lock) = 0;
    unsigned long long m_lastSecond OSC_GUARDED_BY(m_lock) = 0;
    volatile bool m_cancelled = false;
};
