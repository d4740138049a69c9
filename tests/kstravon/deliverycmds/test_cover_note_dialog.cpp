// The note dialog itself, as the delivery commands show it for a note to write: what the user
// types is kept by OK, in 8-point "MS Sans Serif" with lines wrapped at the window's edge, and a
// note longer than a note may hold is refused with its message while the dialog stays open.
#include <gtest/gtest.h>

#include <richedit.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "deliverycmds/cover_note_dlg.h"
#include "support/scripted_modal.h"

using namespace kv_test;

namespace {

// RecordBox is handed over as a bare function pointer and can carry no state, so the texts it sees
// gather here; SetUp empties the list before each test.
std::vector<std::string> g_boxes;

// Takes the place of the system's message box and answers OK at once, so that no real box waits
// for a user while the dialog's modal loop runs.
int WINAPI RecordBox(HWND, LPCSTR text, LPCSTR, UINT, WORD) {
    g_boxes.push_back(text);
    return IDOK;
}

// Copies by the buffer's own length, so the content needs no terminating zero.
std::string ContentOf(const Aps_Cover_Note& note) {
    const Gfc_Buffer& content = note.getContent();
    return std::string(reinterpret_cast<const char*>(content.GetData()), static_cast<size_t>(content.GetLength()));
}

// Types the text into the control as the keyboard does, a character at a time.
void TypeInto(HWND control, const std::string& text) {
    ::SetFocus(control);
    // The cast keeps a character above 0x7F from being sign-extended into the message's parameter.
    for (char c : text) ::SendMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 0);
}

class CoverNoteDialog : public ::testing::Test {
protected:
    // setSystemCall hands back the call it replaces. TearDown puts that one back, so the recorder
    // does not reach into later tests.
    void SetUp() override {
        g_boxes.clear();
        m_previous = Gui_Message_Box::setSystemCall(&RecordBox);
        note.setMode(Aps_Cover_Note::CoverNoteTo);
    }
    void TearDown() override { Gui_Message_Box::setSystemCall(m_previous); }

    Aps_Cover_Note note;
    Gui_Message_Box::System_Call m_previous = nullptr;
};

}  // namespace

