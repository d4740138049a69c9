#include "connection/cnt_call_receiver.h"

#include <memory>

#include "classes/base/exc_base.h"
#include "connection/cnt_entry_window.h"
#include "connection/cnt_kv.h"
#include "conversations/utl_hand_off.h"
#include "entries/aps_entry_windows.h"

Cnt_Call_Receiver::Cnt_Call_Receiver(Entry_Window_Starter starter) : m_starter(std::move(starter)) {}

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

bool Cnt_Call_Receiver::isEntryWindowRunning(const CString& entryName) { return FindEntryFrame(entryName) != nullptr; }

bool Cnt_Call_Receiver::acceptCall(const CString& entryName) {
    if (FindEntryFrame(entryName)) return true;
    return m_starter && m_starter(entryName) && FindEntryFrame(entryName);
}

void Cnt_Call_Receiver::takeCall(const CString& entryName, const Utl_HandOff& handOff) {
    std::unique_ptr<Utl_HandOff> copy(new Utl_HandOff(handOff));
    HWND frame = FindEntryFrame(entryName);
    if (frame && ::PostMessageA(frame, Cnt_Entry_Window::kConnectionCommandMessage, Cnt_KV::kTakeOverCommand,
                                reinterpret_cast<LPARAM>(copy.get()))) {
        copy.release();  // the frame's thread deletes it
        return;
    }
    try {
        copy->Disconnect();
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
}

void Cnt_Call_Receiver::cancelCall(const CString&) {}
