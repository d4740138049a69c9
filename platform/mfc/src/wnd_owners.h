// Which object owns which window, for the whole process, with the thread that owns it. A
// window object belongs to the thread that created or attached it: only that thread finds it
// through FromHandle, and only there may it be attached, subclassed, detached or destroyed.
// One process-wide table (not one per thread) so that a misuse on another thread is seen and
// an object destroyed there leaves no entry behind. Internal to the library.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

class CWnd;

namespace kv_wnd_owners {

// The object that thread dwThreadId owns for hWnd, or null.
CWnd* Lookup(HWND hWnd, DWORD dwThreadId);
// The owning thread of hWnd's object (0 when no object owns it) and the object.
DWORD OwnerThread(HWND hWnd, CWnd** ppWnd = nullptr);
// Whether pWnd owns hWnd on a thread other than the calling one (using it here is misuse).
BOOL OwnedOnOtherThread(HWND hWnd, const CWnd* pWnd);
// Records pWnd as hWnd's object on dwThreadId; FALSE (nothing changed) when hWnd has one.
BOOL Add(HWND hWnd, CWnd* pWnd, DWORD dwThreadId);
// Forgets hWnd's entry when it is pWnd's.
void Remove(HWND hWnd, const CWnd* pWnd);
// Forgets every entry of a thread that ends (its windows end with it).
void RemoveThread(DWORD dwThreadId);
// Forgets every entry and returns them (a DLL that ends lets go of all its windows).
std::vector<std::pair<HWND, CWnd*>> TakeAll();

}  // namespace kv_wnd_owners

// Refuses a misuse of the window layer (off-thread or double use): an assertion in debug
// builds (reported through AfxMessageBox; the refused call then fails), a thrown
// CNotSupportedException in release builds, as KvSetMisuseAction chose.
void KvRefuseMisuse(const char* lpszWhat);
// The same for a misuse that cannot be refused (an object destroyed on the wrong thread):
// reported, never thrown.
void KvReportMisuse(const char* lpszWhat) noexcept;
