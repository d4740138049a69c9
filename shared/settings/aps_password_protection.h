// The shared password of an entry's security settings, kept so that only the user who stored
// it can read it back: the system's data protection for the user (CryptProtectData), whose
// output is written as upper-case hexadecimal text, so the stored text holds no NUL and no
// framing character whatever the password's bytes are.
//
// The old form, in which every byte of the password was inverted, is still understood: anyone
// who can read the user's registry could undo it, and a password byte 0xFF became a NUL inside
// the stored string.
#pragma once

#include <afx.h>

// The protected form of the password as hexadecimal text; an empty password stays empty (there
// is nothing to protect). Throws Exc_Bad_System_Call when the system refuses to protect.
CString Aps_ProtectPassword(const CString& password);

// The password of a protected text. False, leaving the password as it was, when the text is
// not hexadecimal or the system cannot unprotect it (another user's or another PC's data, a
// damaged value). An empty text gives the empty password.
bool Aps_UnprotectPassword(const CString& protectedText, CString& password);

// The old form: every byte inverted (its own inverse).
CString Aps_InvertPasswordBytes(const CString& text);
