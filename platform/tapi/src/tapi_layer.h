// What every part of the telephony layer shares: the platform's telephony declarations at
// version 1.4 and the sizes of the version-1.4 structures, which are shorter than the ones
// the header declares (later versions appended fields). A caller that negotiated 1.4 owns
// only that many bytes of each fixed part.
#pragma once

#include <windows.h>

#include <cstddef>

#define TAPI_CURRENT_VERSION 0x00010004
#include <tapi.h>

namespace kvtapi {

// The one interface version the layer speaks; it also accepts callers that ask for 1.3.
constexpr DWORD kApiVersion = 0x00010004;
constexpr DWORD kLowestApiVersion = 0x00010003;

constexpr DWORD kLineDevCapsSize = offsetof(LINEDEVCAPS, dwSettableDevStatus);
constexpr DWORD kLineDevStatusSize = offsetof(LINEDEVSTATUS, dwAvailableMediaModes);
constexpr DWORD kLineCallInfoSize = offsetof(LINECALLINFO, dwCallTreatment);
constexpr DWORD kLineCallParamsSize = offsetof(LINECALLPARAMS, dwPredictiveAutoTransferStates);
static_assert(kLineDevCapsSize == 240 && kLineDevStatusSize == 76 && kLineCallInfoSize == 296 &&
                  kLineCallParamsSize == 112,
              "the version-1.4 structure sizes");
static_assert(sizeof(VARSTRING) == 24 && sizeof(LINETRANSLATEOUTPUT) == 40 && sizeof(LINETRANSLATECAPS) == 44 &&
                  sizeof(LINECOUNTRYLIST) == 24 && sizeof(LINECOUNTRYENTRY) == 44,
              "structures that kept their size");

}  // namespace kvtapi
