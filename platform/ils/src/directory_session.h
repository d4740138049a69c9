// One request's conversation with the directory server over LDAP (version 3). The request's
// deadline is fixed when it starts; every operation ends by then (the session's relay drops
// the connection at the deadline, whatever the LDAP library is waiting for); the session
// unbinds when it ends. Used by one thread at a time.
#pragma once

#include <windows.h>
#include <winldap.h>

#include <string>

#include "directory_settings.h"
#include "request_target.h"
#include "server_relay.h"
#include "user_entry.h"

namespace ils {

class Directory_Session {
public:
    explicit Directory_Session(const Request_Target& target);
    ~Directory_Session();
    Directory_Session(const Directory_Session&) = delete;
    Directory_Session& operator=(const Directory_Session&) = delete;

    // Connects to the server, then binds with the configured account (none: anonymous).
    HRESULT Open();
    // This PC's address on the way to the server (after Open).
    const std::wstring& LocalAddress() const { return m_relay.LocalAddress(); }

    // Writes the user's entry: adds it; replaces its attributes when the user's entry is one
    // of ours already (the latest registration wins); deletes and adds it when another kind
    // of entry holds the user's name.
    HRESULT PutUser(const User_Entry& entry);
    // Reads the user's own entry (uid=USER ID right under the base), which must be one of
    // ours and, when appId is not empty, carry that application id. ILSDIR_E_USER_NOT_FOUND
    // when there is none; ILSDIR_E_BAD_ENTRY when the entry does not give exactly one IPv4
    // address or a value is malformed or too long.
    HRESULT ReadUser(const std::wstring& userId, const std::wstring& appId, User_Entry& entry);
    // Deletes the user's entry; an entry that is already gone counts as deleted.
    HRESULT DeleteUser(const std::wstring& userId);

private:
    std::wstring UserDn(const std::wstring& userId) const;
    // Waits for the result of an operation started with message id; the LDAP result code
    // (a library code such as LDAP_TIMEOUT when no result came), and the result message when
    // asked for (freed by the caller).
    ULONG Wait(ULONG messageId, LDAPMessage** message);
    // The component's result for an LDAP result code of this session: a failure after the
    // relay dropped the connection is the relay's reason.
    HRESULT Outcome(ULONG ldapError) const;
    // Searches the user's entry with the filter; S_OK with the one entry under the user's own
    // name in *found (within *message, freed by the caller), ILSDIR_E_USER_NOT_FOUND.
    HRESULT SearchUser(const std::wstring& userId, const std::wstring& filter, PWCHAR* attributes,
                       LDAPMessage** message, LDAPMessage** found);
    // S_OK with whether the user's name holds an entry of ours; ILSDIR_E_USER_NOT_FOUND when
    // it holds nothing.
    HRESULT HoldsOurEntry(const std::wstring& userId, bool& ours);
    // The add (S_FALSE when the entry exists) or the replacement of the entry's attributes.
    HRESULT Write(const User_Entry& entry, bool add);

    Request_Target m_target;
    Directory_Settings m_settings;
    Server_Relay m_relay;
    LDAP* m_ld = nullptr;
};

// The component's result for an LDAP result code.
HRESULT ResultOfLdapError(ULONG ldapError);

}  // namespace ils
