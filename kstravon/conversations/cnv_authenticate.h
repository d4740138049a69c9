// Authentication, after the call handshake: both sides prove that each is the PC the other's
// entry describes, optionally switch the connection to RC4, and exchange their user
// information. Each side works from its own security settings of the entry concerned.
//
// 1. Versions: "1 ," each way (the answering side first). Different versions end the call;
//    the calling side's user is warned in a box, the answering side's in the progress.
// 2. Security records (security_info_exchange.h), the calling side first. The call fails when
//    the answering side refuses the caller (reason 0; the caller reads it in the answerer's
//    record, the answerer from its own settings) or the methods differ (reason 1). Refusing a
//    person's calls never stops a call to that person.
// 3. The method's proof, each item a byte buffer; names are the unique names as upper-cased
//    UTF-16 code units:
//    0 unique name      each side sends its own name; the received one must be the peer's.
//    1 password only    each side sends the password's UTF-16 code units with every byte
//                       inverted (a password equivalent, readable on the line).
//    2 password, RC4    K1 = RC4 key from MD5(password), K2 from MD5(password + "&@~^?"), both
//                       UTF-16: the caller sends its name under K1, the answerer its own under
//                       K2 (the same keys on every connection: no fresh session keys).
//    3 public keys      each side makes a fresh RC4 key and sends it under the peer's public
//                       key-exchange key; MD5 proofs over both keys and both names, "phase 2"
//                       from the answerer, "phase 3" from the caller.
//    A side that finds a mismatch while the other waits sends an empty buffer, so both fail.
// 4. With methods 2 and 3 and encryption on, every later byte is RC4: the caller sends under
//    K1 (A) and receives under K2 (B), the answerer the reverse; the key states continue from
//    the proof.
// 5. The peer's public keys are stored on first contact.
// 6. User information records each way (the calling side first); an entry made for a new
//    caller takes the caller's area code, phone number and address.
// Failure reasons: 0 not accepting, 1 methods, 2 unique names, 3 passwords, 4 keys, 5 other.
//
// The answering side of a new caller's call starts behind the proof (cnv_proven_caller.h):
// answer mode exchanged the versions, the records and the proof before it stored the caller's
// entry (the connection's keys come with it), and the user information comes next. The proof
// itself is cnv_security_proof.h.
#pragma once

#include <memory>

#include "classes/win32/conversation/cnv_conversation.h"
#include "conversations/cnv_proven_caller.h"
#include "conversations/security_info_exchange.h"
#include "settings/aps_security.h"
#include "settings/aps_user_info.h"

class Cnv_Connection_Manager;

class Cnv_Authenticate : public Cnv_Conversation {
public:
    static constexpr int kProtocolVersion = 1;
    static constexpr const char* kInitialState = "Cnv_Authenticate_Security";
    enum Side { Answering = 0, Originating = 1 };

    Cnv_Authenticate() = default;
    Cnv_Authenticate(Cnv_Connection_Manager* manager, Stm_Communicator* stream, const CString& initialState, Side side,
                     bool runOnOwnThread);
    Cnv_Conversation* clone(bool copy) const override;

    void init() override;
    void term(bool success) override;

    Cnv_Connection_Manager& manager() const;
    bool isOriginating() const { return m_originating != 0; }
    Aps_User_Info& peerUser() { return m_peerUser; }
    const Aps_User_Info& localUser() const { return m_localUser; }

    // This process's authentication version; tests of the version warning change it.
    static int& LocalVersion();

    // The answering side: a new caller that proved itself to answer mode.
    void setProvenCaller(std::shared_ptr<Cnv_Proven_Caller> proven) { m_provenCaller = std::move(proven); }
    const std::shared_ptr<Cnv_Proven_Caller>& provenCaller() const { return m_provenCaller; }

private:
    Cnv_Connection_Manager* m_manager = nullptr;  // not owned
    unsigned char m_originating = 0;
    Aps_User_Info m_peerUser;
    Aps_User_Info m_localUser;
    std::shared_ptr<Cnv_Proven_Caller> m_provenCaller;
};

class Cnv_Authenticate_Security : public Cnv_State_Template<Cnv_Authenticate> {
    CNV_STATE_CLONE(Cnv_Authenticate_Security)
public:
    // The longest password that enters a token or a key, in characters.
    static constexpr int kMaxPasswordCharacters = 256;
    void doState() override;

    // Reason codes of a failed authentication.
    enum Reason { NotAccepting = 0, MethodsDiffer = 1, NamesDiffer = 2, PasswordsDiffer = 3, KeysDiffer = 4,
                  Unknown = 5 };
    // The reason's text; Exc_Logic_Error for any other reason.
    static CString ReasonText(int reason);

private:
    [[noreturn]] void failWith(int reason);
    void exchangeVersions();
    void exchangeRecords();
    // False, with the user told which entry lost it, when the entry's password is empty or
    // could not be read here: such a password never authenticates.
    bool passwordUsable();
    // The connection's stream takes the keys.
    void startEncryption(Crypt_Key_Set& keys);

    Security_Info_Exchange m_own;
    Security_Info_Exchange m_peer;
    Aps_Security m_security;
    Gfc_Buffer m_ownName;
    Gfc_Buffer m_peerName;
};

class Cnv_Authenticate_Info_Exchange : public Cnv_State_Template<Cnv_Authenticate> {
    CNV_STATE_CLONE(Cnv_Authenticate_Info_Exchange)
public:
    void doState() override;

private:
    void fillEntryFromCaller();
};

// The text as upper-cased UTF-16 code units, two bytes each, low byte first, no terminator.
Gfc_Buffer Cnv_UpperCaseUtf16(const CString& text);
// The password's UTF-16 code units (at most 256 characters), two bytes each, low byte first.
Gfc_Buffer Cnv_PasswordUtf16(const CString& password);
// The password token of the password-only method: the UTF-16 code units of at most 256
// characters, every byte inverted.
Gfc_Buffer Cnv_PasswordToken(const CString& password);
// Why the entry's password proves nothing (empty, or unreadable on this PC), for the user.
CString Cnv_UnusablePasswordText(const CString& entryName, const Aps_Security& security);
