/*
 * Carries the progress of a file exchange from the threads that run it to a dialog on the courier
 * window's thread. The display's side writes figures under a lock and posts a step to make,
 * refresh or close; OnCourierMessage carries the steps out on the window thread, which alone works
 * with the dialog. Each posted step holds a shared_ptr to this object, and m_self holds another
 * from Make to Close, so it outlives the display's own reference while still needed. Once
 * PostClose has run, a cancel no longer reaches the display and a make step handled later does
 * nothing.
 */
#include "entrywindow/entry_progress_window.h"

#include "classes/win32/transport/device/connection/cnt.h"
#include "fileexchange/fileexchange_display.h"

namespace {

using Window_Pointer = std::shared_ptr<Entry_Progress_Window>;

}  // namespace

Entry_Progress_Window::Entry_Progress_Window(FileExchange_Display& display, bool sending, const Entry_Side& entry,
                                             HWND courier, UINT courierMessage)
    : m_sending(sending), m_entry(entry), m_courier(courier), m_courierMessage(courierMessage), m_display(&display) {}

Entry_Progress_Window::~Entry_Progress_Window() = default;

bool Entry_Progress_Window::Post(Step step) {
    // The reference travels as a heap object because a message carries only plain numbers.
    // OnCourierMessage or DropPosted deletes it; if the post fails it is deleted here.
    auto* pointer = new Window_Pointer(shared_from_this());
    if (m_courier && ::PostMessageA(m_courier, m_courierMessage, step, reinterpret_cast<LPARAM>(pointer))) return true;
    delete pointer;
    return false;
}

bool Entry_Progress_Window::RequestMake() { return Post(kMake); }

// The event is also set when making the dialog failed or the window was closed, so m_exists gives
// the answer and not the wait. A timeout returns like a failure, though the dialog may still
// appear later.
bool Entry_Progress_Window::WaitUntilMade(DWORD timeoutMs) {
    ::WaitForSingleObject(m_madeOrGone.m_hObject, timeoutMs);
    return m_exists;
}

void Entry_Progress_Window::OnCourierMessage(WPARAM step, LPARAM pointer) {
    // Keeps the window alive until the step is done, even when Close gives up m_self.
    std::unique_ptr<Window_Pointer> held(reinterpret_cast<Window_Pointer*>(pointer));
    if (!held || !*held) return;
    Entry_Progress_Window& window = **held;
    switch (step) {
        case kMake:
            window.Make();
            break;
        case kRefresh:
            window.Refresh();
            break;
        case kClose:
            window.Close();
            break;
        default:
            break;
    }
}

// Must run on the courier's own thread, as PeekMessage does not see other threads' messages. The
// steps removed are not carried out.
void Entry_Progress_Window::DropPosted(HWND courier, UINT courierMessage) {
    MSG message;
    while (::PeekMessageA(&message, courier, courierMessage, courierMessage, PM_REMOVE))
        delete reinterpret_cast<Window_Pointer*>(message.lParam);
}

// ---- The display's side ---------------------------------------------------------------------------

void Entry_Progress_Window::UpdateFigures(const std::function<void(FileExchange_Progress_Figures&)>& change) {
    Osc_Lock hold(m_figuresLock);
    change(m_figures);
}

void Entry_Progress_Window::PostRefresh() {
    // One refresh at most is on its way: ten changes before the window thread gets to them cost
    // one message, and Refresh shows them together.
    if (m_closing || m_refreshPosted.exchange(true)) return;
    // Without this reset a single failed post would block later refreshes.
    if (!Post(kRefresh)) m_refreshPosted = false;
}

void Entry_Progress_Window::PostClose() {
    {
        // The lock makes this wait for a CancelExchange running on another thread, so the display
        // is no longer in use from here once it is cleared.
        Osc_Lock hold(m_displayLock);
        m_display = nullptr;
    }
    // Cleared before the event is set, so that a thread woken in WaitUntilMade reads false.
    m_exists = false;
    m_madeOrGone.SetEvent();
    if (m_closing.exchange(true)) return;
    Post(kClose);
}

// ---- The window thread ------------------------------------------------------------------------------

Xfr_Progress* Entry_Progress_Window::GetDialog() const {
    // The dialog deletes itself when its window goes (with the frame that owns it, say).
    if (!m_dialog || !::IsWindow(m_dialogWindow) || CWnd::FromHandlePermanent(m_dialogWindow) != m_dialog) return nullptr;
    return m_dialog;
}

