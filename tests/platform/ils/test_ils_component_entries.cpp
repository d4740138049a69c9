// What the component takes from the entries on a server. Entries are written by other people,
// and a caller dials the address a look-up gives: only the user's own entry, of the kind the
// component writes, with exactly one dotted IPv4 address and bounded values, gives one.
#include <gtest/gtest.h>

#include "component_fixture.h"
#include "ldap_probe.h"
#include "scripted_ldap_server.h"

using namespace kv_test;

namespace {

const char kAppId[] = "applications/morvenhal";

// An entry of the component's kind for the user id with the given host values.
Ldap_Attributes UserEntry(const std::string& userId, const std::vector<std::string>& hosts) {
    Ldap_Attributes entry = {
        {"objectClass", {"account", "labeledURIObject"}},
        {"uid", {userId}},
        {"labeledURI", {kAppId}},
    };
    if (!hosts.empty()) entry["host"] = hosts;
    return entry;
}

Ldap_Attributes With(Ldap_Attributes entry, const std::string& attribute, const std::vector<std::string>& values) {
    entry[attribute] = values;
    return entry;
}

}  // namespace

TEST_F(Ils_Component_Test, LookUpGivesAnAddressOnlyFromAUsableEntryOfTheUsersOwn) {
    const int port = SharedDirectoryServer().Port();
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));

    const struct {
        const char* what;
        std::string plantedUid;  // the entry is planted as uid=PLANTED,BASE
        Ldap_Attributes attributes;
        const wchar_t* lookedUp;
        HRESULT expected;
        const wchar_t* address;  // of a found user
    } cases[] = {
        {"usable entry", "pl-ok", UserEntry("pl-ok", {"10.0.0.1"}), L"pl-ok", S_OK, L"10.0.0.1"},
        // Another entry that lists the user id among its own.
        {"decoy uid", "pl-decoy", With(UserEntry("pl-decoy", {"6.6.6.6"}), "uid", {"pl-decoy", "pl-victim"}),
         L"pl-victim", ILSDIR_E_USER_NOT_FOUND, L""},
        {"foreign object class", "pl-person",
         {{"objectClass", {"inetOrgPerson"}}, {"uid", {"pl-person"}}, {"cn", {"P"}}, {"sn", {"P"}},
          {"labeledURI", {kAppId}}},
         L"pl-person", ILSDIR_E_USER_NOT_FOUND, L""},
        {"no host", "pl-nohost", UserEntry("pl-nohost", {}), L"pl-nohost", ILSDIR_E_BAD_ENTRY, L""},
        {"two hosts", "pl-two", UserEntry("pl-two", {"10.0.0.1", "10.0.0.2"}), L"pl-two", ILSDIR_E_BAD_ENTRY, L""},
        {"address with a port", "pl-port", UserEntry("pl-port", {"10.0.0.1:4444"}), L"pl-port", ILSDIR_E_BAD_ENTRY,
         L""},
        {"host name", "pl-name", UserEntry("pl-name", {"evil.example.com"}), L"pl-name", ILSDIR_E_BAD_ENTRY, L""},
        {"numbers out of range", "pl-range", UserEntry("pl-range", {"999.999.999.999"}), L"pl-range",
         ILSDIR_E_BAD_ENTRY, L""},
        {"leading zero", "pl-zero", UserEntry("pl-zero", {"010.0.0.1"}), L"pl-zero", ILSDIR_E_BAD_ENTRY, L""},
        {"CR LF", "pl-crlf", UserEntry("pl-crlf", {"10.0.0.1\r\n"}), L"pl-crlf", ILSDIR_E_BAD_ENTRY, L""},
        {"embedded NUL", "pl-nul", UserEntry("pl-nul", {std::string("10.0.0.1\0evil.example.com", 25)}), L"pl-nul",
         ILSDIR_E_BAD_ENTRY, L""},
        {"megabyte host", "pl-huge", UserEntry("pl-huge", {std::string(1 << 20, '1')}), L"pl-huge",
         ILSDIR_E_BAD_ENTRY, L""},
        {"display name too long", "pl-long",
         With(UserEntry("pl-long", {"10.0.0.1"}), "description", {std::string(257, 'x')}), L"pl-long",
         ILSDIR_E_BAD_ENTRY, L""},
        {"display name with a NUL", "pl-nulname",
         With(UserEntry("pl-nulname", {"10.0.0.1"}), "description", {std::string("Ann\0Evil", 8)}), L"pl-nulname",
         ILSDIR_E_BAD_ENTRY, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dn = UserDn(c.plantedUid);
        ASSERT_TRUE(AddLdapEntry(port, dn, c.attributes));
        const Notification n = LookUp(server.Get(), c.lookedUp);
        EXPECT_EQ(c.expected, n.result);
        EXPECT_EQ(SUCCEEDED(c.expected), n.hasUser);
        EXPECT_EQ(c.address, n.address);
        EXPECT_TRUE(DeleteLdapEntry(port, dn));
    }
}

