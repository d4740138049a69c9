// The message box: its texts, from strings or string resources (the application's name for a
// caption of id 0), reach the system's call with the style, owner and language; a string that
// cannot be loaded and a box that cannot be shown are the system's failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "support/throws_own.h"
#include "test_gui_message_box.h"

using namespace kv_test;

namespace {

// What the system's call was given.
struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
    WORD language;
};
std::vector<ShownBox> g_shown;
int g_answer = IDOK;
DWORD g_failure = 0;  // the error a failing call leaves

int WINAPI RecordingCall(HWND owner, LPCSTR text, LPCSTR caption, UINT style, WORD language) {
    g_shown.push_back({owner, text ? text : "(null)", caption ? caption : "(null)", style, language});
    if (g_failure) {
        ::SetLastError(g_failure);
        return 0;
    }
    return g_answer;
}

// The recording call in place of the system's for one test.
class RecordedBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        g_shown.clear();
        g_answer = IDOK;
        g_failure = 0;
    }

private:
    Osc_Hook_Scope<Gui_Message_Box::System_Call> m_recording{Gui_Message_Box::systemCallHook(), &RecordingCall};
};

}  // namespace

TEST_F(RecordedBoxes, TextStyleOwnerAndLanguageReachTheSystemsCall) {
    CWinApp app("KvBoxTest");
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    g_answer = IDNO;
    const WORD german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    Gui_Message_Box box(CString("Delete the entry?"), CString("Phonebook"), MB_YESNO | MB_ICONQUESTION, german);
    EXPECT_EQ(IDNO, box.show(&owner));
    ASSERT_EQ(1u, g_shown.size());
    EXPECT_EQ(owner.m_hWnd, g_shown[0].owner);
    EXPECT_EQ("Delete the entry?", g_shown[0].text);
    EXPECT_EQ("Phonebook", g_shown[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), g_shown[0].style);
    EXPECT_EQ(german, g_shown[0].language);
    // Without an owner.
    EXPECT_EQ(IDNO, box.show(static_cast<HWND>(nullptr)));
    EXPECT_EQ(nullptr, g_shown[1].owner);
    owner.DestroyWindow();
}

TEST_F(RecordedBoxes, StringResourcesGiveTheTextsAndCaptionZeroTheApplicationsName) {
    CWinApp app("KvBoxTest");
    Gui_Message_Box named(IDS_TEST_BOX_TEXT, IDS_TEST_BOX_CAPTION, MB_OK, 0);
    named.show(static_cast<HWND>(nullptr));
    Gui_Message_Box unnamed(IDS_TEST_BOX_TEXT, 0, MB_OKCANCEL, 0);
    unnamed.show(static_cast<HWND>(nullptr));
    ASSERT_EQ(2u, g_shown.size());
    EXPECT_EQ("The entry could not be saved.", g_shown[0].text);
    EXPECT_EQ("Phonebook", g_shown[0].caption);
    EXPECT_EQ("The entry could not be saved.", g_shown[1].text);
    EXPECT_EQ("KvBoxTest", g_shown[1].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), g_shown[1].style);
}

TEST_F(RecordedBoxes, AStringThatCannotBeLoadedIsTheSystemsFailure) {
    CWinApp app("KvBoxTest");
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_System_Call>([] { Gui_Message_Box box(IDS_TEST_BOX_MISSING, 0, MB_OK, 0); }));
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_System_Call>(
        [] { Gui_Message_Box box(IDS_TEST_BOX_TEXT, IDS_TEST_BOX_MISSING, MB_OK, 0); }));
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(RecordedBoxes, ABoxTheSystemCannotShowIsItsFailureWithItsError) {
    g_failure = ERROR_INVALID_WINDOW_HANDLE;
    Gui_Message_Box box(CString("text"), CString("caption"), MB_OK, 0);
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_System_Call>([&] { box.show(static_cast<HWND>(nullptr)); },
                                                [](Exc_Bad_System_Call& e) {
                                                    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, e.GetPrimaryError());
                                                }));
}
