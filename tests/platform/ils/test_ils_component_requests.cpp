// Registration, look-up and unregistration against a running directory server.
#include <gtest/gtest.h>

#include "component_fixture.h"
#include "ldap_probe.h"
#include "directory_component.h"

using namespace kv_test;

namespace {

// What ReadLdapEntry is expected to give for a name that has no entry.
const Ldap_Attributes kNoEntry;

}  // namespace

// Follows one user through registration, look-up and unregistration. The entry is also read with
// the LDAP probe, because a mistake the component made alike in writing and reading would cancel
// out in its own look-up.
TEST_F(Ils_Component_Test, RegisteredUserIsFoundUntilUnregistered) {
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));
    Local_User alice;
    ASSERT_TRUE(MakeUser(L"alice", alice));

    ASSERT_EQ(S_OK, RegisterAndWait(alice, server.Get()));
    ULONG state = 99;
    EXPECT_HRESULT_SUCCEEDED(alice.user->GetState(&state));
    EXPECT_EQ(ILS_USER_REGISTERED, state);
    // The address is the one the server keeps: this PC's address on the way to the server.
    EXPECT_EQ(L"127.0.0.1", AttributeOf(alice.user.Get(), ILS_ATTR_IP_ADDRESS));

    // The whole entry is compared, so an attribute too many fails as surely as a missing one. The
    // test sets no display name, and description carries the user id.
    const Ldap_Attributes expected = {
        {"objectClass", {"account", "labeledURIObject"}},
        {"uid", {"alice"}},
        {"host", {"127.0.0.1"}},
        {"description", {"alice"}},
        {"o", {"KvTest"}},
        {"labeledURI", {"applications/morvenhal"}},
    };
    EXPECT_EQ(expected, ReadLdapEntry(SharedDirectoryServer().Port(), UserDn("alice")));

    const Notification found = LookUp(server.Get(), L"alice");
    EXPECT_EQ(S_OK, found.result);
    EXPECT_TRUE(found.hasUser);
    EXPECT_EQ(L"alice", found.userId);
    EXPECT_EQ(L"127.0.0.1", found.address);

    EXPECT_EQ(S_OK, UnregisterAndWait(alice));
    EXPECT_HRESULT_SUCCEEDED(alice.user->GetState(&state));
    EXPECT_EQ(ILS_USER_NOT_REGISTERED, state);
    // Unregistering must delete the entry itself; the state checked above is just what the
    // component keeps locally.
    EXPECT_EQ(kNoEntry, ReadLdapEntry(SharedDirectoryServer().Port(), UserDn("alice")));

    const Notification gone = LookUp(server.Get(), L"alice");
    EXPECT_EQ(ILSDIR_E_USER_NOT_FOUND, gone.result);
    EXPECT_FALSE(gone.hasUser);
}

// The application id is compared with the entry's labeledURI. An empty one matches whatever the
// entry holds, and a different one gives the same result as no entry, so the caller cannot tell
// the two apart.
TEST_F(Ils_Component_Test, LookUpMatchesTheApplicationIdWhenOneIsGiven) {
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));
    Local_User bob;
    ASSERT_TRUE(MakeUser(L"bob", bob));
    ASSERT_EQ(S_OK, RegisterAndWait(bob, server.Get()));

    const struct {
        const wchar_t* appId;
        HRESULT expected;
    } cases[] = {
        {L"applications/morvenhal", S_OK},
        {L"", S_OK},
        {L"applications/other", ILSDIR_E_USER_NOT_FOUND},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, LookUp(server.Get(), L"bob", c.appId).result) << "application id \"" << c.appId << "\"";
    }
    EXPECT_EQ(S_OK, UnregisterAndWait(bob));
}

