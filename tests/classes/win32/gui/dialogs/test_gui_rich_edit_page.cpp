// A record's page with a rich-text box: the box takes the template placeholder's place (id,
// rectangle, style and tab order, plus a border) and shows the record's cover note with its
// formats; the user's typing marks the page modified, OK keeps the edited note and Cancel
// gives the record its note back byte for byte. Driven by the sheet's real buttons.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "classes/win32/gui/frames/gui_rich_edit_control.h"
#include "gui_test_record.h"
#include "support/scripted_modal.h"
#include <afx_window_handles.h>

using kv_test::Scripted;
using kv_test::Test_Entry;

namespace {

using ScriptedSheet = Scripted<Gui_Contained_Property_Sheet>;

// A note with a bold name in its first paragraph.
const char kNote[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello {\\b Ann}\\par see you\\par}";

Gui_Rich_Edit_Control* NoteBox(CPropertySheet& sheet) {
    CPropertyPage* page = sheet.GetActivePage();
    if (!page) return nullptr;
    return DYNAMIC_DOWNCAST(Gui_Rich_Edit_Control,
                            CWnd::FromHandlePermanent(::GetDlgItem(page->m_hWnd, IDC_GT_COVER_NOTE)));
}

bool IsBold(Gui_Rich_Edit_Control& box, long position) {
    box.SetSel(position, position + 1);
    CHARFORMATA format = {};
    box.GetSelectionCharFormat(format);
    return (format.dwEffects & CFE_BOLD) != 0;
}

// What a box shows: its text, and "B" or "." for each character by whether it is bold.
struct Shown {
    std::string text;
    std::string bold;
};

Shown ShownBy(Gui_Rich_Edit_Control& box) {
    CString text;
    box.GetWindowText(text);
    Shown shown{std::string(text, text.GetLength()), ""};
    // The box counts a line end as one character.
    long position = 0;
    for (size_t i = 0; i < shown.text.size(); ++i, ++position) {
        if (shown.text[i] == '\r' && i + 1 < shown.text.size() && shown.text[i + 1] == '\n') {
            shown.bold += "  ";
            ++i;
            continue;
        }
        shown.bold += IsBold(box, position) ? 'B' : '.';
    }
    return shown;
}

// What an RTF text shows when read into a box of its own.
Shown ShownFrom(const std::string& rtf) {
    CWnd holder;
    holder.CreateEx(0, AfxRegisterWndClass(0), "holder", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0);
    Gui_Rich_Edit_Control box;
    box.Create(ES_MULTILINE | WS_CHILD, CRect(0, 0, 280, 180), &holder, 1);
    std::istringstream in(rtf);
    readRichText(in, box);
    Shown shown = ShownBy(box);
    holder.DestroyWindow();
    return shown;
}

class RichEditPage : public ::testing::Test {
protected:
    void SetUp() override {
        record.name = "Ann";
        record.coverNote = kNote;
        record.pages = {IDD_GT_PAGE_NAME, IDD_GT_PAGE_COVER_NOTE};
    }

    Test_Entry record;
};

}  // namespace

TEST_F(RichEditPage, TheBoxTakesThePlaceholdersPlaceAndShowsTheNoteWithItsFormats) {
    ScriptedSheet sheet(&record, IDS_GT_TITLE, nullptr, 1);
    Gui_Rich_Edit_Control* box = nullptr;
    CRect place, expectedPlace(7, 19, 7 + 206, 19 + 64);
    DWORD style = 0;
    int before = 0, made = 0;
    Shown shown;
    sheet.steps = {
        [&](ScriptedSheet& s) {
            CPropertyPage* page = s.GetActivePage();
            box = NoteBox(s);
            if (!box) return s.Click(IDCANCEL);
            made = dynamic_cast<Gui_Contained_Base&>(*page).getControlCount();
            page->MapDialogRect(&expectedPlace);
            box->GetWindowRect(&place);
            page->ScreenToClient(&place);
            style = box->GetStyle();
            before = ::GetDlgCtrlID(KvGetWindow(box->m_hWnd, GW_HWNDPREV));
            shown = ShownBy(*box);
            s.Click(IDCANCEL);
        },
    };
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    ASSERT_NE(nullptr, box) << "no rich-text box in the placeholder's place";
    EXPECT_EQ(1, made);
    EXPECT_EQ(expectedPlace, place);
    // (The scroll bar comes and goes with the text's length.)
    EXPECT_EQ(static_cast<DWORD>(WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN),
              style & (WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN));
    EXPECT_EQ(IDC_GT_COVER_LABEL, before) << "the box keeps the placeholder's place in the tab order";
    EXPECT_EQ("Hello Ann\r\nsee you", shown.text);
    EXPECT_EQ("......BBB  .......", shown.bold);
}

TEST_F(RichEditPage, TypingMarksThePageOKKeepsTheNoteAndCancelGivesItBack) {
    struct Case {
        const char* name;
        int button;
    };
    for (const Case& c : {Case{"OK", IDOK}, Case{"Cancel", IDCANCEL}}) {
        SCOPED_TRACE(c.name);
        record.coverNote = kNote;
        ScriptedSheet sheet(&record, IDS_GT_TITLE, nullptr, 1);
        int changed = 0;
        sheet.onMessage = [&](UINT message, WPARAM, LPARAM) {
            if (message == PSM_CHANGED) ++changed;
        };
        int changedWhileLoading = -1;
        sheet.steps = {
            [&](ScriptedSheet& s) {
                changedWhileLoading = changed;
                Gui_Rich_Edit_Control* box = NoteBox(s);
                if (!box) return s.Click(IDCANCEL);
                // The user types "!" after the name and a word at the end.
                box->SetFocus();
                box->SetSel(9, 9);
                box->SendMessage(WM_CHAR, '!', 1);
                box->SetSel(box->textEnd(), box->textEnd());
                for (const char typed : std::string(" soon")) box->SendMessage(WM_CHAR, static_cast<WPARAM>(typed), 1);
            },
            [&](ScriptedSheet& s) { s.Click(c.button); },
        };
        EXPECT_EQ(c.button, sheet.DoModal());
        EXPECT_EQ(0, changedWhileLoading) << "showing the note is no edit";
        EXPECT_GE(changed, 1) << "typing marks the page";
        if (c.button == IDOK) {
            const Shown kept = ShownFrom(record.coverNote);
            EXPECT_EQ("Hello Ann!\r\nsee you soon", kept.text) << record.coverNote;
            EXPECT_EQ("......BBBB  ............", kept.bold);
        } else {
            EXPECT_EQ(kNote, record.coverNote);
        }
    }
}
