/*
 * Turns a status code into display text through a table whose positions are the Xfr_Status values.
 */
#include "classes/transport/transfer/xfr_status.h"

CString Xfr_FormatStatusMessage(int code, const CString& detail) {
    static const char* const texts[] = {
        "general error", "sending", "receiving", "complete", "resumed", "you canceled", "they canceled",
        "lost connection", "file error", "sender error", "receiver error", "file already exists",
        "not newer than existing file", "detected %1 virus",
    };
    if (code < 0 || code >= static_cast<int>(sizeof texts / sizeof texts[0])) code = Xfr_Status::GeneralError;
    CString text = texts[code];
    const int at = text.Find("%1");
    // Detail is spliced in once and not searched again, so a "%1" inside it stays.
    if (at >= 0) text = text.Left(at) + detail + text.Mid(at + 2);
    return text;
}
