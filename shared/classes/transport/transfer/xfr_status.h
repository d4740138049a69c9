// The status codes of a file transfer: a File reply's decision, a Status's final status, a
// Data end block's tag and a Confirmation's outcome all carry one of these. A side reports a
// code as it sees it: the sender records a 5 ("you canceled") taken from the receiver as 6.
#pragma once

#include <afx.h>

namespace Xfr_Status {

enum : int {
    GeneralError = 0,
    Sending = 1,         // the sender's state while it sends
    Receiving = 2,       // the receiver's state; as a reply: send the whole file
    Complete = 3,        // the file (or the transfer) ended complete
    Resumed = 4,         // as a reply or a re-announcement: the receiver holds a matching copy
    YouCanceled = 5,     // the reporting side's user cancelled
    TheyCanceled = 6,    // the other side's user cancelled
    LostConnection = 7,
    FileError = 8,
    SenderError = 9,     // also: the receiver refused the name the sender announced
    ReceiverError = 10,
    AlreadyExists = 11,  // refused by the receiver's settings
    NotNewer = 12,       // refused by the receiver's settings
    VirusDetected = 13,  // the receiver's virus filter stopped the file; detail = the virus name
};

// A code taken from the other side, as this side reports it: 5 becomes 6.
inline int FromOtherSide(int code) { return code == YouCanceled ? TheyCanceled : code; }

}  // namespace Xfr_Status

// The text the system shows for a code ("complete", "detected %1 virus" with the detail put
// in); a code outside 0 to 13 shows the text of 0.
CString Xfr_FormatStatusMessage(int code, const CString& detail);