TEST_F(Ils_Component_Test, LookUpNeverTakesAnotherUsersEntry) {
    const int port = SharedDirectoryServer().Port();
    // Planted first, so a search of the branch would meet it before the user's own entry.
    ASSERT_TRUE(AddLdapEntry(port, UserDn("q"), With(UserEntry("q", {"6.6.6.6"}), "uid", {"q", "mona"})));
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));
    EXPECT_EQ(ILSDIR_E_USER_NOT_FOUND, LookUp(server.Get(), L"mona").result);

    Local_User mona;
    ASSERT_TRUE(MakeUser(L"mona", mona));
    ASSERT_EQ(S_OK, RegisterAndWait(mona, server.Get()));
    const Notification found = LookUp(server.Get(), L"mona");
    EXPECT_EQ(S_OK, found.result);
    EXPECT_EQ(L"127.0.0.1", found.address);
    EXPECT_EQ(S_OK, UnregisterAndWait(mona));
    EXPECT_TRUE(DeleteLdapEntry(port, UserDn("q")));

    // A server that answers a look-up with an entry under another name, or sends it to a
    // server of its choosing, which would give an address.
    Scripted_Ldap_Server other;
    ASSERT_TRUE(other.Start(Scripted_Ldap_Server::Mode::Entry));
    const struct {
        Scripted_Ldap_Server::Mode mode;
        HRESULT expected;
        const wchar_t* address;
    } scripted[] = {
        {Scripted_Ldap_Server::Mode::WrongDn, ILSDIR_E_USER_NOT_FOUND, L""},
        {Scripted_Ldap_Server::Mode::Refer, ILSDIR_E_SERVER_REFUSED, L""},
        // A server answering with the entry asked for.
        {Scripted_Ldap_Server::Mode::Entry, S_OK, L"10.0.0.1"},
    };
    for (const auto& c : scripted) {
        SCOPED_TRACE(Scripted_Ldap_Server::NameOf(c.mode));
        Scripted_Ldap_Server answering;
        ASSERT_TRUE(answering.Start(c.mode, other.Port()));
        Com_Ref<IIlsServer> scriptedServer;
        ASSERT_TRUE(MakeServer(answering.ServerName(), kAnsweringServerSeconds, scriptedServer));
        const Notification n = LookUp(scriptedServer.Get(), L"mona");
        EXPECT_EQ(c.expected, n.result);
        EXPECT_EQ(c.address, n.address);
    }
}

TEST_F(Ils_Component_Test, TwoEntriesUnderTheUsersOwnNameAreABadEntryAndGiveNoAddress) {
    // A base search has one entry at most: a server that sends two is not to be believed,
    // whichever of them holds a usable address.
    Scripted_Ldap_Server twin;
    ASSERT_TRUE(twin.Start(Scripted_Ldap_Server::Mode::Twin));
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(twin.ServerName(), kAnsweringServerSeconds, server));
    const Notification n = LookUp(server.Get(), L"mona");
    EXPECT_EQ(ILSDIR_E_BAD_ENTRY, n.result);
    EXPECT_FALSE(n.hasUser);
    EXPECT_EQ(L"", n.address);
    EXPECT_TRUE(twin.Stop());
}

TEST_F(Ils_Component_Test, RegistrationTakesOverAnEntryOfAnotherKind) {
    const int port = SharedDirectoryServer().Port();
    // An entry whose classes allow no address: replacing attributes alone would fail for good.
    ASSERT_TRUE(AddLdapEntry(port, UserDn("nina"),
                             {{"objectClass", {"inetOrgPerson"}},
                              {"uid", {"nina"}},
                              {"cn", {"Nina"}},
                              {"sn", {"Planted"}}}));
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));
    Local_User nina;
    ASSERT_TRUE(MakeUser(L"nina", nina));

    ASSERT_EQ(S_OK, RegisterAndWait(nina, server.Get()));
    const Ldap_Attributes expected = {
        {"objectClass", {"account", "labeledURIObject"}},
        {"uid", {"nina"}},
        {"host", {"127.0.0.1"}},
        {"description", {"nina"}},
        {"o", {"KvTest"}},
        {"labeledURI", {kAppId}},
    };
    EXPECT_EQ(expected, ReadLdapEntry(port, UserDn("nina")));
    const Notification found = LookUp(server.Get(), L"nina");
    EXPECT_EQ(S_OK, found.result);
    EXPECT_EQ(L"127.0.0.1", found.address);
    EXPECT_EQ(S_OK, UnregisterAndWait(nina));
}
