// Aps_Security: an entry's security settings: how the two users authenticate each other when
// they connect (by unique name, a simple password, a password through the CryptoAPI, or public
// keys), the password they share, the cryptographic provider, the name of the user's own key
// pair (the key container's name), the other user's public keys, whether everything exchanged is
// encrypted and whether calls from this person are refused. One record per entry, qualified by
// the entry's name, in the table named by string 15323 ("\Security Settings Table").
//
// Text form (registry stream; no "(" before the password, the closing ")" written and required):
//   < 2 >password ,provider ,key name ,crypto ,public key ,encrypt ,refuse ,unique name ,simple
//   ,their exchange key ,their signature key ,keys from conversation)<line end>
// strings and key blobs in their framed forms, the flags as 0 or 1, e.g. for a new record:
//   < 2 >(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,0 ,0 ,1 ,0 ,1 ,0 ,(0 ,) ,(0 ,) ,1)
// Version 2 stores the password protected for the user (aps_password_protection.h) as
// hexadecimal text. Version 1, the old form, stored it with every byte inverted; it is still
// read. A protected password that cannot be unprotected (the record came from another user or
// PC, or is damaged) reads as empty and passwordWasUnreadable() says so; the page then asks for
// the password again. Any other version throws Exc_Database code 10. A damaged text fails the
// stream and leaves the record as it was.
//
// Any two records compare equal: the table of an entry holds its one record.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/base/gfcbuffr.h"
#include "classes/records/gfcregif.h"
#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_Security : public Aps_Record<Aps_Security>, public Gfc_Registry_Interface {
public:
    static constexpr int kVersion = 2;
    static constexpr int kInvertedPasswordVersion = 1;
    // The table's name (string 15323, "Security Settings Table") and the sheet's title
    // (string 15322, "Security").
    static constexpr UINT kTableNameStringId = 15323;
    static constexpr const char* kDefaultTableName = "Security Settings Table";
    static constexpr UINT kTitleStringId = 15322;
    // The password fields take this many characters.
    static constexpr int kMaxPasswordLength = 100;
    // Display context in which the record offers its page.
    static constexpr int kPropertyPageContext = 3;

    // The four ways of authenticating, in the order they are tested.
    enum Authentication_Method { UniqueName = 0, SimplePassword = 1, CryptoPassword = 2, PublicKey = 3 };

    Aps_Security() = default;
    Aps_Security(const Aps_Security& other) = default;
    Aps_Security& operator=(const Aps_Security& other) = default;
    ~Aps_Security() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;
    // Base key + "" + string 15323.
    const CString& GetTableKey() override;

    // The method of the first flag set, in the order unique name, simple password, password
    // through the CryptoAPI, public key; Exc_Logic_Error when none is set.
    Authentication_Method getAuthenticationMethod() const;
    // Sets that method's flag and clears the other three.
    void setAuthenticationMethod(Authentication_Method method);

    const CString& getPassword() const { return m_password; }
    void setPassword(const CString& password) { m_password = password; }
    // True after a read whose protected password could not be unprotected.
    bool passwordWasUnreadable() const { return m_passwordUnreadable; }
    const CString& getKeyString() const { return m_provider; }
    void setKeyString(const CString& provider) { m_provider = provider; }
    const CString& getKeyName() const { return m_keyName; }
    void setKeyName(const CString& keyName) { m_keyName = keyName; }
    const Gfc_Buffer& getTheirExchangeKey() const { return m_theirExchangeKey; }
    const Gfc_Buffer& getTheirSignatureKey() const { return m_theirSignatureKey; }
    // Store the other user's public key blob as the conversation learnt it, and mark the keys as
    // coming from a conversation.
    void setTheirExchangeKey(const Gfc_Buffer& key);
    void setTheirSignatureKey(const Gfc_Buffer& key);
    // Both keys from an export file: the keys no longer come from a conversation.
    void importTheirKeys(const Gfc_Buffer& exchangeKey, const Gfc_Buffer& signatureKey);
    bool keysFromConversation() const { return m_keysFromConversation != 0; }
    void setKeysFromConversation(bool fromConversation) { m_keysFromConversation = fromConversation ? 1 : 0; }
    bool isEncrypted() const { return m_encrypt != 0; }
    void setEncrypted(bool encrypt) { m_encrypt = encrypt ? 1 : 0; }
    bool refusesCalls() const { return m_refuseCalls != 0; }
    void setRefusesCalls(bool refuse) { m_refuseCalls = refuse ? 1 : 0; }

    // The password typed for a key backup or restore; not stored.
    const CString& getDialogPassword() const { return m_dialogPassword; }
    void setDialogPassword(const CString& password) { m_dialogPassword = password; }
    int getDisplayContext() const { return m_displayContext; }
    void setDisplayContext(int context) { m_displayContext = context; }
    int getVersion() const { return m_version; }

    // The six flags in their stored order, for the pages' data exchange.
    struct Flags {
        unsigned char cryptoPassword, publicKey, encrypt, refuseCalls, uniqueName, simplePassword;
    };
    Flags getFlags() const;
    void setFlags(const Flags& flags);

private:
    int m_version = kVersion;
    CString m_password;
    CString m_provider;
    CString m_keyName;
    Gfc_Buffer m_theirExchangeKey;
    Gfc_Buffer m_theirSignatureKey;
    CString m_dialogPassword;
    unsigned char m_cryptoPassword = 0;
    unsigned char m_publicKey = 0;
    unsigned char m_encrypt = 1;
    unsigned char m_refuseCalls = 0;
    unsigned char m_uniqueName = 1;
    unsigned char m_simplePassword = 0;
    unsigned char m_keysFromConversation = 1;
    int m_displayContext = 0;
    bool m_passwordUnreadable = false;
    CString m_tableKey;
};

class Aps_Security_Container : public Aps_Table<Aps_Security_Container, Aps_Security> {};
