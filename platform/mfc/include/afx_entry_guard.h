// Guards of the entries that the system calls: every function handed to the system as a
// callback runs its body through one of the wrappers below.
//
// The 32-bit program unwinds exceptions with DWARF-2 tables, which cannot pass through the
// frames of system DLLs: an exception that leaves a window procedure, dialog procedure, hook,
// property-sheet callback, sort or stream callback, COM method, thread procedure, loader
// notification, enumeration callback or notification callback ends the program there. Each wrapper catches
// everything its body throws, reports it once (KvReportEntryFailure) and gives the system the
// entry's failure value, so the caller of the system function sees a normal return.
//
//   entry                               wrapper                           failure value
//   window procedure                    KvGuardWindowProc                 ProcessWndProcException's result
//   dialog procedure                    KvGuardDialogProc                 FALSE (the dialog manager's default)
//   hook (CBT, message filter, ...)     KvGuardHook                       the rest of the hook chain's answer
//   property-sheet / page callback      KvGuardPropertySheetCallback      0
//   sort callback (list/tree views)     KvGuardedSort<Compare>            0, and no more calls in that sort
//   stream callback (rich edit)         KvGuardedStream<Transfer>         KV_STREAM_CALLBACK_FAILED
//   COM method                          KvGuardComMethod                  E_OUTOFMEMORY / E_UNEXPECTED
//   thread procedure                    KvGuardThreadProc                 the given exit code
//   loader notification (DllMain, TLS)  KvGuardLoaderCallback             FALSE
//   enumeration callback (EnumWindows)  KvGuardEnumCallback               FALSE (stops the enumeration)
//   folder-browse callback              KvGuardBrowseCallback             0 (the dialog goes on)
//   notification callback (telephony    KvGuardNotifyCallback             none: the callback returns
//   LINECALLBACK, ...)                                                    and the notice is dropped
//
// A new kind of callback gets a wrapper here, never a try block of its own.
#pragma once

#include <windows.h>
#include <richedit.h>
#include <utility>

#include "afx_exception.h"

// Reports the exception being handled (call only inside a catch block) as the failure of the
// entry that received pMsg (null when the entry had no message): a CException through the
// thread's ProcessWndProcException, else the application's, else a message box; anything
// else as an unexpected failure the same way. A caught CException is deleted. Returns the
// result that the window procedure should give for the message; *pbWasMemory (when given)
// tells whether it was a memory failure (CMemoryException or std::bad_alloc).
LRESULT AFXAPI KvReportEntryFailure(const MSG* pMsg, BOOL* pbWasMemory = nullptr) noexcept;

template <class Body>
LRESULT KvGuardWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        const MSG msg = {hWnd, nMsg, wParam, lParam, 0, {0, 0}};
        return KvReportEntryFailure(&msg);
    }
}

template <class Body>
INT_PTR KvGuardDialogProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        const MSG msg = {hWnd, nMsg, wParam, lParam, 0, {0, 0}};
        KvReportEntryFailure(&msg);
        return FALSE;
    }
}

// A failed hook passes the event on as if it were not there.
template <class Body>
LRESULT KvGuardHook(int nCode, WPARAM wParam, LPARAM lParam, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        KvReportEntryFailure(nullptr);
        return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
    }
}

// Property-sheet callbacks (PFNPROPSHEETCALLBACK) and page callbacks (LPFNPSPCALLBACK): a
// failed PSPCB_CREATE answers 0, so the page is not made.
template <class Body>
auto KvGuardPropertySheetCallback(Body&& body) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        KvReportEntryFailure(nullptr);
        return 0;
    }
}

template <class Body>
HRESULT KvGuardComMethod(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        BOOL bWasMemory = FALSE;
        KvReportEntryFailure(nullptr, &bWasMemory);
        return bWasMemory ? E_OUTOFMEMORY : E_UNEXPECTED;
    }
}