TEST_F(CoverNoteDialog, WhatIsTypedIsKeptByOkInEightPointMsSansSerifWrappedAtTheWindowsEdge) {
    // The test reads the result from the fixture's note after DoModal, so that note has to outlive
    // the dialog.
    Scripted<CoverNote_Dlg> dialog(note, "Ann", nullptr);
    std::string caption, face;
    LONG twips = 0;
    // Starts with every bit set, so the check for 0 below fails if the step did not run.
    DWORD defaultEffects = ~0u;
    int linesOfOneLongLine = 0;
    // The step runs inside DoModal, while the controls exist; what it reads is kept in the locals
    // outside, because the window is gone by the time of the checks.
    dialog.steps.push_back([&](Scripted<CoverNote_Dlg>& d) {
        char text[128] = "";
        d.GetWindowText(text, sizeof text);
        caption = text;
        HWND editor = d.getEditor().GetSafeHwnd();
        CHARFORMATA format = {};
        // The control tells the versions of this structure apart by its size, so the size must be
        // set before the message is sent.
        format.cbSize = sizeof format;
        ::SendMessageA(editor, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
        face = format.szFaceName;
        // The height is in twips, twenty to the point: 8 points are 160.
        twips = format.yHeight;
        defaultEffects = format.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT);
        // One paragraph far wider than the window shows on several lines.
        std::string longLine;
        // Forty times six characters make 240 with no paragraph break among them, so a line count
        // above one can come only from wrapping.
        for (int i = 0; i < 40; ++i) longLine += "words ";
        TypeInto(editor, longLine);
        linesOfOneLongLine = static_cast<int>(::SendMessageA(editor, EM_GETLINECOUNT, 0, 0));
        ::SendMessageA(editor, EM_SETSEL, 0, -1);
        // The whole text is selected at this point, so the first character typed replaces the long
        // line; the check that "words" is gone relies on it.
        TypeInto(editor, "See you at noon");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("Cover Note to Ann", caption);
    EXPECT_EQ(CoverNote_Dlg::kNoteFontFace, face);
    EXPECT_EQ(160, twips) << "8 points";
    EXPECT_EQ(0u, defaultEffects) << "neither bold nor italic, underlined or struck out";
    EXPECT_GT(linesOfOneLongLine, 1) << "the line wraps at the window's edge";
    const std::string content = ContentOf(note);
    // A find result of 0 means the content begins with the mark of rich text, so the note is not
    // stored as plain text.
    EXPECT_EQ(0u, content.find("{\\rtf")) << content;
    EXPECT_NE(std::string::npos, content.find("See you at noon")) << content;
    EXPECT_EQ(std::string::npos, content.find("words")) << "what was replaced is gone";
    // The control word that turns bold on ends either at a blank or at the backslash of the next
    // control word, hence two searches. A "\b0", which turns bold off, matches neither.
    EXPECT_EQ(std::string::npos, content.find("\\b ")) << "nothing typed was written bold: " << content;
    EXPECT_EQ(std::string::npos, content.find("\\b\\")) << "nothing typed was written bold: " << content;
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(CoverNoteDialog, ANoteLongerThanANoteMayHoldIsRefusedWithItsMessageAndTheDialogStaysOpen) {
    Scripted<CoverNote_Dlg> dialog(note, "Ann", nullptr);
    bool openAfterRefusal = false;
    dialog.steps.push_back([&](Scripted<CoverNote_Dlg>& d) {
        // Puts 12000 characters in at one stroke, above the limit of 10000 even before any markup
        // is counted.
        d.getEditor().ReplaceSel(std::string(12000, 'x').c_str());
        d.Click(IDOK);
    });
    // This step needs the dialog to have outlived the first OK. Were it closed by then,
    // openAfterRefusal would keep its false and the test would fail.
    dialog.steps.push_back([&](Scripted<CoverNote_Dlg>& d) {
        openAfterRefusal = ::IsWindowVisible(d.m_hWnd) != FALSE;
        d.getEditor().SetWindowText("Short again");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(openAfterRefusal);
    // Exactly one box: the second OK, with the short text, raised none.
    ASSERT_EQ(1u, g_boxes.size());
    const std::string expectedStart = "The size of notes is limited to 10000 characters, you have entered ";
    EXPECT_EQ(0u, g_boxes[0].find(expectedStart)) << g_boxes[0];
    // Reading starts right behind the fixed beginning of the message and stops at the full stop
    // after the number.
    const int entered = std::atoi(g_boxes[0].c_str() + expectedStart.size());
    // The count takes in the rich text markup and so exceeds the 12000 characters entered; the
    // exact surplus is left open, as it depends on what the control writes.
    EXPECT_GT(entered, 12000) << "the length of the note as it would be stored";
    EXPECT_NE(std::string::npos,
              g_boxes[0].find(".\nIf you really need to send this much data you can save the note to a file and send the file."));
    EXPECT_NE(std::string::npos, ContentOf(note).find("Short again")) << "the shorter note is kept";
}

// A received note shows as its rich text says: what it does not make bold is not bold.
TEST_F(CoverNoteDialog, AReceivedNoteShowsBoldOnlyWhatItsRichTextMakesBold) {
    Aps_Cover_Note received;
    received.setMode(Aps_Cover_Note::CoverNoteFrom);
    // A blank that ends a control word is not shown. After "\b0" there are two: the first ends the
    // word, the second is text, so the line reads "plain words strong plain again".
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain words \\b strong\\b0  plain again\\par}";
    received.setContent(Gfc_Buffer(rtf.data(), static_cast<int>(rtf.size())));
    Scripted<CoverNote_Dlg> dialog(received, "Ann", nullptr);
    std::string caption;
    std::vector<std::pair<std::string, bool>> runs;  // a word, whether it shows bold
    dialog.steps.push_back([&](Scripted<CoverNote_Dlg>& d) {
        char text[200] = {};
        d.GetWindowText(text, sizeof text);
        caption = text;
        HWND editor = d.getEditor().GetSafeHwnd();
        char all[200] = {};
        ::GetWindowTextA(editor, all, sizeof all);
        const std::string shown = all;
        for (const char* word : {"plain words", "strong", "plain again"}) {
            // The offset in the window text is used as a selection position as well, which works
            // because no line break comes before these words.
            const size_t at = shown.find(word);
            // A word that is not shown adds no run, so the comparison of the whole list at the end
            // fails.
            if (at == std::string::npos) continue;
            ::SendMessageA(editor, EM_SETSEL, at, at + std::strlen(word));
            CHARFORMATA format = {};
            format.cbSize = sizeof format;
            ::SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
            // For a selection, the mask bit is set only when boldness is the same throughout, so a
            // word that is partly bold counts as not bold.
            runs.emplace_back(word, (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD));
        }
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("Cover Note from Ann", caption) << "one blank before the name";
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"plain words", false}, {"strong", true}, {"plain again", false}}),
              runs);
}
