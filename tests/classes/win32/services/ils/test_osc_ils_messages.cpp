// How the directory client's window routes the messages it gets, and the failures the client
// posts itself when a request cannot start.
#include <gtest/gtest.h>

#include "classes/base/exc_application.h"
#include "classes/win32/services/osc_ils_messages.h"
#include "directory_component.h"
#include "directory_environment.h"
#include "osc_ils_fixture.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

// A found user that counts its references and knows one address.
class Counted_User : public IIlsUser {
public:
    // Offers no other interface. The out pointer is set to null as COM asks of a failing
    // QueryInterface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    // Only counts and deletes nothing, since the tests keep these objects on the stack. The count
    // is a signed int, so one release too many shows as -1.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
    HRESULT STDMETHODCALLTYPE GetState(ULONG* state) override {
        *state = ILS_USER_REGISTERED;
        return S_OK;
    }
    // The caller owns the returned string and has to free it with SysFreeString. Only the IP
    // address is known; another attribute gives null and E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE GetStandardAttribute(ULONG attribute, BSTR* value) override {
        *value = attribute == ILS_ATTR_IP_ADDRESS ? ::SysAllocString(L"10.9.8.7") : nullptr;
        return *value ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE SetStandardAttribute(ULONG, BSTR) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved9() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Register(IIlsServer*, ULONG*) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Unregister(ULONG*) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Reserved13() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved14() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVisible(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsVisible(BOOL* visible) override {
        *visible = FALSE;
        return S_OK;
    }
    // Starts at 0 although the object exists; a test that posts it sets 1 first, for the reference
    // travelling with the message.
    int references = 0;
};

// Widens a result the way the client posts it: E_FAIL, 0x80004005, stays negative in a 64-bit
// LPARAM because it passes through the signed LONG.
LPARAM Result(HRESULT hr) { return static_cast<LPARAM>(static_cast<LONG>(hr)); }

// The message of the failure a new client's start-up throws; empty when it started.
std::string StartUpFailure() {
    std::string message;
    // The returned assertion is dropped on purpose: when nothing is thrown the handler does not
    // run and the text stays empty, which callers see as a successful start.
    kv_test::ThrowsOwn<Exc_Application>(
        [] {
            // Lives inside the call, so it is destroyed when the call is left and holds no
            // component for what the test does next.
            Recording_Ils_Services client;
            client.Initialize();
        },
        [&](Exc_Application& e) {
            char text[256] = "";
            e.GetErrorMessage(text, sizeof text);
            message = text;
        });
    return message;
}

}  // namespace

TEST(OscIlsServicesMessages, RequestsThatCannotStartPostTheirFailureAtOnce) {
    // Kept in a variable for the whole test, because the table below stores a pointer into it.
    const std::string server = SharedDirectoryServer().ServerName();
    // The cases are a look-up without a server, a look-up without a name, a registration without a
    // server, and a registration with port 99999, which is above the highest port, 65535.
    const struct {
        const char* name;
        const char* server;
        bool registration;
        UINT message;
        HRESULT code;
    } cases[] = {
        {"Bob", "", false, OSC_ILS_WM_RESOLVE_FAILED, Osc_Ils_Services::kResolveNotStarted},
        {"", server.c_str(), false, OSC_ILS_WM_RESOLVE_FAILED, Osc_Ils_Services::kResolveNotStarted},
        {"Bob", "", true, OSC_ILS_WM_REGISTRATION_RESULT, Osc_Ils_Services::kRegisterNotStarted},
        {"Bob", "host:99999", true, OSC_ILS_WM_REGISTRATION_RESULT, Osc_Ils_Services::kRegisterNotStarted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.registration ? "Register(\"" : "Resolve(\"") + c.name + "\", \"" + c.server + "\")");
        Recording_Ils_Services client;
        const ULONG id = c.registration ? client.Register(c.name, c.server) : client.Resolve(c.name, c.server);
        EXPECT_EQ(0u, id);
        // Already queued: nothing is waited for.
        MSG msg;
        // Looks for exactly this message and leaves it in the queue, so that the pump below can
        // still record and deliver it.
        ASSERT_TRUE(::PeekMessageA(&msg, client.Window(), c.message, c.message, PM_NOREMOVE));
        EXPECT_EQ(0u, msg.wParam);
        EXPECT_EQ(Result(c.code), msg.lParam);
        PumpQueuedIlsMessages({&client});
        // The posted failure must also come out of the callback, with request id 0 and its code
        // unchanged.
        const Ils_Result expected{c.registration ? Ils_Result::Register : Ils_Result::Resolve, 0, c.code};
        ASSERT_EQ(1u, client.results.size());
        EXPECT_EQ(expected, client.results[0]);
    }
}

