// The string resources of the conversations (cnv_strings.rc), and the texts they load.
#pragma once

#include <afx.h>

namespace Cnv_Strings {
// Results of the call handshake, shown on the calling side.
constexpr UINT kEntryNotFound = 33693;
constexpr UINT kCannotCreateEntry = 33695;
constexpr UINT kEntryConnected = 33696;
// Authentication: the method names (33663 + method), the failure reasons and the progress.
constexpr UINT kMethodUniqueName = 33663;
constexpr UINT kReasonMethods = 33667;
constexpr UINT kReasonUniqueNames = 33668;
constexpr UINT kReasonPasswords = 33669;
constexpr UINT kReasonKeys = 33670;
constexpr UINT kReasonNotAccepting = 33672;
constexpr UINT kAuthenticating = 33673;
constexpr UINT kAuthenticationFailed = 33674;
constexpr UINT kPeerVersionLower = 33675;
constexpr UINT kOwnVersionLower = 33676;
constexpr UINT kReasonUnknown = 40084;
constexpr UINT kEncryptionEnabled = 40087;
}  // namespace Cnv_Strings

// The string, or empty when the program has none of that number.
CString Cnv_LoadString(UINT id);
