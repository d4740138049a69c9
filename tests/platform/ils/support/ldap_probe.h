// Looks at the test server's entries directly over LDAP, as its manager, to check what the
// component stored and to change entries behind its back.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kv_test {

typedef std::map<std::string, std::vector<std::string>> Ldap_Attributes;

// The attributes of the entry (names as the server gives them), or empty when it is missing.
Ldap_Attributes ReadLdapEntry(int port, const std::string& dn);
// Whether the entry is gone afterwards.
bool DeleteLdapEntry(int port, const std::string& dn);
// Adds an entry (values are bytes: they may hold a NUL); false when the server refused it.
bool AddLdapEntry(int port, const std::string& dn, const Ldap_Attributes& attributes);
// The DN of a user's entry on the test servers.
std::string UserDn(const std::string& userId);

}  // namespace kv_test
