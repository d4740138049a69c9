/*
 * Turns an operation's result into the dialog's text, which stays empty when the message string
 * cannot be loaded.
 */
#include "keys/aps_key_result.h"

CString Aps_Key_Result::text() const {
    if (messageId == Aps_Msg_None) return CString();
    CString format;
    if (!format.LoadString(messageId)) return CString();
    if (format.Find("%s") < 0) return format;
    CString text;
    text.Format(format, static_cast<const char*>(argument));
    return text;
}
