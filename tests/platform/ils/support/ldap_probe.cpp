/*
 * Opens a fresh connection bound as the manager for each read, delete or add, and closes it when
 * the function returns. Because connections aren't kept, a server can be stopped or replaced
 * between calls. Failures are written to stderr, since the return values alone don't give the LDAP
 * error. A read yields an empty map both for a missing entry and for a failed connection or
 * search, so the output tells these apart.
 */
#include "ldap_probe.h"

#include <windows.h>
#include <winldap.h>
#include <winber.h>

#include <cstdio>
#include <cstring>

#include "slapd_instance.h"

namespace kv_test {
namespace {

// WinLDAP takes non-const strings. The pointer is good only while s lives and is unchanged.
PCHAR Text(const std::string& s) { return const_cast<PCHAR>(s.c_str()); }

// Whether something listens on the loopback port now, as the host's own table of TCP sockets
// says (read through the drive Wine maps to the host's root): "listening", "not listening" or
// "unknown".
const char* ListenState(int port) {
    FILE* table = std::fopen("Z:\\proc\\net\\tcp", "r");
    if (!table) return "unknown";
    char line[512];
    const char* state = "not listening";
    while (std::fgets(line, sizeof line, table)) {
        unsigned localPort = 0, status = 0;
        char local[64] = "", remote[64] = "";
        // The heading line has no number before a colon, so it fails to match and is skipped like
        // other lines of another form.
        if (std::sscanf(line, " %*d: %63s %63s %x", local, remote, &status) != 3) continue;
        const char* colon = std::strchr(local, ':');
        // The table writes ports in hexadecimal: "0100007F:0185" gives 0x185, which is port 389.
        // The address isn't compared, so a listener on another local address with this port counts
        // too.
        if (colon && std::sscanf(colon + 1, "%x", &localPort) == 1 && static_cast<int>(localPort) == port &&
            status == 0x0A)
            state = "listening";
    }
    std::fclose(table);
    return state;
}

// A bound connection to the test server, closed with the object. The manager's bind cannot be
// refused, so a failed one is the machine's (a connection it could not make at that moment): it is
// tried a few times, and what failed is written to the test's output.
class Manager_Connection {
public:
    // Leaves m_ld null when the last attempt has failed, so callers must check Get() first. With
    // eight attempts there are at most seven pauses of 500 ms, besides the time the binds take.
    explicit Manager_Connection(int port) {
        for (int attempt = 1; attempt <= kAttempts && !m_ld; ++attempt) {
            if (attempt > 1) ::Sleep(500);
            // This only makes the handle. The connection is opened by the bind below, so an
            // unreachable server shows up there.
            m_ld = ::ldap_initA(const_cast<PCHAR>("127.0.0.1"), port);
            if (!m_ld) {
                std::fprintf(stderr, "ldap probe: no connection to port %d (attempt %d, error %lu)\n", port,
                             attempt, static_cast<unsigned long>(::LdapGetLastError()));
                continue;
            }
            // Must be set before the bind, because WinLDAP otherwise speaks version 2.
            ULONG version = LDAP_VERSION3;
            ::ldap_set_option(m_ld, LDAP_OPT_PROTOCOL_VERSION, &version);
            const DWORD start = ::GetTickCount();
            const ULONG error = ::ldap_simple_bind_sA(m_ld, const_cast<PCHAR>(kDirectoryManager),
                                                      const_cast<PCHAR>(kDirectoryPassword));
            if (error != LDAP_SUCCESS) {
                std::fprintf(stderr,
                             "ldap probe: the manager's bind on port %d failed after %lu ms (attempt %d, error 0x%lx; "
                             "the port: %s)\n",
                             port, static_cast<unsigned long>(::GetTickCount() - start), attempt,
                             static_cast<unsigned long>(error), ListenState(port));
                ::ldap_unbind(m_ld);
                // Null lets the loop try again and keeps the destructor from unbinding a handle
                // that is already freed.
                m_ld = nullptr;
            }
        }
    }
    ~Manager_Connection() {
        if (m_ld) ::ldap_unbind(m_ld);
    }
    LDAP* Get() const { return m_ld; }

private:
    static constexpr int kAttempts = 8;
    LDAP* m_ld = nullptr;
};

}  // namespace

// For "anna" this gives "uid=anna,ou=directory,dc=kestravon,dc=test".
std::string UserDn(const std::string& userId) { return "uid=" + userId + "," + kDirectoryBase; }

Ldap_Attributes ReadLdapEntry(int port, const std::string& dn) {
    Ldap_Attributes attributes;
    Manager_Connection connection(port);
    if (!connection.Get()) return attributes;
    LDAPMessage* result = nullptr;
    const ULONG error = ::ldap_search_sA(connection.Get(), Text(dn), LDAP_SCOPE_BASE,
                                         const_cast<PCHAR>("(objectClass=*)"), nullptr, FALSE, &result);
    // A missing entry is an expected answer, so it isn't reported as an error.
    if (error != LDAP_SUCCESS && error != LDAP_NO_SUCH_OBJECT)
        std::fprintf(stderr, "ldap probe: reading %s failed (error 0x%lx)\n", dn.c_str(), static_cast<unsigned long>(error));
    if (error == LDAP_SUCCESS) {
        LDAPMessage* entry = ::ldap_first_entry(connection.Get(), result);
        BerElement* position = nullptr;
        // Without an entry the name starts null and the loop is skipped. The names and value
        // arrays are allocated by the library, so each is given back within its round, after its
        // text is copied.
        for (PCHAR name = entry ? ::ldap_first_attributeA(connection.Get(), entry, &position) : nullptr; name;
             name = ::ldap_next_attributeA(connection.Get(), entry, position)) {
            PCHAR* values = ::ldap_get_valuesA(connection.Get(), entry, name);
            for (PCHAR* v = values; v && *v; ++v) attributes[name].push_back(*v);
            if (values) ::ldap_value_freeA(values);
            ::ldap_memfreeA(name);
        }
        // Zero because the library, not this code, allocated the buffer behind position.
        if (position) ::ber_free(position, 0);
    }
    // A failed search can return a message too, so this stands outside the success branch.
    if (result) ::ldap_msgfree(result);
    return attributes;
}

bool DeleteLdapEntry(int port, const std::string& dn) {
    Manager_Connection connection(port);
    if (!connection.Get()) return false;
    const ULONG error = ::ldap_delete_sA(connection.Get(), Text(dn));
    // An entry that was already missing meets the goal as well.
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
    // Sized up front because list holds pointers to these elements, and growing the vector would
    // move them.
    std::vector<LDAPModA> mods(attributes.size());
    std::vector<LDAPModA*> list;
    values.reserve(attributes.size());
    pointers.reserve(attributes.size());
    for (const auto& attribute : attributes) {
        values.emplace_back();
        for (const std::string& v : attribute.second)
            values.back().push_back(berval{static_cast<ULONG>(v.size()), const_cast<PCHAR>(v.data())});
        // The pointers are taken only after the attribute's values are all in place, since growing
        // that vector would move the bervals. The bervals point into the caller's attributes,
        // which must stay unchanged until the add returns.
        pointers.emplace_back();
        for (berval& v : values.back()) pointers.back().push_back(&v);
        // The library finds the end of the values, and of the list of attributes below, by a null
        // pointer.
        pointers.back().push_back(nullptr);
        LDAPModA& mod = mods[list.size()];
        // LDAP_MOD_BVALUES makes the library read modv_bvals, with explicit lengths, instead of
        // NUL-terminated strings.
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
