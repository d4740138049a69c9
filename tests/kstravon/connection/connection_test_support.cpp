#include "connection_test_support.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "entries/aps_kestravon_entry_container.h"
#include "connection/cnt_dm.h"
#include "connection/cnt_progress_dialog.h"
#include "connection/cnt_take_over.h"
#include "conversations/utl_hand_off.h"
#include "syncchannel/deploy_sync.h"
#include "support/message_pump.h"
#include "support/wait.h"

namespace kv_test {

// ---- Pumping_Thread ------------------------------------------------------------------------------

Pumping_Thread::Pumping_Thread() {
    m_thread = std::thread([this] { Loop(); });
    // Run posts to m_window, so the constructor waits for the loop to announce itself through its
    // thread id.
    WaitUntil([this] { return m_threadId.load() != 0; }, 10000);
}

Pumping_Thread::~Pumping_Thread() {
    ::PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
}

// Runs the function whose address Run posted. It doesn't free it: Run deletes it after seeing it
// finish.
LRESULT CALLBACK Pumping_Thread::WorkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWorkMessage) {
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void Pumping_Thread::Loop() {
    // MFC keeps its socket state per thread, so this thread needs its own initialisation.
    AfxSocketInit();
    static const char kClass[] = "KvTestPumpingThread";
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &WorkWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClass;
    ::RegisterClassA(&windowClass);  // fails harmlessly for the second thread
    // Work goes to a message-only window and not to the thread itself, because a modal dialog's
    // own loop dispatches window messages but drops thread messages.
    HWND window = ::CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleA(nullptr),
                                    nullptr);
    // The window must be stored before the id: a nonzero id is what tells the constructor that the
    // window is ready.
    m_window = window;
    m_threadId = ::GetCurrentThreadId();
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    ::DestroyWindow(window);
}

// Runs work on the pumping thread and waits for it. A caller already on that thread runs it
// directly, since waiting for its own queue would block until the patience ran out. False means
// the post failed or the work didn't finish in time.
bool Pumping_Thread::Run(const std::function<void()>& work, DWORD patienceMs) {
    if (::GetCurrentThreadId() == m_threadId) {
        work();
        return true;
    }
    // The flag is shared because work that runs after Run has given up still sets it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto* wrapped = new std::function<void()>([work, done] {
        // An exception must not leave through the window procedure. It becomes a test failure
        // instead, and the flag is still set, so Run returns true for work that threw.
        try {
            work();
        } catch (Exc_Exception* e) {
            ADD_FAILURE() << "the work threw " << std::string(e->GetDescription());
            e->Delete();
        }
        done->store(true);
    });
    if (!::PostMessageA(m_window, kWorkMessage, 0, reinterpret_cast<LPARAM>(wrapped))) {
        delete wrapped;
        return false;
    }
    // The function stays alive until it ran (a late run still finds it).
    const bool finished = WaitUntil([&] { return done->load(); }, patienceMs);
    if (finished) delete wrapped;
    return finished;
}

// ---- Test_Entry ------------------------------------------------------------------------------------

