// The messages that carry directory results to the hidden window of Osc_Ils_Services. The
// component's threads post them; the window's thread handles them.
#pragma once

#include <windows.h>

// A registration or unregistration finished: WPARAM request id, LPARAM the result (an
// HRESULT widened from 32 bits with its sign, so failures stay negative on 64-bit Windows).
#define OSC_ILS_WM_REGISTRATION_RESULT (WM_USER + 100)  // 0x464
// A look-up found the user: WPARAM request id, LPARAM the found IIlsUser, carrying one
// reference that the window releases.
#define OSC_ILS_WM_USER_FOUND (WM_USER + 101)  // 0x465
// A look-up failed: WPARAM request id, LPARAM the result, widened as above.
#define OSC_ILS_WM_RESOLVE_FAILED (WM_USER + 102)  // 0x466

// How an HRESULT travels in an LPARAM, and back.
inline LPARAM Osc_Ils_ResultParam(HRESULT hr) { return static_cast<LPARAM>(static_cast<LONG>(hr)); }
inline HRESULT Osc_Ils_ResultOf(LPARAM lParam) { return static_cast<HRESULT>(static_cast<LONG>(lParam)); }
