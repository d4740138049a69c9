// What a key operation of the "Manage keys" dialog tells the user when it ends: the message
// (a string of aps_key_strings.rc) and the text put into its "%s" (the provider's name for
// "can not use the specified key", the key's name for a restore). The dialog shows it; an
// operation that ends quietly has no message.
#pragma once

#include <afx.h>

// The messages of the key operations and of the security page.
enum Aps_Key_Message : UINT {
    Aps_Msg_None = 0,
    Aps_Msg_PasswordRequired = 40046,
    Aps_Msg_CreateKeyFailed = 40061,
    Aps_Msg_DeleteKeyQuestion = 40062,
    Aps_Msg_CannotUseKey = 40063,         // "%s": the provider
    Aps_Msg_ExportFilter = 40064,
    Aps_Msg_FileError = 40065,
    Aps_Msg_BackupFilter = 40066,
    Aps_Msg_KeyRestored = 40067,          // "%s": the key's name
    Aps_Msg_NotABackupFile = 40068,
    Aps_Msg_KeyBackedUp = 40069,
    Aps_Msg_KeyImported = 40070,
    Aps_Msg_NeedTheirKey = 40071,
    Aps_Msg_NeedOwnKey = 40072,
    Aps_Msg_KeyFromConversation = 40073,
    Aps_Msg_PasswordsDiffer = 40082,
};

struct Aps_Key_Result {
    bool succeeded = false;
    UINT messageId = Aps_Msg_None;
    CString argument;

    static Aps_Key_Result Success(UINT messageId = Aps_Msg_None, const CString& argument = CString()) {
        return Aps_Key_Result{true, messageId, argument};
    }
    static Aps_Key_Result Failure(UINT messageId, const CString& argument = CString()) {
        return Aps_Key_Result{false, messageId, argument};
    }

    // The message's text with the argument put in; empty without a message.
    CString text() const;
};
