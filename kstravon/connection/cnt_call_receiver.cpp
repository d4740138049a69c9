#include "connection/cnt_call_receiver.h"

#include <memory>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_take_over.h"
#include "connection/cnt_window_start.h"
#include "conversations/utl_hand_off.h"
#include "entries/aps_entry_windows.h"

namespace {

// The calls accepted and not yet handed over, by entry (names compared ignoring case).
struct Calls_Coming {
    Osc_CriticalSection lock;
    std::vector<CString> entries OSC_GUARDED_BY(lock);  // one element per call

    void Add(const CString& entryName) {
        Osc_Lock hold(lock);
        entries.push_back(entryName);
    }
    void Remove(const CString& entryName) {
        Osc_Lock hold(lock);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->CompareNoCase(entryName) == 0) {
                entries.erase(it);
                return;
            }
        }
    }
    int CountOf(const CString& entryName) OSC_REQUIRES(lock) {
        int count = 0;
        for (const CString& entry : entries)
            if (entry.CompareNoCase(entryName) == 0) ++count;
        return count;
    }
};

Calls_Coming& CallsComingTable() { return Osc_Process_Wide<Calls_Coming>(); }

}  // namespace

Cnt_Call_Receiver::Cnt_Call_Receiver(Entry_Window_Starter starter) : m_starter(std::move(starter)) {}

bool Cnt_Call_Receiver::RunUnlessCallsComing(const CString& entryName, const std::function<void()>& run) {
    Calls_Coming& table = CallsComingTable();
    Osc_Lock hold(table.lock);
    if (table.CountOf(entryName) > 0) return false;
    run();
    return true;
}

bool Cnt_Call_Receiver::CloseUnlessCallsComing(const CString& entryName, const std::function<void()>& close) {
    return RunUnlessCallsComing(entryName, close);
}

void Cnt_Call_Receiver::CallTakenOver(const CString& entryName) { CallsComingTable().Remove(entryName); }

int Cnt_Call_Receiver::CallsComing(const CString& entryName) {
    Calls_Coming& table = CallsComingTable();
    Osc_Lock hold(table.lock);
    return table.CountOf(entryName);
}

CString Cnt_Call_Receiver::FrameClassName(const CString& entryName) { return Aps_EntryWindowClass(entryName); }

HWND Cnt_Call_Receiver::FindEntryFrame(const CString& entryName) {
    // A frame of that class in another process cannot use a pointer of this one: only this
    // process's frame is the entry's window here.
    const CString className = FrameClassName(entryName);
    HWND window = nullptr;
    while ((window = ::FindWindowExA(nullptr, window, className, nullptr)) != nullptr) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        if (process == ::GetCurrentProcessId()) return window;
    }
    return nullptr;
}

bool Cnt_Call_Receiver::isEntryWindowRunning(const CString& entryName) {
    // A window still starting for a call accepted for the entry is that call's.
    return FindEntryFrame(entryName) != nullptr || CallsComing(entryName) > 0;
}

bool Cnt_Call_Receiver::acceptCall(const CString& entryName) {
    // Counted before the window is looked for: a window opened for a call that is closing has
    // gone once this returns, and one not closing yet stays.
    CallsComingTable().Add(entryName);
    if (FindEntryFrame(entryName)) return true;
    if (m_starter && m_starter(entryName) && FindEntryFrame(entryName)) return true;
    CallsComingTable().Remove(entryName);
    return false;
}

std::unique_ptr<Cnv_Window_Start> Cnt_Call_Receiver::beginCall(const CString& entryName) {
    // Counted before the window is looked for, as acceptCall counts it.
    CallsComingTable().Add(entryName);
    if (FindEntryFrame(entryName)) return std::unique_ptr<Cnv_Window_Start>(new Cnv_Window_Up);
    if (m_starter) {
        const Entry_Window_Starter starter = m_starter;
        std::unique_ptr<Cnv_Window_Start> start = Cnt_Window_Start::Begin(
            entryName, [starter](const CString& entry) { return starter(entry) && FindEntryFrame(entry) != nullptr; });
        if (start) return start;
    }
    CallsComingTable().Remove(entryName);
    return nullptr;
}

void Cnt_Call_Receiver::takeCall(const CString& entryName, const Utl_HandOff& handOff) {
    std::unique_ptr<Utl_HandOff> copy(new Utl_HandOff(handOff));
    // A window opened for the entry's last call may have closed since the call was accepted
    // (or be closing): the call then gets the entry's next window, once the last one is gone.
    const DWORD started = ::GetTickCount();
    for (bool first = true;; first = false) {
        HWND frame = FindEntryFrame(entryName);
        if (!frame && !first && m_starter && m_starter(entryName)) frame = FindEntryFrame(entryName);
        // Posted, the call is the frame's thread's to claim, or to end with the thread.
        if (frame && Cnt_Take_Over::Post(frame, copy, entryName)) return;
        if (!m_starter || ::GetTickCount() - started >= kWindowReopenMs) break;
        ::Sleep(kWindowReopenStepMs);
    }
    CallsComingTable().Remove(entryName);
    try {
        copy->Disconnect();
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
}

void Cnt_Call_Receiver::cancelCall(const CString& entryName) {
    CallsComingTable().Remove(entryName);
    if (HWND frame = FindEntryFrame(entryName)) ::PostMessageA(frame, Cnt_Entry_Window::kCallEndedMessage, 0, 0);
}