template <class Body>
unsigned KvGuardThreadProc(unsigned nFailureExitCode, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        KvReportEntryFailure(nullptr);
        return nFailureExitCode;
    }
}

template <class Body>
BOOL KvGuardLoaderCallback(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        KvReportEntryFailure(nullptr);
        return FALSE;
    }
}

template <class Body>
BOOL KvGuardEnumCallback(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        KvReportEntryFailure(nullptr);
        return FALSE;
    }
}

// The callback of the shell's folder-selection dialog (BFFCALLBACK).
template <class Body>
int KvGuardBrowseCallback(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        KvReportEntryFailure(nullptr);
        return 0;
    }
}

// A callback through which a system component tells of something and expects no answer (the
// telephony's line callback): a failure drops that one notice.
template <class Body>
void KvGuardNotifyCallback(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        KvReportEntryFailure(nullptr);
    }
}

// A comparison for a system sort (LVM_SORTITEMS, TVM_SORTCHILDRENCB, ...): pass Proc as the
// callback and Param() as the sort argument. After a failure every further comparison of the
// sort answers 0 without calling compare again, so one sort reports at most once.
//   int compare(LPARAM lParam1, LPARAM lParam2)
template <class Compare>
class KvGuardedSort {
public:
    explicit KvGuardedSort(Compare compare) : m_compare(std::move(compare)) {}
    KvGuardedSort(const KvGuardedSort&) = delete;
    KvGuardedSort& operator=(const KvGuardedSort&) = delete;

    static int CALLBACK Proc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) noexcept {
        KvGuardedSort* self = reinterpret_cast<KvGuardedSort*>(lParamSort);
        if (self->m_bFailed) return 0;
        try {
            return self->m_compare(lParam1, lParam2);
        } catch (...) {
            self->m_bFailed = TRUE;
            KvReportEntryFailure(nullptr);
            return 0;
        }
    }
    LPARAM Param() { return reinterpret_cast<LPARAM>(this); }
    // Whether a comparison failed (the order is then unspecified).
    BOOL Failed() const { return m_bFailed; }

private:
    Compare m_compare;
    BOOL m_bFailed = FALSE;
};

template <class Compare>
KvGuardedSort<Compare> KvMakeGuardedSort(Compare compare) {
    return KvGuardedSort<Compare>(std::move(compare));
}

// What a failed stream callback answers: the rich edit control stops the transfer and keeps
// this value as the stream's error.
#define KV_STREAM_CALLBACK_FAILED static_cast<DWORD>(E_UNEXPECTED)

// A transfer for EM_STREAMIN / EM_STREAMOUT: Stream() is the EDITSTREAM to pass.
//   DWORD transfer(LPBYTE pbBuff, LONG cb, LONG* pcb)   (0 to go on, as the system expects)
template <class Transfer>
class KvGuardedStream {
public:
    explicit KvGuardedStream(Transfer transfer) : m_transfer(std::move(transfer)) {}
    KvGuardedStream(const KvGuardedStream&) = delete;
    KvGuardedStream& operator=(const KvGuardedStream&) = delete;

    static DWORD CALLBACK Proc(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb) noexcept {
        KvGuardedStream* self = reinterpret_cast<KvGuardedStream*>(dwCookie);
        try {
            return self->m_transfer(pbBuff, cb, pcb);
        } catch (...) {
            if (pcb) *pcb = 0;
            KvReportEntryFailure(nullptr);
            return KV_STREAM_CALLBACK_FAILED;
        }
    }
    EDITSTREAM Stream() {
        EDITSTREAM es = {};
        es.dwCookie = reinterpret_cast<DWORD_PTR>(this);
        es.pfnCallback = &Proc;
        return es;
    }

private:
    Transfer m_transfer;
};

template <class Transfer>
KvGuardedStream<Transfer> KvMakeGuardedStream(Transfer transfer) {
    return KvGuardedStream<Transfer>(std::move(transfer));
}
