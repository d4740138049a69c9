#include "fileexchange/fileexchange_display.h"

FileExchange_Display::FileExchange_Display(FileExchange_Display_Owner& owner, bool sending,
                                           std::function<DWORD()> ticks)
    : m_owner(owner), m_sending(sending), m_receiving(!sending), m_ticks(std::move(ticks)) {
    m_owner.AddConnectRef();
}

FileExchange_Display::~FileExchange_Display() {
    ShowDisplay(false);
    m_owner.ReleaseConnectRef();
}

bool FileExchange_Display::IsCancelled() { return m_cancelled; }

void FileExchange_Display::ShowDisplay(bool show) {
    if (!show) {
        std::shared_ptr<FileExchange_Progress_Window> window;
        {
            Osc_Lock hold(m_lock);
            window.swap(m_window);
            m_shown = false;
        }
        if (window) window->PostClose();
        return;
    }
    // The window is asked for and the task goes on at once: its figures, the connection's
    // flag among them, are stored into the window as they come and shown when the entry's
    // thread has made it. A task that waited for the window would hold its first requests
    // back for as long as the making takes (tenths of a second), on both sides of a delivery.
    const bool flag = m_owner.GetConnectionFlag();
    Osc_Lock hold(m_lock);
    if (m_shown) return;
    m_shown = true;
    m_window = m_owner.RequestWindow(*this, m_sending);
    Update(FileExchange_Progress_Figures::kFlag2, [&](FileExchange_Progress_Figures& f) { f.flag2 = flag; });
}

template <class Store> void FileExchange_Display::Update(unsigned changed, Store store) {
    if (!m_window) return;
    m_window->UpdateFigures([&](FileExchange_Progress_Figures& figures) {
        store(figures);
        figures.changed |= changed;
    });
    // Asked after the figures are stored: a window made meanwhile shows them as it is made.
    if (m_window->Exists()) m_window->PostRefresh();
}

void FileExchange_Display::SetFileCount(unsigned index, unsigned count) {
    Osc_Lock hold(m_lock);
    Update(FileExchange_Progress_Figures::kCount, [&](FileExchange_Progress_Figures& f) {
        f.fileIndex = index;
        f.fileCount = count;
    });
}

void FileExchange_Display::SetProgress(bool atOnce, const Gfc_uInt64& fileMoved, const Gfc_uInt64& fileSkipped,
                                       const Gfc_uInt64& fileSize, const Gfc_uInt64& earlierMoved,
                                       const Gfc_uInt64& earlierSkipped, const Gfc_uInt64& batchSize) {
    Osc_Lock hold(m_lock);
    const DWORD now = Now();
    const bool first = !m_started;
    if (first) {
        m_started = true;
        m_startTick = now;
    }
    const unsigned long long elapsed = (now - m_startTick) / 1000;
    if (!first && !atOnce && elapsed == m_lastSecond) return;
    m_lastSecond = elapsed;
    const unsigned long long moved = fileMoved.GetValue(), skipped = fileSkipped.GetValue();
    const unsigned long long fileDone = moved + skipped;
    const unsigned long long batchDone = earlierMoved.GetValue() + earlierSkipped.GetValue() + fileDone;
    Update(FileExchange_Progress_Figures::kProgress, [&](FileExchange_Progress_Figures& f) {
        f.elapsedSeconds = elapsed;
        f.fileSize = fileSize.GetValue();
        f.fileDone = fileDone;
        f.batchSize = batchSize.GetValue();
        f.batchDone = batchDone;
        if (elapsed > 0) {
            // Bytes that were not moved (where resumes began) do not count towards the rate.
            f.bytesPerSecond = (moved + earlierMoved.GetValue()) / elapsed;
            f.rateKnown = true;
            if (f.bytesPerSecond > 0)
                f.secondsLeft = f.batchSize > batchDone ? (f.batchSize - batchDone) / f.bytesPerSecond : 0;
        }
    });
}

void FileExchange_Display::SetFileName(const CString& name) {
    Osc_Lock hold(m_lock);
    if (m_sending)
        Update(FileExchange_Progress_Figures::kFirstName, [&](FileExchange_Progress_Figures& f) { f.firstName = name; });
    else
        Update(FileExchange_Progress_Figures::kSecondName,
               [&](FileExchange_Progress_Figures& f) { f.secondName = name; });
}

void FileExchange_Display::SetLocalName(const CString& path) {
    Osc_Lock hold(m_lock);
    Update(FileExchange_Progress_Figures::kFirstName, [&](FileExchange_Progress_Figures& f) { f.firstName = path; });
}

void FileExchange_Display::SetCompressed(bool compressed) {
    Osc_Lock hold(m_lock);
    Update(FileExchange_Progress_Figures::kCompressed,
           [&](FileExchange_Progress_Figures& f) { f.compressed = compressed; });
}

void FileExchange_Display::SetFlag1(bool on) {
    Osc_Lock hold(m_lock);
    Update(FileExchange_Progress_Figures::kFlag1, [&](FileExchange_Progress_Figures& f) { f.flag1 = on; });
}

void FileExchange_Display::SetFlag2(bool on) {
    Osc_Lock hold(m_lock);
    Update(FileExchange_Progress_Figures::kFlag2, [&](FileExchange_Progress_Figures& f) { f.flag2 = on; });
}

void FileExchange_Display::Cancel() {
    m_cancelled = true;
    ShowDisplay(false);
}
