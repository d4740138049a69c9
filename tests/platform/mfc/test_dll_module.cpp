// The class library inside a DLL: a DLL with its own string table and dialog, loaded by this
// program, reads its own resources (never the program's, which use the same ids), names its
// boxes after itself, and unloads cleanly, taking its hooks along and letting go of a window
// it left open.
#include <gtest/gtest.h>
#include <string>
#include "support/message_box_recorder.h"
#include "test_string_ids.h"
#include "window_test_util.h"
#include "resource_dll/resource_dll_exports.h"

namespace {

const char kDllName[] = "kvtestres.dll";

// Boxes the DLL shows reach this program's recorder through here.
int __stdcall ForwardBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
    return AfxMessageBox(lpszText, nType, nIDHelp);
}

class LoadedDll {
public:
    LoadedDll() : m_hModule(::LoadLibraryA(kDllName)) {}
    ~LoadedDll() { Unload(); }
    HMODULE Module() const { return m_hModule; }
    template <class Fn>
    Fn Get(const char* name) const {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m_hModule, name)));
    }
    void Unload() {
        if (m_hModule) ::FreeLibrary(m_hModule);
        m_hModule = nullptr;
    }

private:
    HMODULE m_hModule;
};

}  // namespace

TEST(DllModule, TheDllReadsItsOwnResources) {
    LoadedDll dll;
    ASSERT_NE(nullptr, dll.Module());
    auto loadString = dll.Get<KvTestDllLoadStringFn>("KvTestDll_LoadString");
    auto showForm = dll.Get<KvTestDllShowFormFn>("KvTestDll_ShowForm");
    auto instance = dll.Get<KvTestDllHandleFn>("KvTestDll_InstanceHandle");
    auto resources = dll.Get<KvTestDllHandleFn>("KvTestDll_ResourceHandle");
    auto caption = dll.Get<KvTestDllCaptionFn>("KvTestDll_BoxCaption");
    ASSERT_TRUE(loadString && showForm && instance && resources && caption);

    EXPECT_EQ(dll.Module(), instance());
    EXPECT_EQ(dll.Module(), resources());
    char text[64] = {};
    EXPECT_TRUE(loadString(KV_TEST_DLL_STRING, text, sizeof text));
    EXPECT_STREQ("hello from the DLL", text);
    // The program's own string of the same id is still its own.
    CString mine;
    mine.LoadString(IDS_TEST_HELLO);
    EXPECT_STREQ("hello from a resource", mine);

    char edit[64] = {}, title[64] = {};
    ASSERT_TRUE(showForm(edit, sizeof edit, title, sizeof title));
    EXPECT_STREQ("hello from the DLL", edit);
    EXPECT_STREQ("Form of the DLL", title);

    caption(text, sizeof text);
    EXPECT_STREQ(KV_TEST_DLL_APP_NAME, text);
    EXPECT_STREQ("test_mfc", KvGetMessageBoxCaption());
}

TEST(DllModule, UnloadingTakesTheHooksAlongAndLetsGoOfOpenWindows) {
    kv_test::TakeRecordedBoxes();
    HWND hLeftOpen = nullptr;
    {
        LoadedDll dll;
        ASSERT_NE(nullptr, dll.Module());
        dll.Get<KvTestDllSetBoxHandlerFn>("KvTestDll_SetBoxHandler")(&ForwardBox);
        char edit[64], title[64];
        ASSERT_TRUE(dll.Get<KvTestDllShowFormFn>("KvTestDll_ShowForm")(edit, sizeof edit, title, sizeof title));
        hLeftOpen = dll.Get<KvTestDllOpenWindowFn>("KvTestDll_OpenWindow")();
        ASSERT_NE(nullptr, hLeftOpen);
        dll.Unload();
    }
    EXPECT_EQ(nullptr, ::GetModuleHandleA(kDllName));
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());  // the window left open was reported
    // Nothing on this thread calls into the unloaded code: not the window it left, not a
    // hook of a system modal loop, not the creation of a window.
    ASSERT_TRUE(::IsWindow(hLeftOpen));
    char text[32] = {};
    ::SendMessageA(hLeftOpen, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ("left open", text);
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F1;
    EXPECT_FALSE(::CallMsgFilterA(&msg, MSGF_DIALOGBOX));
    CWnd wnd;
    EXPECT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, kv_test::SmallRect(), nullptr, 0));
    ::DestroyWindow(hLeftOpen);
}