Test_Entry::Test_Entry(const CString& entryKey, const CString& frameName,
                       std::function<Cnt_KV*(Test_Entry&)> makeManager)
    : m_entryKey(entryKey), m_className("Kestravon_Entry:" + frameName) {
    // A window's messages go to the thread that created it, so the frame is made on the pumping
    // thread, and the manager and task with it.
    thread.Run([&] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &FrameProc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = m_className;
        ::RegisterClassA(&windowClass);
        m_frame = ::CreateWindowExA(0, m_className, "Kestravon - " + entryKey, WS_OVERLAPPEDWINDOW, 100, 100, 400, 300,
                                    nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        ::SetWindowLongPtrA(m_frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The manager's constructor takes the task, so the task comes first; the link back to the
        // manager can only be set once both exist.
        task.reset(new Deploy_Task);
        manager.reset(makeManager ? makeManager(*this) : new Cnt_KV(*this, task.get()));
        task->SetConnection(manager.get());
    });
}

Test_Entry::~Test_Entry() {
    thread.Run([&] {
        // Tear-down runs on the thread that built the parts. The connection ends first, then the
        // task goes before the manager it points to, and the link stops after both.
        if (manager) manager->Disconnect();
        task.reset();
        manager.reset();
        link.Stop();
        ::DestroyWindow(m_frame);
        // As an entry's window thread ends: calls posted to the frame and never claimed end.
        Cnt_Take_Over::EndUnclaimed();
        ::UnregisterClassA(m_className, ::GetModuleHandleA(nullptr));
    });
}

// Messages sent while the window is being created arrive before the entry pointer is stored, so
// they fall through to the default handling.
LRESULT CALLBACK Test_Entry::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* entry = reinterpret_cast<Test_Entry*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (entry && message == kConnectionCommandMessage) {
        try {
            // A posted take-over names its call, which the frame claims (cnt_take_over.h).
            if (wParam == Cnt_KV::kTakeOverCommand) {
                // Claim turns the posted name into the call itself, or into null when there is
                // nothing to claim, and then the command is dropped. The release passes the raw
                // pointer on to CntCmd.
                std::unique_ptr<Utl_HandOff> handOff = Cnt_Take_Over::Claim(lParam);
                if (handOff) entry->manager->CntCmd(wParam, reinterpret_cast<LPARAM>(handOff.release()));
            } else {
                entry->manager->CntCmd(wParam, lParam);
            }
        } catch (Exc_Exception* e) {
            // This runs on the pumping thread while a test may look at the list from its own,
            // hence the lock.
            std::lock_guard<std::mutex> lock(entry->m_lock);
            entry->commandFailures.push_back(std::string(e->GetDescription()));
            e->Delete();
        }
        return 0;
    }
    if (entry && message == kShowPopupMessage) {
        ::ShowWindow(reinterpret_cast<HWND>(wParam), lParam ? SW_SHOWNA : SW_HIDE);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

bool Test_Entry::PostConnectionCommand(WPARAM command, LPARAM argument) {
    return m_frame && ::PostMessageA(m_frame, kConnectionCommandMessage, command, argument);
}

// Sent, not posted: the popup is shown or hidden on the frame's thread before this returns.
// SW_SHOWNA shows it without taking the activation.
void Test_Entry::ShowPopupWithFrame(HWND popup, bool show) {
    ::SendMessageA(m_frame, kShowPopupMessage, reinterpret_cast<WPARAM>(popup), show ? 1 : 0);
}

void Test_Entry::SyncTaskOpening(Deploy_Sync& sync) {
    // The sync task has to open before the link is given or its receiver runs; an opening that
    // finds either already done is counted as too late.
    if (sync.GetLink() || sync.IsReceiverRunning() || linkGifts.load() > 0) ++syncOpeningsTooLate;
    ++syncOpenings;
    if (const DWORD delay = syncOpenDelayMs.load()) ::Sleep(delay);
    // Setting the lowest bit moves the time by at most one millisecond, 4000 becoming 4001, and
    // leaves 0 free to mean not opened.
    syncOpenTick = ::GetTickCount() | 1;  // never 0
}

void Test_Entry::GiveLink(Link& given) {
    ++linkGifts;
    // Compares addresses: only the entry's own link object counts as opening the chat.
    chatOpened = &given == &link;
}

void Test_Entry::SetEntryConnected(bool connected) {
    entryConnected = connected;
    // The program's entry lock: both ends of a call in one process write the same record.
    static std::mutex entryLock;
    // Covers the lookup, the copy and the update together, so two entries can't overwrite each
    // other's change. An entry missing from the phonebook only gets its flag set.
    std::lock_guard<std::mutex> lock(entryLock);
    Aps_Kestravon_Entry_Container phonebook;
    if (!phonebook.containsName(m_entryKey)) return;
    Aps_Kestravon_Entry entry(*phonebook.findByName(m_entryKey));
    entry.setConnected(connected);
    phonebook.Update(&entry);
}

bool Test_Entry::OnThread(const std::function<void(Cnt_KV&)>& work, DWORD patienceMs) {
    return thread.Run([&] { work(*manager); }, patienceMs);
}

std::string Test_Entry::ProgressText() {
    std::string text;
    OnThread([&](Cnt_KV& kv) {
        if (kv.GetProgressDialog()) text = std::string(kv.GetProgressDialog()->getText());
    });
    return text;
}

// Splits at each line break and keeps empty lines between breaks, but a break at the very end adds
// none: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> Test_Entry::ProgressLines() {
    std::vector<std::string> lines;
    const std::string text = ProgressText();
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Gives -1 both when the manager isn't attached and when the thread didn't answer in time.
int Test_Entry::Status() {
    int status = -1;
    OnThread([&](Cnt_KV& kv) { status = kv.IsAttached() ? kv.GetStatus() : -1; });
    return status;
}

// ---- Scripted_Device ------------------------------------------------------------------------------

std::atomic<int> Scripted_Device::dials{0};
std::atomic<int> Scripted_Device::hangUps{0};
std::atomic<int> Scripted_Device::destroyed{0};

bool Scripted_Device::Dial() {
    ++dials;
    // Each dial takes the next reason and the last one repeats; a negative reason means the call
    // connects. With {5, -1} the first dial ends with reason 5, and the second and all later ones
    // connect. An empty script disconnects with 0.
    const int reason = m_reasons.empty() ? 0 : m_reasons[std::min(m_next, m_reasons.size() - 1)];
    ++m_next;
    SetStatus(kConnecting, kReasonNormal);
    if (reason < 0)
        SetStatus(kConnected, kReasonNormal);
    else
        SetStatus(kDisconnected, reason);
    return true;
}

// ---- Modal_Answerer -----------------------------------------------------------------------------

namespace {
struct Modal_State {
    Gui_Dialog* dialog = nullptr;
    Modal_Answerer::Answer* answer = nullptr;
};
// A timer callback gets no context of its own, so the dialog is passed through this. It is kept
// per thread because dialogs of two pumping threads may be open at once.
thread_local Modal_State t_modal;

// Ticks until the dialog's window exists. The timer is stopped before the answer runs, because an
// answer that pumps messages would otherwise be called again.
void CALLBACK AnswerWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
    Gui_Dialog* dialog = t_modal.dialog;
    if (!dialog || !dialog->GetSafeHwnd() || !::IsWindow(dialog->GetSafeHwnd())) return;
    ::KillTimer(nullptr, timer);
    const INT_PTR result = (*t_modal.answer)(*dialog);
    t_modal.dialog = nullptr;
    dialog->EndDialog(static_cast<int>(result));
}
}  // namespace

Modal_Answerer::Modal_Answerer(Answer answer) : m_answer(std::move(answer)) {
    auto runner = [this](Gui_Dialog& dialog) -> INT_PTR {
        ++shown;
        t_modal.dialog = &dialog;
        t_modal.answer = &m_answer;
        // A timer without a window is dispatched by DoModal's own loop, which is how the answer
        // gets in while this call is blocked. The kill after DoModal covers a dialog that closed
        // before it was answered.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &AnswerWhenShown);
        const INT_PTR result = dialog.DoModal();
        ::KillTimer(nullptr, timer);
        t_modal.dialog = nullptr;
        ++ended;
        return result;
    };
    Cnt_KV::SetModalRunner(runner);
    Cnt_DM::SetModalRunner(runner);
}

// The runners hold a pointer to this object, so they are taken out before it goes.
Modal_Answerer::~Modal_Answerer() {
    Cnt_KV::SetModalRunner(nullptr);
    Cnt_DM::SetModalRunner(nullptr);
}

// ---- Socket_Pair ------------------------------------------------------------------------------------

Socket_Pair::Socket_Pair() {
    // Port 0 lets the system choose a free port, which getsockname reads back for the connect. The
    // backlog completes that connect before accept is called, so one thread can do both ends.
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    peer = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    mine = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
}

// Only the peer's end is closed here; mine has to be closed by whoever takes it.
Socket_Pair::~Socket_Pair() {
    if (peer != INVALID_SOCKET) ::closesocket(peer);
}

// Reads and discards data until recv returns 0, the orderly close. An error or a timeout gives
// false. The patience applies to each recv, so a peer that keeps getting data can wait longer in
// total.
bool Socket_Pair::PeerSeesClose(DWORD patienceMs) {
    DWORD timeout = patienceMs;
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    char bytes[256];
    for (;;) {
        const int received = ::recv(peer, bytes, sizeof(bytes), 0);
        if (received == 0) return true;
        if (received < 0) return false;
    }
}

}  // namespace kv_test
