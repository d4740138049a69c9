#include "directory_session.h"

#include <cstring>
#include <vector>

#include "entry_values.h"
#include "ldap_text.h"

namespace ils {
namespace {

PWCHAR Text(const std::wstring& s) { return const_cast<PWCHAR>(s.c_str()); }
PWCHAR Text(const wchar_t* s) { return const_cast<PWCHAR>(s); }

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

const wchar_t* const kEntryAttributes[] = {L"host", L"description", L"o", L"labeledURI", nullptr};
const wchar_t* const kClassAttribute[] = {L"objectClass", nullptr};
// The object classes of every entry the component writes.
const wchar_t kOurClasses[] = L"(objectClass=account)(objectClass=labeledURIObject)";

// The values of an attribute of a found entry, as the server sent them; freed with the object.
class Attribute_Values {
public:
    Attribute_Values(LDAP* ld, LDAPMessage* entry, const wchar_t* attribute)
        : m_values(::ldap_get_values_lenW(ld, entry, Text(attribute))) {}
    ~Attribute_Values() {
        if (m_values) ::ldap_value_free_len(m_values);
    }
    Attribute_Values(const Attribute_Values&) = delete;
    Attribute_Values& operator=(const Attribute_Values&) = delete;
    ULONG Count() const { return m_values ? ::ldap_count_values_len(m_values) : 0; }
    const berval* At(ULONG i) const { return m_values[i]; }

private:
    berval** m_values;
};

// Whether a value is the name, in any case (as the directory compares object classes).
bool IsValue(const berval* value, const char* name) {
    const size_t length = std::strlen(name);
    return value->bv_val && value->bv_len == length && ::_strnicmp(value->bv_val, name, length) == 0;
}

// The first value of a text attribute (empty when it has none), checked; false when it is
// malformed or too long.
bool TakeText(LDAP* ld, LDAPMessage* entry, const wchar_t* attribute, std::wstring& text) {
    Attribute_Values values(ld, entry, attribute);
    text.clear();
    if (values.Count() == 0) return true;
    return DecodeText(values.At(0)->bv_val, values.At(0)->bv_len, text);
}

// The entry's address: exactly one host value, a dotted IPv4 address.
bool TakeAddress(LDAP* ld, LDAPMessage* entry, std::wstring& address) {
    Attribute_Values values(ld, entry, L"host");
    if (values.Count() != 1) return false;
    const berval* value = values.At(0);
    if (!value->bv_val || value->bv_len > 15) return false;
    const std::string text(value->bv_val, value->bv_len);
    if (!IsDottedIPv4(text)) return false;
    address.assign(text.begin(), text.end());
    return true;
}

// Whether the found entry's name is the one asked for.
bool HasDn(LDAP* ld, LDAPMessage* entry, const std::wstring& dn) {
    PWCHAR found = ::ldap_get_dnW(ld, entry);
    const bool same = found && SameDn(found, dn);
    if (found) ::ldap_memfreeW(found);
    return same;
}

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
    : m_target(target), m_settings(ReadDirectorySettings()) {}

Directory_Session::~Directory_Session() {
    if (m_ld) ::ldap_unbind(m_ld);
}

std::wstring Directory_Session::UserDn(const std::wstring& userId) const {
    return L"uid=" + EscapeDnValue(userId) + L"," + m_settings.baseDn;
}

HRESULT Directory_Session::Outcome(ULONG ldapError) const {
    if (ldapError != LDAP_SUCCESS) {
        switch (m_relay.Ended()) {
        case Server_Relay::Ending::Deadline:
            return ILSDIR_E_TIMED_OUT;
        case Server_Relay::Ending::ReplyTooLong:
            return ILSDIR_E_BAD_ENTRY;
        default:
            break;
        }
    }
    return ResultOfLdapError(ldapError);
}

HRESULT Directory_Session::Open() {
    HRESULT hr = m_relay.Open(m_target.server, m_target.deadline);
    if (FAILED(hr)) return hr;
    m_ld = ::ldap_initW(Text(L"127.0.0.1"), m_relay.Port());
    if (!m_ld) return E_OUTOFMEMORY;
    ULONG version = LDAP_VERSION3;
    ::ldap_set_option(m_ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    // A referral would send the library to a server of the referrer's choosing, past the relay.
    ::ldap_set_option(m_ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    ULONG serverSeconds = (MsUntil(m_target.deadline) + 999) / 1000;
    ::ldap_set_option(m_ld, LDAP_OPT_TIMELIMIT, &serverSeconds);
    if (m_settings.bindDn.empty()) return S_OK;
    const ULONG message = ::ldap_simple_bindW(m_ld, Text(m_settings.bindDn), Text(m_settings.bindPassword));
    if (message == static_cast<ULONG>(-1)) return Outcome(::LdapGetLastError());
    const ULONG error = Wait(message, nullptr);
    // A refused account is the server refusing, not a missing user.
    return error == LDAP_NO_SUCH_OBJECT ? ILSDIR_E_SERVER_REFUSED : Outcome(error);
}

ULONG Directory_Session::Wait(ULONG messageId, LDAPMessage** message) {
    const DWORD remaining = MsUntil(m_target.deadline);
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
    const ULONG error = ::ldap_result2error(m_ld, result, message ? FALSE : TRUE);
    if (message) *message = result;
    return error;
}

HRESULT Directory_Session::Write(const User_Entry& entry, bool add) {
    const ULONG operation = add ? LDAP_MOD_ADD : LDAP_MOD_REPLACE;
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
    return Outcome(error);
}

HRESULT Directory_Session::PutUser(const User_Entry& entry) {
    // Another registration may add or delete the entry between two steps: a few rounds.
    for (int round = 0; round < 3; ++round) {
        HRESULT hr = Write(entry, true);
        if (hr != S_FALSE) return hr;
        bool ours = false;
        hr = HoldsOurEntry(entry.userId, ours);
        if (hr == ILSDIR_E_USER_NOT_FOUND) continue;
        if (FAILED(hr)) return hr;
        // Registered before (by this PC or another one): the latest registration wins.
        if (ours) return Write(entry, false);
        // An entry of another kind holds the user's name, and would refuse our attributes
        // for good: the registration takes the name over.
        hr = DeleteUser(entry.userId);
        if (FAILED(hr)) return hr;
    }
    return ILSDIR_E_SERVER_REFUSED;
}

HRESULT Directory_Session::SearchUser(const std::wstring& userId, const std::wstring& filter, PWCHAR* attributes,
                                      LDAPMessage** message, LDAPMessage** found) {
    *message = nullptr;
    *found = nullptr;
    const std::wstring dn = UserDn(userId);
    ULONG id = 0;
    const ULONG started = ::ldap_search_extW(m_ld, Text(dn), LDAP_SCOPE_BASE, Text(filter), attributes, FALSE,
                                             nullptr, nullptr, (MsUntil(m_target.deadline) + 999) / 1000, 1, &id);
    if (started != LDAP_SUCCESS) return Outcome(started);
    const ULONG error = Wait(id, message);
    if (error != LDAP_SUCCESS) return Outcome(error);
    // A base search gives the entry asked for or nothing; an entry under any other name is
    // never taken, and two under the user's own name mean the server is not to be believed.
    for (LDAPMessage* e = *message ? ::ldap_first_entry(m_ld, *message) : nullptr; e; e = ::ldap_next_entry(m_ld, e)) {
        if (!HasDn(m_ld, e, dn)) continue;
        if (*found) return ILSDIR_E_BAD_ENTRY;
        *found = e;
    }
    return *found ? S_OK : ILSDIR_E_USER_NOT_FOUND;
}

HRESULT Directory_Session::HoldsOurEntry(const std::wstring& userId, bool& ours) {
    ours = false;
    LDAPMessage* message = nullptr;
    LDAPMessage* found = nullptr;
    const HRESULT hr =
        SearchUser(userId, L"(objectClass=*)", const_cast<PWCHAR*>(kClassAttribute), &message, &found);
    if (SUCCEEDED(hr)) {
        Attribute_Values classes(m_ld, found, L"objectClass");
        bool account = false;
        bool labeledUri = false;
        for (ULONG i = 0; i < classes.Count(); ++i) {
            account = account || IsValue(classes.At(i), "account");
            labeledUri = labeledUri || IsValue(classes.At(i), "labeledURIObject");
        }
        ours = account && labeledUri;
    }
    if (message) ::ldap_msgfree(message);
    return hr;
}

HRESULT Directory_Session::ReadUser(const std::wstring& userId, const std::wstring& appId, User_Entry& entry) {
    std::wstring filter = std::wstring(L"(&") + kOurClasses + L"(uid=" + EscapeFilterValue(userId) + L")";
    if (!appId.empty()) filter += L"(labeledURI=" + EscapeFilterValue(appId) + L")";
    filter += L")";
    LDAPMessage* message = nullptr;
    LDAPMessage* found = nullptr;
    HRESULT hr = SearchUser(userId, filter, const_cast<PWCHAR*>(kEntryAttributes), &message, &found);
    if (SUCCEEDED(hr)) {
        User_Entry read;
        read.userId = userId;
        const bool usable = TakeAddress(m_ld, found, read.address) &&
                            TakeText(m_ld, found, L"description", read.displayName) &&
                            TakeText(m_ld, found, L"o", read.appName) &&
                            TakeText(m_ld, found, L"labeledURI", read.appId);
        if (usable)
            entry = read;
        else
            hr = ILSDIR_E_BAD_ENTRY;
    }
    if (message) ::ldap_msgfree(message);
    return hr;
}

HRESULT Directory_Session::DeleteUser(const std::wstring& userId) {
    ULONG message = 0;
    const std::wstring dn = UserDn(userId);
    const ULONG started = ::ldap_delete_extW(m_ld, Text(dn), nullptr, nullptr, &message);
    const ULONG error = started != LDAP_SUCCESS ? started : Wait(message, nullptr);
    return error == LDAP_NO_SUCH_OBJECT ? S_OK : Outcome(error);
}

}  // namespace ils
