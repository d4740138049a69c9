// The process-wide table of window owners and the refusal of misuse.
#include "wnd_owners.h"

#include <atomic>
#include <unordered_map>

#include "afx_window_handles.h"
#include "afxwin.h"

namespace {

// Keeps one process-wide map from a full window handle to the object and thread that own it, and
// carries out the chosen answer to misuse. Table() takes no lock itself, so the functions that
// touch the map first put a scoped holder on the stack and keep it until they return. The lock is
// not recursive: a function that holds it must not call another that takes it, which is why
// OwnedOnOtherThread leaves the locking to OwnerThread. The misuse setting is atomic and stays
// outside that lock.
struct Owner {
    CWnd* pWnd;
    DWORD dwThreadId;
};

// Guards the table. Lookups (one per message) share it; changes take it alone.
SRWLOCK g_lock = SRWLOCK_INIT;

std::unordered_map<HWND, Owner>& Table() {
    static std::unordered_map<HWND, Owner>* table = new std::unordered_map<HWND, Owner>;  // never freed: used until the process ends
    return *table;
}

class SharedHold {
public:
    SharedHold() { ::AcquireSRWLockShared(&g_lock); }
    ~SharedHold() { ::ReleaseSRWLockShared(&g_lock); }
};
class ExclusiveHold {
public:
    ExclusiveHold() { ::AcquireSRWLockExclusive(&g_lock); }
    ~ExclusiveHold() { ::ReleaseSRWLockExclusive(&g_lock); }
};

#ifdef NDEBUG
std::atomic<KvMisuseAction> g_misuseAction{KvMisuseAction::Throw};
#else
std::atomic<KvMisuseAction> g_misuseAction{KvMisuseAction::Assert};
#endif

void ShowAssertion(const char* lpszWhat) {
    CString text("Assertion failed: ");
    text += lpszWhat;
    ::OutputDebugStringA(text);
    AfxMessageBox(text, MB_ICONSTOP);
}

}  // namespace

CWnd* kv_wnd_owners::Lookup(HWND hWnd, DWORD dwThreadId) {
    SharedHold hold;
    auto it = Table().find(KvFullHandle(hWnd));
    return (it != Table().end() && it->second.dwThreadId == dwThreadId) ? it->second.pWnd : nullptr;
}

DWORD kv_wnd_owners::OwnerThread(HWND hWnd, CWnd** ppWnd) {
    SharedHold hold;
    auto it = Table().find(KvFullHandle(hWnd));
    // Object and thread are read under one hold, so they come from the same entry. The hold does
    // not keep the object alive once this returns.
    if (ppWnd) *ppWnd = it == Table().end() ? nullptr : it->second.pWnd;
    return it == Table().end() ? 0 : it->second.dwThreadId;
}

BOOL kv_wnd_owners::OwnedOnOtherThread(HWND hWnd, const CWnd* pWnd) {
    CWnd* pOwner = nullptr;
    const DWORD dwOwner = OwnerThread(hWnd, &pOwner);
    // With no entry pOwner stays null, so a non-null pWnd gives FALSE although the thread id 0
    // differs from the caller's.
    return pOwner == pWnd && dwOwner != ::GetCurrentThreadId();
}

BOOL kv_wnd_owners::Add(HWND hWnd, CWnd* pWnd, DWORD dwThreadId) {
    ExclusiveHold hold;
    // emplace leaves an existing entry as it was, so adding the same object twice also gives FALSE
    // the second time.
    return Table().emplace(KvFullHandle(hWnd), Owner{pWnd, dwThreadId}).second;
}

void kv_wnd_owners::Remove(HWND hWnd, const CWnd* pWnd) {
    ExclusiveHold hold;
    auto it = Table().find(KvFullHandle(hWnd));
    // The object is compared too, so a late call for one object cannot drop an entry that now
    // belongs to another.
    if (it != Table().end() && it->second.pWnd == pWnd) Table().erase(it);
}

void kv_wnd_owners::RemoveThread(DWORD dwThreadId) {
    ExclusiveHold hold;
    for (auto it = Table().begin(); it != Table().end();) {
        // erase returns the next valid iterator; stepping on from the erased one would be
        // undefined.
        if (it->second.dwThreadId == dwThreadId)
            it = Table().erase(it);
        else
            ++it;
    }
}

std::vector<std::pair<HWND, CWnd*>> kv_wnd_owners::TakeAll() {
    ExclusiveHold hold;
    std::vector<std::pair<HWND, CWnd*>> all;
    for (const auto& entry : Table()) all.emplace_back(entry.first, entry.second.pWnd);
    // Copied and cleared under one exclusive hold, so no Add can slip in between and be lost.
    Table().clear();
    return all;
}

KvMisuseAction AFXAPI KvSetMisuseAction(KvMisuseAction action) { return g_misuseAction.exchange(action); }

void KvRefuseMisuse(const char* lpszWhat) {
    // Throwing leaves the function here. With the other action it returns after the message box,
    // so the caller must still fail its own call.
    if (g_misuseAction.load() == KvMisuseAction::Throw) AfxThrowNotSupportedException();
    ShowAssertion(lpszWhat);
}

void KvReportMisuse(const char* lpszWhat) noexcept {
    // An exception that left a noexcept function would end the process, so whatever building or
    // showing the text throws stops here.
    try {
        ShowAssertion(lpszWhat);
    } catch (...) {
        // Nothing more can be said from a destructor.
    }
}
