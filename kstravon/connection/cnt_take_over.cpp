#include "connection/cnt_take_over.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"
#include "connection/cnt_call_receiver.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_kv.h"
#include "conversations/utl_hand_off.h"

namespace {

struct Posted_Call {
    LPARAM number = 0;
    DWORD thread = 0;  // the frame's
    CString comingFor;
    std::unique_ptr<Utl_HandOff> handOff;
};

// The calls posted to frames and not yet claimed or ended.
struct Posted_Calls {
    Osc_CriticalSection lock;
    std::vector<Posted_Call> calls OSC_GUARDED_BY(lock);
    std::uintptr_t lastNumber OSC_GUARDED_BY(lock) = 0;  // wraps round; 0 names no call
};

Posted_Calls& PostedCalls() { return Osc_Process_Wide<Posted_Calls>(); }

// The call is no longer on its way: its entry's windows may close again.
void NoLongerComing(const CString& comingFor) {
    if (!comingFor.IsEmpty()) Cnt_Call_Receiver::CallTakenOver(comingFor);
}

}  // namespace

bool Cnt_Take_Over::Post(HWND frame, std::unique_ptr<Utl_HandOff>& handOff, const CString& comingFor) {
    if (!frame || !handOff) return false;
    DWORD process = 0;
    const DWORD thread = ::GetWindowThreadProcessId(frame, &process);
    if (thread == 0 || process != ::GetCurrentProcessId()) return false;
    Posted_Calls& table = PostedCalls();
    // Posted and entered under one hold of the lock: the frame's thread claims the call only
    // once it is in the table, and, ending once its frame is gone, finds every call a post to
    // that frame could still reach.
    Osc_Lock hold(table.lock);
    if (++table.lastNumber == 0) ++table.lastNumber;
    const LPARAM number = static_cast<LPARAM>(table.lastNumber);
    if (!::PostMessageA(frame, Cnt_Entry_Window::kConnectionCommandMessage, Cnt_KV::kTakeOverCommand, number))
        return false;
    Posted_Call call;
    call.number = number;
    call.thread = thread;
    call.comingFor = comingFor;
    call.handOff = std::move(handOff);
    table.calls.push_back(std::move(call));
    return true;
}

std::unique_ptr<Utl_HandOff> Cnt_Take_Over::Claim(LPARAM posted) {
    Posted_Calls& table = PostedCalls();
    std::unique_ptr<Utl_HandOff> handOff;
    CString comingFor;
    {
        Osc_Lock hold(table.lock);
        const DWORD thread = ::GetCurrentThreadId();
        for (auto it = table.calls.begin(); it != table.calls.end(); ++it) {
            if (it->number != posted || it->thread != thread) continue;
            handOff = std::move(it->handOff);
            comingFor = it->comingFor;
            table.calls.erase(it);
            break;
        }
    }
    if (handOff) NoLongerComing(comingFor);
    return handOff;
}

int Cnt_Take_Over::EndUnclaimed() {
    Posted_Calls& table = PostedCalls();
    std::vector<Posted_Call> unclaimed;
    {
        Osc_Lock hold(table.lock);
        const DWORD thread = ::GetCurrentThreadId();
        for (auto it = table.calls.begin(); it != table.calls.end();) {
            if (it->thread != thread) {
                ++it;
                continue;
            }
            unclaimed.push_back(std::move(*it));
            it = table.calls.erase(it);
        }
    }
    // Ended outside the lock: hanging up a modem call takes a while.
    for (Posted_Call& call : unclaimed) {
        NoLongerComing(call.comingFor);
        try {
            if (call.handOff && call.handOff->IsSet()) call.handOff->Disconnect();
        } catch (CException* e) {
            EXC_END(e);
        }
    }
    return static_cast<int>(unclaimed.size());
}

int Cnt_Take_Over::Unclaimed(DWORD threadId) {
    Posted_Calls& table = PostedCalls();
    Osc_Lock hold(table.lock);
    int count = 0;
    for (const Posted_Call& call : table.calls)
        if (call.thread == threadId) ++count;
    return count;
}