// Posts results to the window by hand to show how they are sorted out: the request id decides
// whether the client takes the message, the sign of the lParam whether it is a failure.
TEST(OscIlsServicesMessages, RegistrationResultsAreRoutedByRequestId) {
    Recording_Ils_Services client;
    client.Initialize();
    const HWND window = client.Window();
    ASSERT_NE(nullptr, window);
    // Before any request the registration's request id is 0.
    ::PostMessageA(window, OSC_ILS_WM_REGISTRATION_RESULT, 0, Result(E_FAIL));
    ::PostMessageA(window, OSC_ILS_WM_REGISTRATION_RESULT, 0, 5);
    ::PostMessageA(window, OSC_ILS_WM_REGISTRATION_RESULT, 77, Result(E_FAIL));
    // A failure posted without its sign (the low 32 bits only) still reads as a failure.
    ::PostMessageA(window, OSC_ILS_WM_REGISTRATION_RESULT, 0, static_cast<LPARAM>(static_cast<ULONG>(E_FAIL)));
    PumpQueuedIlsMessages({&client});
    // Four messages, three results: the one with id 77 belongs to no request of this client and is
    // dropped. The lParam 5 is not negative and so is reported as S_OK.
    const std::vector<Ils_Result> expected = {
        {Ils_Result::Register, 0, E_FAIL},
        {Ils_Result::Register, 0, S_OK},
        {Ils_Result::Register, 0, E_FAIL},
    };
    EXPECT_EQ(expected, client.results);
}

// Unregister has two answers that start nothing: -1 before the client is initialised and 0 when
// there is a user who is not registered.
TEST(OscIlsServicesMessages, UnregisteringAUserThatIsNotRegisteredStartsNothing) {
    Recording_Ils_Services client;
    EXPECT_EQ(-1, client.Unregister());
    client.Initialize();
    CString userId;
    ASSERT_EQ(0, client.CreateUser("Dora", userId));
    EXPECT_EQ(Osc_Ils_Services::kUserNotRegistered, client.GetUserState());
    EXPECT_EQ(0, client.Unregister());
    // No unregistration is pending: a registration-state result is the registration's.
    ::PostMessageA(client.Window(), OSC_ILS_WM_REGISTRATION_RESULT, 0, 0);
    PumpQueuedIlsMessages({&client});
    ASSERT_EQ(1u, client.results.size());
    // Had Unregister left a request behind, this message with id 0 could have been taken for its
    // answer and reported as Unregister.
    EXPECT_EQ(Ils_Result::Register, client.results[0].kind);
}

// A found user's message hands over a reference, so each window that gets one has to release it,
// whether or not it asked for that user. Failures with a foreign id carry no object and are simply
// ignored.
TEST(OscIlsServicesMessages, EveryFoundUserIsReleasedAndOnlyTheAskedOneIsRead) {
    Recording_Ils_Services client;
    client.Initialize();
    Counted_User other;
    Counted_User mine;
    other.references = 1;  // the reference each message carries
    mine.references = 1;
    // The look-up's request id is 0 before any look-up.
    ::PostMessageA(client.Window(), OSC_ILS_WM_USER_FOUND, 41, reinterpret_cast<LPARAM>(&other));
    ::PostMessageA(client.Window(), OSC_ILS_WM_USER_FOUND, 0, reinterpret_cast<LPARAM>(&mine));
    ::PostMessageA(client.Window(), OSC_ILS_WM_RESOLVE_FAILED, 41, Result(E_FAIL));
    // Delivers all three messages: id 41 matches no look-up here, id 0 does, so only the second
    // one gives a result.
    PumpQueuedIlsMessages({&client});
    EXPECT_EQ(0, other.references);
    EXPECT_EQ(0, mine.references);
    const std::vector<Ils_Result> expected = {{Ils_Result::Resolve, 0, S_OK}};
    EXPECT_EQ(expected, client.results);
    // Both counts are already 0, so the client holds no reference to the user any more and answers
    // from what it took while handling the message.
    EXPECT_EQ("10.9.8.7", std::string(client.GetAddress()));
}

