// The font dialog with a title of the program's own: the title replaces the system's once the
// dialog is filled; without one the system's stays.
#include <gtest/gtest.h>

#include <string>

#include "classes/win32/gui/dialogs/gui_font_dialog.h"
#include "test_gui_message_box.h"

namespace {

// Notes the dialog's title once it is filled, then cancels it as a user would.
class TitleNotingFontDialog : public Gui_Font_Dialog {
public:
    using Gui_Font_Dialog::Gui_Font_Dialog;

    BOOL OnInitDialog() override {
        const BOOL bResult = Gui_Font_Dialog::OnInitDialog();
        GetWindowText(m_strTitle);
        PostMessage(WM_COMMAND, IDCANCEL);
        return bResult;
    }

    CString m_strTitle;
};

}  // namespace

TEST(GuiFontDialog, ItsCaptionReplacesTheDialogsTitle) {
    TitleNotingFontDialog plain;
    EXPECT_EQ(IDCANCEL, plain.DoModal());
    const std::string systemTitle = static_cast<LPCTSTR>(plain.m_strTitle);
    EXPECT_FALSE(systemTitle.empty());

    TitleNotingFontDialog titled;
    titled.setCaption(IDS_TEST_BOX_CAPTION);
    EXPECT_EQ(IDCANCEL, titled.DoModal());
    EXPECT_EQ("Phonebook", std::string(titled.m_strTitle));

    // A string id without a string keeps the system's title.
    TitleNotingFontDialog missing;
    missing.setCaption(IDS_TEST_BOX_MISSING);
    EXPECT_EQ(IDCANCEL, missing.DoModal());
    EXPECT_EQ(systemTitle, std::string(missing.m_strTitle));

    // Made from a rich-edit character format, the same.
    CHARFORMATA cf = {};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD;
    cf.yHeight = 200;
    lstrcpynA(cf.szFaceName, "Tahoma", LF_FACESIZE);
    TitleNotingFontDialog fromFormat(cf);
    fromFormat.setCaption(IDS_TEST_BOX_CAPTION);
    EXPECT_EQ(IDCANCEL, fromFormat.DoModal());
    EXPECT_EQ("Phonebook", std::string(fromFormat.m_strTitle));
}
