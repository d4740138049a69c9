// KVRunning of the built setup extension, loaded as an installer loads it, called by name and
// through its ordinal, with windows of the program's classes (and of others) present.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using KVRunning_Function = LONG(WINAPI*)(DWORD);

std::string WindowsPath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/') c = '\\';
    return "Z:" + unixPath;
}

class SetupExtension : public ::testing::Test {
protected:
    void SetUp() override {
        m_library = ::LoadLibraryA(WindowsPath(KV_SETUP_DLL).c_str());
        ASSERT_NE(nullptr, m_library);
        m_byName = reinterpret_cast<KVRunning_Function>(::GetProcAddress(m_library, "KVRunning"));
        m_byOrdinal = reinterpret_cast<KVRunning_Function>(::GetProcAddress(m_library, MAKEINTRESOURCEA(1)));
        ASSERT_NE(nullptr, m_byName);
        ASSERT_EQ(m_byName, m_byOrdinal);
    }
    void TearDown() override {
        if (m_library) ::FreeLibrary(m_library);
    }

    // Both ways of calling agree; the answer.
    LONG Running() {
        const LONG byName = m_byName(0);
        EXPECT_EQ(byName, m_byOrdinal(12345));
        return byName;
    }

    HMODULE m_library = nullptr;
    KVRunning_Function m_byName = nullptr;
    KVRunning_Function m_byOrdinal = nullptr;
};

// A top-level window of the class, for the life of the object.
class Class_Window {
public:
    explicit Class_Window(const std::string& className) : m_class(className) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = m_class.c_str();
        ::RegisterClassA(&wc);
        m_window = ::CreateWindowA(m_class.c_str(), "window", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                   wc.hInstance, nullptr);
    }
    ~Class_Window() {
        ::DestroyWindow(m_window);
        ::UnregisterClassA(m_class.c_str(), ::GetModuleHandleA(nullptr));
    }
    bool Made() const { return m_window != nullptr; }

private:
    std::string m_class;
    HWND m_window;
};

TEST_F(SetupExtension, NoProgramWindowMeansNotRunning) { EXPECT_EQ(0, Running()); }

TEST_F(SetupExtension, EachProgramWindowClassMeansRunning) {
    const std::string longName = "Kestravon_" + std::string(150, 'x');
    struct Case {
        std::string className;
        LONG running;
    } cases[] = {
        {"Kestravon_Entry:Ann", 1},        // an entry's window, as the program names it
        {"Kestravon_Ann", 1},              // any class with the prefix
        {"Kestravon_Doorman", 1},
        {"KestravonPhonebookFrameClass", 1},
        {"EventLogger", 1},
        {longName, 1},                     // compared on its first 127 characters
        {"KestravonFrameClass", 0},        // the start-up's class is no window of the program
        {"kestravon_Ann", 0},              // letter case counts
        {"EVENTLOGGER", 0},
        {"Kestravon", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        Class_Window window(c.className);
        ASSERT_TRUE(window.Made());
        EXPECT_EQ(c.running, Running());
    }
    Class_Window entry("Kestravon_Ann"), log("EventLogger");
    EXPECT_EQ(1, Running()) << "several windows still give 1";
}

}  // namespace
