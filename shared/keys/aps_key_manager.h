// Aps_Key_Manager: the key operations behind the "Manage keys" dialog, for the user's own key
// pairs in one cryptographic provider (type 1, RSA full). A key pair is a key container of the
// provider, named by the key's name, holding a key-exchange key and a signature key.
//
// Each operation ends with the message the dialog shows (aps_key_result.h). A failure leaves
// every key container and the security record as they were: a container made by the failed
// operation is deleted again, and a restore imports the keys into a throw-away context first,
// so a wrong password or a damaged backup changes nothing.
#pragma once

#include <afx.h>

#include <vector>

#include "keys/aps_key_files.h"
#include "keys/aps_key_result.h"

class Aps_Security;

class Aps_Key_Manager {
public:
    // "Create a New Key" takes names of at most this many characters.
    static constexpr int kMaxKeyNameLength = 20;
    // The backup password fields take this many characters.
    static constexpr int kMaxBackupPasswordLength = 100;

    explicit Aps_Key_Manager(const CString& provider);

    const CString& getProvider() const { return m_provider; }

    // The provider's key containers (empty when the provider cannot be opened).
    std::vector<CString> listKeys() const;
    // True when the named container exists and holds a key-exchange key.
    bool hasExchangeKey(const CString& keyName) const;

    // "&New...": a new container of that name with an exportable key-exchange key and an
    // exportable signature key. Failure (the name is taken, empty or too long): 40061.
    Aps_Key_Result createKey(const CString& keyName);
    // "&Delete..." (after the dialog's question): deletes the container. Failure: 40063.
    Aps_Key_Result deleteKey(const CString& keyName);
    // "&Export...": the two public keys into an export file. Key failure: 40063; file: 40065.
    Aps_Key_Result exportPublicKeys(const CString& keyName, const CString& path);
    // "&Import...": the other user's two public keys from an export file, tested in the
    // provider, then stored in the security record as imported (not from a conversation).
    // Success: 40070; file: 40065; a key the provider refuses: 40063.
    Aps_Key_Result importPublicKeys(const CString& path, Aps_Security& security);
    // "&Backup...": both private keys, encrypted with a key from the password, into a backup
    // file. Success: 40069; key: 40063; file (or an empty password): 40065.
    Aps_Key_Result backupKeys(const CString& keyName, const CString& password, const CString& path);
    // "&Restore...", first step, before any password is asked: reads the backup file. A file
    // that cannot be opened: 40065; one that is not a backup of this version: 40068.
    Aps_Key_Result readBackup(const CString& path, Aps_Key_Backup& backup) const;
    // Second step: the keys of the backup into the container it names (made when missing).
    // Success: 40067 with the key's name; a wrong password or a key the provider refuses: 40063.
    Aps_Key_Result restoreKeys(const Aps_Key_Backup& backup, const CString& password);

private:
    Aps_Key_Result CannotUseKey() const { return Aps_Key_Result::Failure(Aps_Msg_CannotUseKey, m_provider); }
    // Deletes the container; false when the provider refuses.
    bool DeleteContainer(const CString& keyName) const;

    CString m_provider;
};
