// What the component answers at once: its registration, the positions of its methods, and
// calls it refuses.
#include <gtest/gtest.h>

#include "component_fixture.h"
#include "directory_component.h"
#include "ldap_probe.h"

using namespace kv_test;

namespace {

// Gives the text of a registry value under HKEY_CLASSES_ROOT, or "<missing>" when the read fails,
// be it for a missing key, another value type or a text longer than the buffer. A failure thus
// shows as a readable difference in EXPECT_EQ. A null name reads the key's default value.
std::string ReadClassesRootText(const std::string& subKey, const char* name) {
    char value[MAX_PATH * 2] = "";
    // In and out parameter: the buffer's capacity in bytes goes in, the bytes used come back.
    DWORD size = sizeof(value);
    if (::RegGetValueA(HKEY_CLASSES_ROOT, subKey.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "<missing>";
    // RegGetValueA ends the text with a NUL even if the stored data has none, so the buffer can be
    // returned as a C string.
    return value;
}

// Calls the method at a position of an interface's table directly.
template <class Signature>
Signature Slot(void* object, int position) {
    // A COM interface pointer points to an object whose first field points to the method table,
    // hence the two steps. Positions count from 0, and 0 to 2 belong to IUnknown, so an
    // interface's own methods start at 3.
    void** table = *static_cast<void***>(object);
    // Nothing checks the cast: Signature must name the object as its first parameter and carry the
    // calling convention, or the call would pass its arguments wrongly.
    return reinterpret_cast<Signature>(table[position]);
}

const char kClassKey[] = "CLSID\\{A4AD47C0-20EA-11D0-8796-444553540000}";

}  // namespace

// Expects the component to be registered when it starts, takes the registration away and puts it
// back. The last step matters to tests that run later in the same process, as they need the class
// to be found.
TEST(IlsComponentRegistration, WritesAndRemovesTheClassKeys) {
    const std::string server = std::string(kClassKey) + "\\InprocServer32";
    // The null name asks for the default value of InprocServer32, where COM looks for the path of
    // the DLL.
    EXPECT_EQ(DirectoryComponentPath(), ReadClassesRootText(server, nullptr));
    // "Both" lets COM create the object directly in a single-threaded or a multithreaded
    // apartment, with no proxy in between.
    EXPECT_EQ("Both", ReadClassesRootText(server, "ThreadingModel"));

    ASSERT_TRUE(UnregisterDirectoryComponent());
    HKEY key = nullptr;
    // Opens the class key itself, not its subkey, so a removal that leaves an empty class key
    // behind fails here. The exact code also tells a removed key from one that cannot be opened
    // for another reason.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, ::RegOpenKeyExA(HKEY_CLASSES_ROOT, kClassKey, 0, KEY_READ, &key));
    ASSERT_TRUE(RegisterDirectoryComponent());
    EXPECT_EQ(DirectoryComponentPath(), ReadClassesRootText(server, nullptr));
}

// Calls by table position instead of by name. If two methods changed places in the interface,
// named calls would be compiled to the new order and still pass, while a client built against the
// old order would reach the wrong method.
TEST_F(Ils_Component_Test, MethodsSitAtTheirPositions) {
    // The leading void* of each signature is the object pointer that a C++ method call passes by
    // itself.
    typedef HRESULT(STDMETHODCALLTYPE * NoArgument)(void*);
    typedef HRESULT(STDMETHODCALLTYPE * ULongArgument)(void*, ULONG);
    typedef HRESULT(STDMETHODCALLTYPE * CreateServer)(void*, BSTR, IIlsServer**);
    typedef HRESULT(STDMETHODCALLTYPE * GetAttribute)(void*, ULONG, BSTR*);
    typedef HRESULT(STDMETHODCALLTYPE * SetAttribute)(void*, ULONG, BSTR);
    typedef HRESULT(STDMETHODCALLTYPE * GetULong)(void*, ULONG*);
    typedef HRESULT(STDMETHODCALLTYPE * SetBool)(void*, BOOL);
    void* main = m_main.Get();

    // main 3 initialises, main 4 makes server objects, main 13 uninitialises.
    Com_Ref<IIlsServer> server;
    EXPECT_EQ(S_OK, Slot<CreateServer>(main, 4)(main, Bstr(L"directory.example:1002"), server.Out()));
    ASSERT_TRUE(server);
    // Uninitialising comes before the refused call, which proves that position 13 took effect;
    // position 3 then brings the main object back for the rest of the test. The server object made
    // before stays in use below.
    EXPECT_EQ(S_OK, Slot<NoArgument>(main, 13)(main));
    Com_Ref<IIlsServer> refused;
    EXPECT_EQ(ILSDIR_E_NOT_INITIALIZED, Slot<CreateServer>(main, 4)(main, Bstr(L"host"), refused.Out()));
    EXPECT_EQ(S_OK, Slot<NoArgument>(main, 3)(main));
    // main 9 aborts.
    EXPECT_EQ(ILSDIR_E_NO_SUCH_REQUEST, Slot<ULongArgument>(main, 9)(main, 0xFFFFFFF0u));

    // server 3 takes the authentication, server 8 the time-out.
    void* s = server.Get();
    EXPECT_EQ(S_OK, Slot<ULongArgument>(s, 3)(s, 0));
    // Set through the position and read back through the named method, so a wrong method that
    // merely returned S_OK would be noticed.
    EXPECT_EQ(S_OK, Slot<ULongArgument>(s, 8)(s, 7));
    ULONG timeout = 0;
    EXPECT_EQ(S_OK, server->GetTimeout(&timeout));
    EXPECT_EQ(7u, timeout);
    // 0 is the default; a time-out whose milliseconds a 32-bit count cannot hold is cut to
    // the longest one (wrapped, 4,294,968 s would have become 0.7 s).
    const ULONG timeouts[][2] = {{0, 30}, {4294967, 4294967}, {4294968, 4294967}, {0xFFFFFFFF, 4294967}};
    // 4,294,967 s are 4,294,967,000 ms, just under the 32-bit limit of 4,294,967,295, so that row
    // keeps its value. One second more passes the limit and is cut back.
    for (const auto& t : timeouts) {
        EXPECT_EQ(S_OK, server->SetTimeout(t[0]));
        EXPECT_EQ(S_OK, server->GetTimeout(&timeout));
        EXPECT_EQ(t[1], timeout) << "set " << t[0];
    }

    // user 3 state, user 4 and 5 attributes, user 15 visibility; 11 and 12 below.
    Local_User kim;
    ASSERT_TRUE(MakeUser(L"kim", kim));
    void* u = kim.user.Get();
    // Starts at 99 so that a method that returns S_OK without writing the state does not go
    // unnoticed.
    ULONG state = 99;
    EXPECT_EQ(S_OK, Slot<GetULong>(u, 3)(u, &state));
    EXPECT_EQ(ILS_USER_NOT_REGISTERED, state);
    EXPECT_EQ(S_OK, Slot<SetAttribute>(u, 5)(u, ILS_ATTR_DISPLAY_NAME, Bstr(L"Kim K")));
    BSTR value = nullptr;
    EXPECT_EQ(S_OK, Slot<GetAttribute>(u, 4)(u, ILS_ATTR_DISPLAY_NAME, &value));
    EXPECT_EQ(std::wstring(L"Kim K"), std::wstring(value));
    ::SysFreeString(value);
    EXPECT_EQ(S_OK, Slot<SetBool>(u, 15)(u, TRUE));
    BOOL visible = FALSE;
    EXPECT_EQ(S_OK, kim.user->IsVisible(&visible));
    EXPECT_TRUE(visible);
    ULONG id = 0;
    // The same refusal that Unregister gives a user who is not registered. It identifies the
    // position without starting a request.
    EXPECT_EQ(ILSDIR_E_NOT_REGISTERED, Slot<GetULong>(u, 12)(u, &id));
}

// A name is judged by its form: a host that is not empty and, after a colon, a port from 1 to
// 65535. The port must be digits to its end; a parser that stopped at the letter would take "38a"
// as 38.
TEST_F(Ils_Component_Test, RefusesServerNamesItCannotUse) {
    const struct {
        const wchar_t* name;
        HRESULT expected;
    } cases[] = {
        {L"directory.example", S_OK}, {L"directory.example:1", S_OK}, {L"directory.example:65535", S_OK},
        {L"", E_INVALIDARG},          {L":389", E_INVALIDARG},        {L"host:", E_INVALIDARG},
        {L"host:0", E_INVALIDARG},    {L"host:65536", E_INVALIDARG},  {L"host:38a", E_INVALIDARG},
    };
    for (const auto& c : cases) {
        Com_Ref<IIlsServer> server;
        EXPECT_EQ(c.expected, m_main->CreateServer(Bstr(c.name), server.Out())) << testing::PrintToString(std::wstring(c.name));
        // An object comes back exactly when the call succeeds.
        EXPECT_EQ(SUCCEEDED(c.expected), static_cast<bool>(server));
    }
}

// Each refusal here comes as the return value of the call, not as a later notification. The server
// object names a running directory, so the refusals are due to the arguments and the user's state.
TEST_F(Ils_Component_Test, RefusesCallsThatCannotStartARequest) {
    Com_Ref<IIlsServer> server;
    ASSERT_TRUE(MakeServer(SharedDirectoryServer().ServerName(), kAnsweringServerSeconds, server));
    Local_User lee;
    ASSERT_TRUE(MakeUser(L"lee", lee));
    // Starts at 1 so that the 0 expected after the refusal shows that the failed call cleared it.
    ULONG id = 1;
    EXPECT_EQ(ILSDIR_E_NOT_REGISTERED, lee.user->Unregister(&id));
    EXPECT_EQ(0u, id);
    // The user id and the address are not the caller's to set, even before registration; the
    // address is filled in by registering.
    EXPECT_EQ(E_ACCESSDENIED, lee.user->SetStandardAttribute(ILS_ATTR_USER_ID, Bstr(L"other")));
    EXPECT_EQ(E_ACCESSDENIED, lee.user->SetStandardAttribute(ILS_ATTR_IP_ADDRESS, Bstr(L"10.0.0.1")));
    EXPECT_EQ(E_INVALIDARG, lee.user->SetStandardAttribute(9, Bstr(L"x")));
    EXPECT_EQ(E_INVALIDARG, lee.user->Register(nullptr, &id));

    // Values the directory could not give back as they were: too long, or with a control
    // character (a NUL would cut the value, CR LF would end a line of whoever shows it).
    const std::wstring tooLong(257, L'x');
    // The length is given because a string built from the bare literal would end at the NUL and
    // become the valid "le".
    const std::wstring withNul(L"le\0e", 4);
    for (const std::wstring& bad : {tooLong, withNul, std::wstring(L"l\r\nee")}) {
        // Cut to eight characters, or the 257-character value would fill the trace.
        SCOPED_TRACE(testing::PrintToString(bad.substr(0, 8)));
        EXPECT_EQ(E_INVALIDARG, lee.user->SetStandardAttribute(ILS_ATTR_DISPLAY_NAME, Bstr(bad)));
        EXPECT_EQ(E_INVALIDARG, lee.user->SetStandardAttribute(ILS_ATTR_APP_ID, Bstr(bad)));
        Com_Ref<IIlsUser> refused;
        EXPECT_EQ(E_INVALIDARG, m_main->CreateUser(Bstr(bad), Bstr(L"KvTest"), refused.Out()));
        EXPECT_EQ(E_INVALIDARG, m_main->CreateUser(Bstr(L"lee"), Bstr(bad), refused.Out()));
        EXPECT_EQ(E_INVALIDARG, m_main->GetUser(server.Get(), Bstr(bad), Bstr(L""), Bstr(L""), nullptr, nullptr, &id));
    }
    Com_Ref<IIlsUser> empty;
    EXPECT_EQ(E_INVALIDARG, m_main->CreateUser(Bstr(L""), Bstr(L"KvTest"), empty.Out()));
    // The fifth argument of GetUser must be null: here the other arguments are usable, and a
    // pointer to a zero is still refused.
    int reserved = 0;
    EXPECT_EQ(E_INVALIDARG, m_main->GetUser(server.Get(), Bstr(L"lee"), Bstr(L""), Bstr(L""), &reserved, nullptr, &id));
    EXPECT_EQ(E_INVALIDARG, m_main->GetUser(server.Get(), Bstr(L""), Bstr(L""), Bstr(L""), nullptr, nullptr, &id));
    // The longest value is written and read back whole.
    const std::wstring longest(256, L'y');
    // 256 characters pass where 257 were refused above, which fixes the limit from both sides.
    ASSERT_EQ(S_OK, lee.user->SetStandardAttribute(ILS_ATTR_DISPLAY_NAME, Bstr(longest)));

    // A found user belongs to the directory: it cannot be changed.
    ASSERT_EQ(S_OK, RegisterAndWait(lee, server.Get()));
    EXPECT_EQ(std::vector<std::string>{std::string(256, 'y')},
              ReadLdapEntry(SharedDirectoryServer().Port(), UserDn("lee"))["description"]);
    const Notification found = LookUp(server.Get(), L"lee");
    EXPECT_EQ(S_OK, found.result);
    EXPECT_EQ(E_ACCESSDENIED, found.changeFound);
    // Takes the entry off the directory server that other tests share.
    EXPECT_EQ(S_OK, UnregisterAndWait(lee));
}
