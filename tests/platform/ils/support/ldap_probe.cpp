#include "ldap_probe.h"

#include <windows.h>
#include <winldap.h>
#include <winber.h>

#include <cstdio>

#include "slapd_instance.h"

namespace kv_test {
namespace {

PCHAR Text(const std::string& s) { return const_cast<PCHAR>(s.c_str()); }

// A bound connection to the test server, closed with the object. The manager's bind cannot be
// refused, so a failed one is the machine's (a connection it could not make at that moment): it is
// tried a few times, and what failed is written to the test's output.
class Manager_Connection {
public:
    explicit Manager_Connection(int port) {
        for (int attempt = 1; attempt <= kAttempts && !m_ld; ++attempt) {
            if (attempt > 1) ::Sleep(200);
            m_ld = ::ldap_initA(const_cast<PCHAR>("127.0.0.1"), port);
            if (!m_ld) {
                std::fprintf(stderr, "ldap probe: no connection to port %d (attempt %d, error %lu)\n", port,
                             attempt, static_cast<unsigned long>(::LdapGetLastError()));
                continue;
            }
            ULONG version = LDAP_VERSION3;
            ::ldap_set_option(m_ld, LDAP_OPT_PROTOCOL_VERSION, &version);
            const ULONG error = ::ldap_simple_bind_sA(m_ld, const_cast<PCHAR>(kDirectoryManager),
                                                      const_cast<PCHAR>(kDirectoryPassword));
            if (error != LDAP_SUCCESS) {
                std::fprintf(stderr, "ldap probe: the manager's bind on port %d failed (attempt %d, error 0x%lx)\n",
                             port, attempt, static_cast<unsigned long>(error));
                ::ldap_unbind(m_ld);
                m_ld = nullptr;
            }
        }
    }
    ~Manager_Connection() {
        if (m_ld) ::ldap_unbind(m_ld);
    }
    LDAP* Get() const { return m_ld; }

private:
    static constexpr int kAttempts = 5;
    LDAP* m_ld = nullptr;
};

}  // namespace

std::string UserDn(const std::string& userId) { return "uid=" + userId + "," + kDirectoryBase; }

Ldap_Attributes ReadLdapEntry(int port, const std::string& dn) {
    Ldap_Attributes attributes;
    Manager_Connection connection(port);
    if (!connection.Get()) return attributes;
    LDAPMessage* result = nullptr;
    const ULONG error = ::ldap_search_sA(connection.Get(), Text(dn), LDAP_SCOPE_BASE,
                                         const_cast<PCHAR>("(objectClass=*)"), nullptr, FALSE, &result);
    if (error != LDAP_SUCCESS && error != LDAP_NO_SUCH_OBJECT)
        std::fprintf(stderr, "ldap probe: reading %s failed (error 0x%lx)\n", dn.c_str(), static_cast<unsigned long>(error));
    if (error == LDAP_SUCCESS) {
        LDAPMessage* entry = ::ldap_first_entry(connection.Get(), result);
        BerElement* position = nullptr;
        for (PCHAR name = entry ? ::ldap_first_attributeA(connection.Get(), entry, &position) : nullptr; name;
             name = ::ldap_next_attributeA(connection.Get(), entry, position)) {
            PCHAR* values = ::ldap_get_valuesA(connection.Get(), entry, name);
            for (PCHAR* v = values; v && *v; ++v) attributes[name].push_back(*v);
            if (values) ::ldap_value_freeA(values);
            ::ldap_memfreeA(name);
        }
        if (position) ::ber_free(position, 0);
    }
    if (result) ::ldap_msgfree(result);
    return attributes;
}

bool DeleteLdapEntry(int port, const std::string& dn) {
    Manager_Connection connection(port);
    if (!connection.Get()) return false;
    const ULONG error = ::ldap_delete_sA(connection.Get(), Text(dn));
    if (error == LDAP_SUCCESS || error == LDAP_NO_SUCH_OBJECT) return true;
    std::fprintf(stderr, "ldap probe: deleting %s failed (error 0x%lx)\n", dn.c_str(), static_cast<unsigned long>(error));
    return false;
}

bool AddLdapEntry(int port, const std::string& dn, const Ldap_Attributes& attributes) {
    Manager_Connection connection(port);
    if (!connection.Get()) return false;
    // Values as bytes, so that they may hold anything (a NUL, CR LF, a megabyte).
    std::vector<std::vector<berval>> values;
    std::vector<std::vector<berval*>> pointers;
    std::vector<LDAPModA> mods(attributes.size());
    std::vector<LDAPModA*> list;
    values.reserve(attributes.size());
    pointers.reserve(attributes.size());
    for (const auto& attribute : attributes) {
        values.emplace_back();
        for (const std::string& v : attribute.second)
            values.back().push_back(berval{static_cast<ULONG>(v.size()), const_cast<PCHAR>(v.data())});
        pointers.emplace_back();
        for (berval& v : values.back()) pointers.back().push_back(&v);
        pointers.back().push_back(nullptr);
        LDAPModA& mod = mods[list.size()];
        mod.mod_op = LDAP_MOD_ADD | LDAP_MOD_BVALUES;
        mod.mod_type = Text(attribute.first);
        mod.mod_vals.modv_bvals = pointers.back().data();
        list.push_back(&mod);
    }
    list.push_back(nullptr);
    const ULONG error = ::ldap_add_sA(connection.Get(), Text(dn), list.data());
    if (error == LDAP_SUCCESS) return true;
    std::fprintf(stderr, "ldap probe: adding %s failed (error 0x%lx)\n", dn.c_str(), static_cast<unsigned long>(error));
    return false;
}

}  // namespace kv_test
