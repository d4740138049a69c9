#include "directory_session.h"

#include <vector>

#include "ldap_text.h"
#include "server_reach.h"

namespace ils {
namespace {

PWCHAR Text(const std::wstring& s) { return const_cast<PWCHAR>(s.c_str()); }
PWCHAR Text(const wchar_t* s) { return const_cast<PWCHAR>(s); }

// The first value of an attribute of a found entry, or empty.
std::wstring FirstValue(LDAP* ld, LDAPMessage* entry, const wchar_t* attribute) {
    std::wstring value;
    PWCHAR* values = ::ldap_get_valuesW(ld, entry, Text(attribute));
    if (values) {
        if (values[0]) value = values[0];
        ::ldap_value_freeW(values);
    }
    return value;
}

// The attribute list of an add or a modification, keeping every string it points to.
class Modification_List {
public:
    // With add, empty values are left out; otherwise they clear the attribute.
    void Set(const wchar_t* type, const std::vector<std::wstring>& values, ULONG operation, bool add) {
        if (add && (values.empty() || values[0].empty())) return;
        Item item;
        item.type = type;
        item.values = values;
        if (!add && !item.values.empty() && item.values[0].empty()) item.values.clear();
        item.operation = operation;
        m_items.push_back(std::move(item));
    }
    LDAPModW** Build() {
        m_mods.clear();
        m_pointers.clear();
        m_mods.resize(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i) {
            Item& item = m_items[i];
            item.pointers.clear();
            for (std::wstring& v : item.values) item.pointers.push_back(Text(v));
            item.pointers.push_back(nullptr);
            m_mods[i].mod_op = item.operation;
            m_mods[i].mod_type = Text(item.type);
            m_mods[i].mod_vals.modv_strvals = item.pointers.data();
            m_pointers.push_back(&m_mods[i]);
        }
        m_pointers.push_back(nullptr);
        return m_pointers.data();
    }

private:
    struct Item {
        std::wstring type;
        std::vector<std::wstring> values;
        std::vector<PWCHAR> pointers;
        ULONG operation = 0;
    };
    std::vector<Item> m_items;
    std::vector<LDAPModW> m_mods;
    std::vector<LDAPModW*> m_pointers;
};

const wchar_t* const kEntryAttributes[] = {L"uid", L"host", L"description", L"o", L"labeledURI", nullptr};

}  // namespace

HRESULT ResultOfLdapError(ULONG ldapError) {
    switch (ldapError) {
    case LDAP_SUCCESS:
        return S_OK;
    case LDAP_NO_SUCH_OBJECT:
        return ILSDIR_E_USER_NOT_FOUND;
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR:
    case LDAP_UNAVAILABLE:
    case LDAP_BUSY:
        return ILSDIR_E_SERVER_UNAVAILABLE;
    case LDAP_TIMEOUT:
    case LDAP_TIMELIMIT_EXCEEDED:
        return ILSDIR_E_TIMED_OUT;
    case LDAP_NO_MEMORY:
        return E_OUTOFMEMORY;
    default:
        return ILSDIR_E_SERVER_REFUSED;
    }
}

Directory_Session::Directory_Session(const Request_Target& target)
    : m_target(target),
      m_settings(ReadDirectorySettings()),
      m_deadline(::GetTickCount64() +
                 1000ull * (target.timeoutSeconds ? target.timeoutSeconds : ILS_DEFAULT_TIMEOUT_SECONDS)) {}

Directory_Session::~Directory_Session() {
    if (m_ld) ::ldap_unbind(m_ld);
}

DWORD Directory_Session::RemainingMs() const {
    const ULONGLONG now = ::GetTickCount64();
    return now >= m_deadline ? 0 : static_cast<DWORD>(m_deadline - now);
}

std::wstring Directory_Session::UserDn(const std::wstring& userId) const {
    return L"uid=" + EscapeDnValue(userId) + L"," + m_settings.baseDn;
}

HRESULT Directory_Session::Open() {
    HRESULT hr = ReachServer(m_target.server, RemainingMs(), m_localAddress);
    if (FAILED(hr)) return hr;
    m_ld = ::ldap_initW(Text(m_target.server.host), m_target.server.port);
    if (!m_ld) return ILSDIR_E_SERVER_UNAVAILABLE;
    ULONG version = LDAP_VERSION3;
    ::ldap_set_option(m_ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    ULONG serverSeconds = (RemainingMs() + 999) / 1000;
    ::ldap_set_option(m_ld, LDAP_OPT_TIMELIMIT, &serverSeconds);
    if (m_settings.bindDn.empty()) return S_OK;
    const ULONG message = ::ldap_simple_bindW(m_ld, Text(m_settings.bindDn), Text(m_settings.bindPassword));
    if (message == static_cast<ULONG>(-1)) return ResultOfLdapError(::LdapGetLastError());
    const ULONG error = Wait(message, nullptr);
    // A refused account is the server refusing, not a missing user.
    return error == LDAP_NO_SUCH_OBJECT ? ILSDIR_E_SERVER_REFUSED : ResultOfLdapError(error);
}

ULONG Directory_Session::Wait(ULONG messageId, LDAPMessage** searchResult) {
    const DWORD remaining = RemainingMs();
    l_timeval wait = {static_cast<LONG>(remaining / 1000), static_cast<LONG>(remaining % 1000) * 1000};
    LDAPMessage* result = nullptr;
    const ULONG type = ::ldap_result(m_ld, messageId, LDAP_MSG_ALL, &wait, &result);
    if (type == 0) {
        ::ldap_abandon(m_ld, messageId);
        return LDAP_TIMEOUT;
    }
    if (type == static_cast<ULONG>(-1) || !result) {
        const ULONG error = ::LdapGetLastError();
        return error == LDAP_SUCCESS ? static_cast<ULONG>(LDAP_SERVER_DOWN) : error;
    }
    const ULONG error = ::ldap_result2error(m_ld, result, searchResult ? FALSE : TRUE);
    if (searchResult) *searchResult = result;
    return error;
}

HRESULT Directory_Session::Modify(const User_Entry& entry, ULONG operation, bool add) {
    Modification_List list;
    if (add) {
        list.Set(L"objectClass", {L"account", L"labeledURIObject"}, operation, add);
        list.Set(L"uid", {entry.userId}, operation, add);
    }
    list.Set(L"host", {entry.address}, operation, add);
    list.Set(L"description", {entry.displayName}, operation, add);
    list.Set(L"o", {entry.appName}, operation, add);
    list.Set(L"labeledURI", {entry.appId}, operation, add);
    const std::wstring dn = UserDn(entry.userId);
    ULONG message = 0;
    const ULONG started = add ? ::ldap_add_extW(m_ld, Text(dn), list.Build(), nullptr, nullptr, &message)
                              : ::ldap_modify_extW(m_ld, Text(dn), list.Build(), nullptr, nullptr, &message);
    const ULONG error = started != LDAP_SUCCESS ? started : Wait(message, nullptr);
    if (error == LDAP_ALREADY_EXISTS) return S_FALSE;
    // No entry to change, or no base to add it under: the directory is not set up for us.
    if (error == LDAP_NO_SUCH_OBJECT) return ILSDIR_E_SERVER_REFUSED;
    return ResultOfLdapError(error);
}

HRESULT Directory_Session::PutUser(const User_Entry& entry) {
    const HRESULT hr = Modify(entry, LDAP_MOD_ADD, true);
    if (hr != S_FALSE) return hr;
    // Registered before (by this PC or another one): the latest registration wins.
    return Modify(entry, LDAP_MOD_REPLACE, false);
}

HRESULT Directory_Session::Search(const std::wstring& base, ULONG scope, const std::wstring& filter,
                                  User_Entry& entry) {
    ULONG message = 0;
    const ULONG started = ::ldap_search_extW(
        m_ld, Text(base), scope, Text(filter), const_cast<PWCHAR*>(kEntryAttributes), FALSE, nullptr,
        nullptr, (RemainingMs() + 999) / 1000, 1, &message);
    if (started != LDAP_SUCCESS) return ResultOfLdapError(started);
    LDAPMessage* result = nullptr;
    const ULONG error = Wait(message, &result);
    HRESULT hr = ResultOfLdapError(error);
    if (error == LDAP_SUCCESS || error == LDAP_SIZELIMIT_EXCEEDED) {
        LDAPMessage* found = result ? ::ldap_first_entry(m_ld, result) : nullptr;
        if (found) {
            entry.userId = FirstValue(m_ld, found, L"uid");
            entry.address = FirstValue(m_ld, found, L"host");
            entry.displayName = FirstValue(m_ld, found, L"description");
            entry.appName = FirstValue(m_ld, found, L"o");
            entry.appId = FirstValue(m_ld, found, L"labeledURI");
            hr = S_OK;
        } else {
            hr = ILSDIR_E_USER_NOT_FOUND;
        }
    }
    if (result) ::ldap_msgfree(result);
    return hr;
}

HRESULT Directory_Session::ReadUser(const std::wstring& userId, User_Entry& entry) {
    return Search(UserDn(userId), LDAP_SCOPE_BASE, L"(objectClass=*)", entry);
}

HRESULT Directory_Session::FindUser(const std::wstring& userId, const std::wstring& appId,
                                    User_Entry& entry) {
    std::wstring filter = L"(&(objectClass=account)(uid=" + EscapeFilterValue(userId) + L")";
    if (!appId.empty()) filter += L"(labeledURI=" + EscapeFilterValue(appId) + L")";
    filter += L")";
    return Search(m_settings.baseDn, LDAP_SCOPE_ONELEVEL, filter, entry);
}

HRESULT Directory_Session::DeleteUser(const std::wstring& userId) {
    ULONG message = 0;
    const std::wstring dn = UserDn(userId);
    const ULONG started = ::ldap_delete_extW(m_ld, Text(dn), nullptr, nullptr, &message);
    const ULONG error = started != LDAP_SUCCESS ? started : Wait(message, nullptr);
    return error == LDAP_NO_SUCH_OBJECT ? S_OK : ResultOfLdapError(error);
}

}  // namespace ils
