// One request's conversation with the directory server over LDAP (version 3). Every
// operation waits at most until the request's deadline; the session unbinds when it ends.
// Used by one thread at a time.
#pragma once

#include <windows.h>
#include <winldap.h>

#include <string>

#include "directory_settings.h"
#include "request_target.h"
#include "user_entry.h"

namespace ils {

class Directory_Session {
public:
    explicit Directory_Session(const Request_Target& target);
    ~Directory_Session();
    Directory_Session(const Directory_Session&) = delete;
    Directory_Session& operator=(const Directory_Session&) = delete;

    // Reaches the server, then binds with the configured account (none: anonymous).
    HRESULT Open();
    // This PC's address on the way to the server (after Open).
    const std::wstring& LocalAddress() const { return m_localAddress; }

    // Writes the user's entry: adds it, or replaces its attributes when it exists.
    HRESULT PutUser(const User_Entry& entry);
    // Reads the entry of the user id back; ILSDIR_E_USER_NOT_FOUND when there is none.
    HRESULT ReadUser(const std::wstring& userId, User_Entry& entry);
    // Searches the base for the user id (and the application id when not empty).
    HRESULT FindUser(const std::wstring& userId, const std::wstring& appId, User_Entry& entry);
    // Deletes the user's entry; an entry that is already gone counts as deleted.
    HRESULT DeleteUser(const std::wstring& userId);

private:
    std::wstring UserDn(const std::wstring& userId) const;
    DWORD RemainingMs() const;
    // Waits for the result of an operation started with message id; the LDAP result code
    // (a library code such as LDAP_TIMEOUT when no result came), and the search result when
    // asked for (freed by the caller).
    ULONG Wait(ULONG messageId, LDAPMessage** searchResult);
    HRESULT Search(const std::wstring& base, ULONG scope, const std::wstring& filter,
                   User_Entry& entry);
    HRESULT Modify(const User_Entry& entry, ULONG operation, bool add);

    Request_Target m_target;
    Directory_Settings m_settings;
    ULONGLONG m_deadline;
    LDAP* m_ld = nullptr;
    std::wstring m_localAddress;
};

// The component's result for an LDAP result code.
HRESULT ResultOfLdapError(ULONG ldapError);

}  // namespace ils