// The message is posted but not pumped. Closing the client's window must find it in the queue and
// release its user, or the reference would be lost with the message.
TEST(OscIlsServicesMessages, FoundUsersStillQueuedAreReleasedWithTheWindow) {
    // Declared outside the block, so it outlives the client that releases it.
    Counted_User user;
    user.references = 1;
    {
        Recording_Ils_Services client;
        client.Initialize();
        ::PostMessageA(client.Window(), OSC_ILS_WM_USER_FOUND, 0, reinterpret_cast<LPARAM>(&user));
    }
    EXPECT_EQ(0, user.references);
}

// Taking away the component's registration between two clients shows whether the component was let
// go: if it were still held after the first client's end, the second would start without looking
// it up and no message would come back.
TEST(OscIlsServicesMessages, TheLastClientGivesTheComponentBackAndTheNextOneBindsItAgain) {
    {
        Recording_Ils_Services first;
        first.Initialize();
    }
    ASSERT_TRUE(UnregisterDirectoryComponent());
    const std::string message = StartUpFailure();
    // Put back before the message is checked, since the client below and later tests need the
    // component.
    ASSERT_TRUE(RegisterDirectoryComponent());
    EXPECT_EQ("Location Services Creation failed.", message);
    Recording_Ils_Services third;
    EXPECT_NO_THROW(third.Initialize());
}

namespace {

// Registers the stand-in beside this program, whose main object cannot be initialised, as
// the directory component.
::testing::AssertionResult RegisterFailingComponent() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dll = path;
    // Keeps the folder with its final backslash and appends the library's name, as RunPeer does
    // for the peer program.
    dll = dll.substr(0, dll.find_last_of('\\') + 1) + "kv_ils_failing.dll";
    HKEY key = nullptr;
    // Opens the key or creates it when missing. COM reads the path of an in-process component from
    // the default value of InprocServer32.
    LONG result = ::RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{A4AD47C0-20EA-11D0-8796-444553540000}\\InprocServer32",
                                    0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result == ERROR_SUCCESS) {
        // A null name sets the key's default value. The size counts the terminating zero, which a
        // REG_SZ value has to include.
        result = ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                                  static_cast<DWORD>(dll.size() + 1));
        ::RegCloseKey(key);
    }
    if (result != ERROR_SUCCESS) return ::testing::AssertionFailure() << "registry error " << result;
    return ::testing::AssertionSuccess();
}

}  // namespace

// Here the object can be created but not initialised, which gives a different message from the
// missing component. The real component is registered again straight after the attempt, before the
// checks.
TEST(OscIlsServicesMessages, AComponentThatCannotBeInitialisedIsReportedAndNotKept) {
    ASSERT_TRUE(RegisterFailingComponent());
    const std::string message = StartUpFailure();
    ASSERT_TRUE(RegisterDirectoryComponent());
    EXPECT_EQ("Location Services Initialization failed.", message);
    // The failed object was let go: the next client binds the real component.
    Recording_Ils_Services next;
    EXPECT_NO_THROW(next.Initialize());
    CString userId;
    // Making a user needs a working main object, so the 0 shows that the failed one is not used
    // again.
    EXPECT_EQ(0, next.CreateUser("Dora", userId));
}

// No client is alive in this test, so there is no component to pass the cancel to; the call must
// answer -1 instead of using a null pointer.
TEST(OscIlsServicesMessages, CancellingWithoutTheComponentFails) {
    EXPECT_EQ(-1, Osc_Ils_Services::CancelRequest(1));
}