// Each id must be escaped when the entry is named and come back unescaped. Left as it is, the
// comma in "a,b+c=d" would end the first part of the name and the plus sign would start a second
// attribute.
TEST_F(Ils_Component_Test, UserIdsWithDirectorySyntaxCharactersRoundTrip) {
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));
    // Characters with a meaning in distinguished names or search filters.
    for (const wchar_t* userId : {L"a,b+c=d", L"#lead", L"x*(y)\\z", L"semi;colon<>\""}) {
        Local_User user;
        ASSERT_TRUE(MakeUser(userId, user));
        ASSERT_EQ(S_OK, RegisterAndWait(user, server.Get())) << "user id " << testing::PrintToString(std::wstring(userId));
        const Notification found = LookUp(server.Get(), userId);
        EXPECT_EQ(S_OK, found.result);
        // Compared with the id as the caller wrote it, so an escape left in the result fails.
        EXPECT_EQ(userId, found.userId);
        EXPECT_EQ(S_OK, UnregisterAndWait(user));
        // Shows that the deletion named the same entry as the registration did; an id escaped
        // differently there would leave the entry behind.
        EXPECT_EQ(ILSDIR_E_USER_NOT_FOUND, LookUp(server.Get(), userId).result);
    }
    // A wildcard look-up must not find anybody else's entry.
    Local_User carol;
    ASSERT_TRUE(MakeUser(L"carol", carol));
    ASSERT_EQ(S_OK, RegisterAndWait(carol, server.Get()));
    // In a search filter a bare * would match carol's entry. Here it has to stand for a user whose
    // id is the character itself.
    EXPECT_EQ(ILSDIR_E_USER_NOT_FOUND, LookUp(server.Get(), L"*").result);
    EXPECT_EQ(S_OK, UnregisterAndWait(carol));
}

// The old entry is of the component's own kind but has another address and o value and lacks
// labeledURI, so registering has to replace values as well as add one.
TEST_F(Ils_Component_Test, RegistrationReplacesAnEntryLeftFromBefore) {
    const int port = SharedDirectoryServer().Port();
    ASSERT_TRUE(AddLdapEntry(port, UserDn("dave"),
                             {{"objectClass", {"account", "labeledURIObject"}},
                              {"uid", {"dave"}},
                              {"host", {"10.1.2.3"}},
                              {"o", {"OldProgram"}}}));
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));
    Local_User dave;
    ASSERT_TRUE(MakeUser(L"dave", dave));
    ASSERT_EQ(S_OK, RegisterAndWait(dave, server.Get()));
    const Ldap_Attributes entry = ReadLdapEntry(port, UserDn("dave"));
    // Comparing the full list proves that the old address is gone. Had the new one been added
    // beside it, a look-up would find two hosts and report a bad entry.
    EXPECT_EQ(std::vector<std::string>{"127.0.0.1"}, entry.at("host"));
    EXPECT_EQ(std::vector<std::string>{"KvTest"}, entry.at("o"));
    EXPECT_EQ(std::vector<std::string>{"applications/morvenhal"}, entry.at("labeledURI"));
    EXPECT_EQ(S_OK, UnregisterAndWait(dave));
}

TEST_F(Ils_Component_Test, RegisteredEntryIsWrittenAgainAfterItWasLost) {
    // Refreshing each second keeps the wait below short. Declared first, the setting is also
    // released last, after the user and the server object.
    Directory_Setting_Scope refresh("Refresh Seconds", 1);
    const int port = SharedDirectoryServer().Port();
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));
    Local_User erin;
    ASSERT_TRUE(MakeUser(L"erin", erin));
    ASSERT_EQ(S_OK, RegisterAndWait(erin, server.Get()));
    // The server lost the entry (restored from an old backup, say).
    const size_t refreshesBefore = m_recorder.Count(Notification::Refresh);
    ASSERT_TRUE(DeleteLdapEntry(port, UserDn("erin")));

    // The second refresh from now surely started after the deletion.
    Notification refreshed;
    // Passes over the refreshes counted before and one more. With 3 counted, the fourth may have
    // been under way when the entry was deleted, so the fifth is awaited.
    ASSERT_TRUE(m_recorder.WaitFor(Notification::Refresh, 0, refreshed, refreshesBefore + 1));
    EXPECT_EQ(S_OK, refreshed.result);
    EXPECT_EQ(std::vector<std::string>{"127.0.0.1"}, ReadLdapEntry(port, UserDn("erin"))["host"]);

    EXPECT_EQ(S_OK, UnregisterAndWait(erin));
    // With refreshes this frequent, the entry must still be gone once the user has unregistered.
    EXPECT_EQ(kNoEntry, ReadLdapEntry(port, UserDn("erin")));
}