void Entry_Progress_Window::Make() {
    if (m_closing || m_dialog) return;
    // Whatever becomes of the dialog, a wait for it ends.
    struct Made {
        Osc_Event& event;
        // Runs on return, after m_exists has its final value for this attempt.
        ~Made() { event.SetEvent(); }
    } made{m_madeOrGone};
    auto* dialog = new Xfr_Progress(this, m_sending ? IDD_XFR_SENDING : IDD_XFR_RECEIVING,
                                    m_entry.frame ? CWnd::FromHandle(m_entry.frame) : nullptr, false);
    // The dialog holds a plain pointer to this object, so the object keeps itself alive from
    // before the dialog's creation until Close.
    m_self = shared_from_this();
    if (!dialog->createModeless(false)) {
        delete dialog;
        m_self.reset();
        return;
    }
    m_dialog = dialog;
    // Kept beside the pointer so that GetDialog can check the window without touching a dialog
    // that may have deleted itself.
    m_dialogWindow = dialog->GetSafeHwnd();
    dialog->SendMessage(Xfr_Progress::kShowMessage);
    // PostClose may have come in from another thread meanwhile; the dialog then does not count as
    // existing, and the close step takes it down.
    m_exists = !m_closing;
    // Figures written before the window existed are not lost.
    Refresh();
}

void Entry_Progress_Window::Refresh() {
    // Cleared before the figures are copied: a change made after the copy can then post a new
    // refresh and is not left unshown.
    m_refreshPosted = false;
    Xfr_Progress* dialog = GetDialog();
    if (!dialog) return;
    FileExchange_Progress_Figures figures;
    {
        Osc_Lock hold(m_figuresLock);
        // Copied under the lock and shown outside it, so writers do not wait for the dialog. Only
        // the change marks are reset; the values stay.
        figures = m_figures;
        m_figures.changed = 0;
    }
    if (figures.changed == 0) return;
    dialog->Update([&](Xfr_Progress_State& state) { Transfer(figures, m_sending, state); });
}

void Entry_Progress_Window::Close() {
    m_exists = false;
    if (Xfr_Progress* dialog = GetDialog()) {
        dialog->SendMessage(Xfr_Progress::kGoneMessage);
        dialog->DestroyWindow();
    }
    m_dialog = nullptr;
    m_dialogWindow = nullptr;
    m_self.reset();  // last: this may be the last reference
}

void Entry_Progress_Window::CancelExchange() {
    Osc_Lock hold(m_displayLock);
    // The display's Cancel closes this window through PostClose (the same lock, this thread).
    if (m_display) m_display->Cancel();
}

bool Entry_Progress_Window::IsStayingConnected() { return m_entry.connection && m_entry.connection->IsStayingConnected(); }

void Entry_Progress_Window::StayConnected(bool stay) {
    if (m_entry.connection) m_entry.connection->StayConnected(stay);
}

// ---- The figures -----------------------------------------------------------------------------------

void Entry_Progress_Window::Transfer(const FileExchange_Progress_Figures& f, bool sending, Xfr_Progress_State& s) {
    using F = FileExchange_Progress_Figures;
    using S = Xfr_Progress_State;
    if (f.changed & F::kCount) {
        s.currentFile = f.fileIndex;
        s.fileCount = f.fileCount;
        s.changed |= S::FileCount;
    }
    if (f.changed & F::kFirstName) {
        // The names depend on the direction. When sending, the first is the file's name and the
        // second is ignored; when receiving, the first is a path and the second the file's name.
        if (sending) {
            s.fileName = f.firstName;
            s.changed |= S::FileName;
        } else {
            s.path = f.firstName;
            s.pathOnSecondLine = true;
            s.changed |= S::Path;
        }
    }
    if ((f.changed & F::kSecondName) && !sending) {
        s.fileName = f.secondName;
        s.changed |= S::FileName;
    }
    if (f.changed & F::kCompressed) {
        s.compression = f.compressed;
        s.changed |= S::Compression;
    }
    if (f.changed & F::kFlag1) {
        s.virusFilter = f.flag1;
        s.changed |= S::VirusFilter;
    }
    if (f.changed & F::kFlag2) {
        s.encryption = f.flag2;
        s.changed |= S::Encryption;
    }
    if (f.changed & F::kProgress) {
        s.fileDone = f.fileDone;
        s.fileSize = f.fileSize;
        s.allDone = f.batchDone;
        s.allSize = f.batchSize;
        s.elapsedSeconds = f.elapsedSeconds;
        s.remainingSeconds = f.secondsLeft;
        s.changed |= S::FileBytes | S::AllBytes | S::Elapsed | S::Remaining;
        // An unknown rate leaves the throughput as it was. Dividing by 5 before multiplying keeps
        // large rates from overflowing: 12 bytes a second give 2 * 4 + 2 * 4 / 5 = 9, which is 9.6
        // rounded down.
        if (f.rateKnown) {
            // Bytes a second as hundredths of kilobits (1000 bits) a second: x 8 x 100 / 1000.
            s.throughputHundredths = f.bytesPerSecond / 5 * 4 + f.bytesPerSecond % 5 * 4 / 5;
            s.changed |= S::Throughput;
        }
    }
}
