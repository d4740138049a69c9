// The telephony (TAPI) line functions, bound at run time from "TAPI32.DLL" so the program
// starts where telephony is missing. The library is loaded once per process, on first use;
// a function that cannot be had (no library, or the library lacks it) answers every call
// with LINEERR_OPERATIONUNAVAIL (0x80000049), and the binding does not try again. Each
// function has the platform's arguments and result. Calls may come from any thread.
//
// The structures are those of interface version 1.4: kLine*Size are their fixed parts, which
// are shorter than the ones the header declares.
#pragma once

#include <windows.h>

#include <cstddef>

#ifndef TAPI_CURRENT_VERSION
#define TAPI_CURRENT_VERSION 0x00010004
#endif
#include <tapi.h>

namespace Cnt_Tapi_Api {

constexpr DWORD kApiVersion = 0x00010004;
constexpr DWORD kLineDevCapsSize = offsetof(LINEDEVCAPS, dwSettableDevStatus);
constexpr DWORD kLineDevStatusSize = offsetof(LINEDEVSTATUS, dwAvailableMediaModes);
constexpr DWORD kLineCallInfoSize = offsetof(LINECALLINFO, dwCallTreatment);
constexpr DWORD kLineCallParamsSize = offsetof(LINECALLPARAMS, dwPredictiveAutoTransferStates);

LONG Answer(HCALL call, LPCSTR userUserInfo, DWORD size);
LONG Close(HLINE line);
LONG DeallocateCall(HCALL call);
LONG Drop(HCALL call, LPCSTR userUserInfo, DWORD size);
LONG GetCallInfo(HCALL call, LINECALLINFO* info);
LONG GetCountry(DWORD countryId, DWORD version, LINECOUNTRYLIST* list);
LONG GetDevCaps(HLINEAPP app, DWORD device, DWORD version, DWORD extVersion, LINEDEVCAPS* caps);
LONG GetID(HLINE line, DWORD address, HCALL call, DWORD select, VARSTRING* id, LPCSTR deviceClass);
LONG GetLineDevStatus(HLINE line, LINEDEVSTATUS* status);
LONG GetTranslateCaps(HLINEAPP app, DWORD version, LINETRANSLATECAPS* caps);
LONG Initialize(HLINEAPP* app, HINSTANCE instance, LINECALLBACK callback, LPCSTR appName, DWORD* numDevs);
LONG MakeCall(HLINE line, HCALL* call, LPCSTR destination, DWORD countryCode, LINECALLPARAMS* params);
LONG MonitorMedia(HCALL call, DWORD mediaModes);
LONG NegotiateAPIVersion(HLINEAPP app, DWORD device, DWORD low, DWORD high, DWORD* version, LINEEXTENSIONID* extension);
LONG Open(HLINEAPP app, DWORD device, HLINE* line, DWORD version, DWORD extVersion, DWORD_PTR instance,
          DWORD privileges, DWORD mediaModes, LINECALLPARAMS* params);
LONG SetStatusMessages(HLINE line, DWORD lineStates, DWORD addressStates);
LONG Shutdown(HLINEAPP app);
LONG TranslateAddress(HLINEAPP app, DWORD device, DWORD version, LPCSTR address, DWORD card, DWORD options,
                      LINETRANSLATEOUTPUT* output);
LONG TranslateDialog(HLINEAPP app, DWORD device, DWORD version, HWND owner, LPCSTR address);

// The library the functions come from ("TAPI32.DLL"); tests bind one that lacks functions.
// Forgets what was bound.
void SetLibraryName(const char* name);

}  // namespace Cnt_Tapi_Api
