// The connection's texts (cnt_resources.rc): progress lines, questions and reasons. Detail
// lines of the progress list begin with four blanks, headings with none.
#pragma once

#include <windows.h>

#include <afx.h>

namespace Cnt_Strings {
constexpr UINT kDisconnect = 33557;           // "Disconnect"
constexpr UINT kConnect = 33558;              // "    Connect"
constexpr UINT kCalling = 33559;              // "Calling"
constexpr UINT kRetryIn = 33588;              // "    Retry in %1!d! seconds, %2!d! retries remaining"
constexpr UINT kRetryInOne = 33589;           // "    Retry in %1!d! seconds, %2!d! retry remaining"
constexpr UINT kNoRetriesRemaining = 33590;   // "    No retries remaining"
constexpr UINT kEstablishingLink = 33596;     // "    Establishing link"
constexpr UINT kFailedToEstablishLink = 33597;
constexpr UINT kLinkEstablished = 33598;
constexpr UINT kCommencingRendezvous = 33599;  // "Commencing Skiffline"
constexpr UINT kConnectionComplete = 33600;
constexpr UINT kRetryLocating = 33601;         // "    Retry locating other PC on ILS"
constexpr UINT kCallOnPhone = 33602;           // "    Call other PC on phone"
constexpr UINT kDefineAddress = 33611;         // "You must define their address and phone"
constexpr UINT kDefineUniqueName = 33612;      // "You must define your unique name."
constexpr UINT kGeneralConnectionError = 33621;
constexpr UINT kModemInUse = 33624;            // "    Your modem is already in use"
constexpr UINT kModemNotAvailable = 33629;     // "    %1 is not available for use"
constexpr UINT kDeviceError = 33648;
constexpr UINT kDirectoryRegistrationFailed = 33649;
constexpr UINT kDisconnectIn = 33650;          // "Disconnect in %d"
constexpr UINT kRetryInSeconds = 33651;        // "Retry in %d"
constexpr UINT kLostWhileListening = 33652;
constexpr UINT kDeviceInUse = 33654;
constexpr UINT kCloseDialUpQuestion = 33681;
constexpr UINT kClosingDialUp = 33682;         // "    Closing the connection to %1"

// The text of a string resource of the program (empty when it has none).
CString Load(UINT id);
// A string resource with FormatMessage inserts (%1!d!, %1) filled from the arguments.
CString Format(UINT id, DWORD_PTR first, DWORD_PTR second = 0);
}  // namespace Cnt_Strings
