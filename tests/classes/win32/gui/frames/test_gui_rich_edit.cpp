// The program's rich-text box: appended text keeps the newest line in view unless the user
// has scrolled back, and gives the focus back to whoever had it; every character keeps its
// own format, and one format can be recoloured throughout; RTF written out and read back in
// gives the same text, formats and RTF; the Edit commands and their states; a right click
// asks the parent for the context menu; the box takes a placeholder's place; and the view
// made of one fills itself with it and passes the Edit commands on.
#include <gtest/gtest.h>

#include <afxext.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/frames/gui_rich_edit_control.h"
#include "classes/win32/gui/frames/gui_rich_edit_view.h"
#include "support/frame_test_app.h"
#include "support/geometry_print.h"
#include "support/message_pump.h"

namespace {

// A pop-up that holds the box (and whatever else a test puts in it) and keeps the context
// menu requests it gets.
class Holder : public CWnd {
public:
    struct Request {
        HWND window;
        CPoint point;
    };
    std::vector<Request> contextMenus;

    bool Create() {
        return CreateEx(0, AfxRegisterWndClass(0), "holder", WS_POPUP | WS_VISIBLE, CRect(100, 100, 420, 300), nullptr, 0) !=
               FALSE;
    }

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point) { contextMenus.push_back({pWnd ? pWnd->m_hWnd : nullptr, point}); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Holder, CWnd)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

// The state an update handler gives a command.
class Recorded_UI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        enabled = bOn != FALSE;
        m_bEnableChanged = TRUE;
    }
    bool enabled = false;
};

// Whether the command's update handler enables it on the target.
bool Enabled(CCmdTarget* target, UINT id) {
    Recorded_UI ui;
    ui.m_nID = id;
    ui.DoUpdate(target, FALSE);
    return ui.enabled;
}

Gfc_CharFormat Format(COLORREF colour, bool bold = false) {
    Gfc_CharFormat format;
    format.cbSize = sizeof(CHARFORMATA);
    format.dwMask = CFM_COLOR | CFM_BOLD | CFM_FACE | CFM_SIZE;
    format.dwEffects = bold ? CFE_BOLD : 0;
    format.crTextColor = colour;
    format.yHeight = 200;
    lstrcpynA(format.szFaceName, "Arial", LF_FACESIZE);
    return format;
}

// The format of the character at position.
CHARFORMATA FormatAt(Gui_Rich_Edit_Control& box, long position) {
    box.SetSel(position, position + 1);
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    box.GetSelectionCharFormat(format);
    return format;
}

std::string TextOf(CWnd& window) {
    CString text;
    window.GetWindowText(text);
    return std::string(text, text.GetLength());
}

class RichEditBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(holder.Create());
        ASSERT_TRUE(box.Create(Gui_Rich_Edit_View::kControlStyle | WS_BORDER, CRect(10, 10, 230, 110), &holder, 0x400));
    }
    void TearDown() override { holder.DestroyWindow(); }

    Holder holder;
    Gui_Rich_Edit_Control box;
};

// A stream buffer that fails as a file would: every transfer throws Exc_File_Error.
class Failing_Buffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { EXC_THROW(new Exc_File_Error); }
    std::streamsize xsputn(const char*, std::streamsize) override { EXC_THROW(new Exc_File_Error); }
    std::streamsize xsgetn(char*, std::streamsize) override { EXC_THROW(new Exc_File_Error); }
    int_type underflow() override { EXC_THROW(new Exc_File_Error); }
};

}  // namespace

TEST_F(RichEditBox, AppendedTextKeepsTheEndInViewUnlessTheUserScrolledBack) {
    // Line 0 stays at the top while the text fits.
    box.appendText("line 0", nullptr, true, true);
    box.appendText("\r\nline 1", nullptr, true, true);
    EXPECT_EQ(0, box.GetFirstVisibleLine());
    int line = 2;
    for (; line < 40 && box.GetFirstVisibleLine() == 0; ++line) {
        CString text;
        text.Format("\r\nline %d", line);
        box.appendText(text, nullptr, true, true);
    }
    ASSERT_GT(box.GetFirstVisibleLine(), 0) << "the text no longer fits";
    for (int more = 0; more < 5; ++more, ++line) {
        CString text;
        text.Format("\r\nline %d", line);
        box.appendText(text, nullptr, true, true);
        EXPECT_EQ(box.GetLineCount() - 1, box.lastFullyVisibleLine()) << "the newest line shows whole";
    }

    // The user scrolls back to read: new text leaves the view where the user put it.
    box.SendMessage(WM_VSCROLL, SB_TOP);
    const int first = box.GetFirstVisibleLine();
    ASSERT_EQ(0, first);
    box.appendText("\r\nwhile reading", nullptr, true, true);
    EXPECT_EQ(first, box.GetFirstVisibleLine());
    // Back at the end, the view follows again.
    box.SendMessage(WM_VSCROLL, SB_BOTTOM);
    box.appendText("\r\nat the end", nullptr, true, true);
    EXPECT_EQ(box.GetLineCount() - 1, box.lastFullyVisibleLine());
}

TEST_F(RichEditBox, AppendingWithTheFocusElsewhereGivesItBack) {
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 120, 230, 140), &holder, 0x401));
    holder.SetForegroundWindow();
    other.SetFocus();
    ASSERT_EQ(other.m_hWnd, ::GetFocus());
    box.appendText("news", nullptr, true, true);
    EXPECT_EQ(other.m_hWnd, ::GetFocus());
    EXPECT_EQ("news", TextOf(box));
}

TEST_F(RichEditBox, EachCharacterKeepsItsFormatAndOneFormatCanBeRecolouredThroughout) {
    const Gfc_CharFormat red = Format(RGB(200, 0, 0)), blue = Format(RGB(0, 0, 200), true);
    box.appendText("Ann:", &red, false, false);
    box.appendText(" hello", &blue, false, false);
    box.appendText(" Ann:", &red, false, false);
    ASSERT_EQ("Ann: hello Ann:", TextOf(box));
    const std::string who = "RRRRBBBBBBRRRRR";
    for (long i = 0; i < static_cast<long>(who.size()); ++i) {
        SCOPED_TRACE(i);
        const CHARFORMATA format = FormatAt(box, i);
        EXPECT_EQ(who[static_cast<size_t>(i)] == 'R' ? RGB(200, 0, 0) : RGB(0, 0, 200), format.crTextColor);
        EXPECT_EQ(who[static_cast<size_t>(i)] == 'B', (format.dwEffects & CFE_BOLD) != 0);
    }

    // What Ann wrote turns green; the rest keeps its colour.
    const Gfc_CharFormat asStored(FormatAt(box, 0));
    Gfc_CharFormat green = asStored;
    green.crTextColor = RGB(0, 150, 0);
    EXPECT_EQ(static_cast<int>(who.size()), box.replaceCharFormat(asStored, green));
    for (long i = 0; i < static_cast<long>(who.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(who[static_cast<size_t>(i)] == 'R' ? RGB(0, 150, 0) : RGB(0, 0, 200), FormatAt(box, i).crTextColor);
    }
}

TEST_F(RichEditBox, RtfWrittenOutAndReadBackGivesTheSameTextFormatsAndRtf) {
    const Gfc_CharFormat red = Format(RGB(200, 0, 0)), blue = Format(RGB(0, 0, 200), true);
    box.appendText("First line\r\n", &red, false, false);
    box.appendText("second, bold", &blue, false, false);
    std::ostringstream out;
    writeRichText(out, box);
    const std::string rtf = out.str();
    ASSERT_EQ(0u, rtf.find("{\\rtf")) << rtf;

    Gui_Rich_Edit_Control copy;
    ASSERT_TRUE(copy.Create(Gui_Rich_Edit_View::kControlStyle, CRect(10, 120, 230, 190), &holder, 0x402));
    std::istringstream in(rtf);
    readRichText(in, copy);
    EXPECT_EQ(TextOf(box), TextOf(copy));
    for (long i = 0; i < box.textEnd(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FormatAt(box, i).crTextColor, FormatAt(copy, i).crTextColor);
        EXPECT_EQ(FormatAt(box, i).dwEffects & CFE_BOLD, FormatAt(copy, i).dwEffects & CFE_BOLD);
    }
    std::ostringstream again;
    copy.streamOut(again);
    EXPECT_EQ(rtf, again.str());
}

TEST_F(RichEditBox, AStreamThatFailsEndsTheTransferAndLeavesTheBoxUsable) {
    // A stream that only fails, and one that passes its file's failure on as the exception.
    for (const bool throwsFailure : {false, true}) {
        SCOPED_TRACE(throwsFailure);
        box.clear();
        box.appendText("kept", nullptr, false, false);
        Failing_Buffer failing;
        std::ostream out(&failing);
        if (throwsFailure) out.exceptions(std::ios::badbit);
        box.streamOut(out);
        std::istream in(&failing);
        if (throwsFailure) in.exceptions(std::ios::badbit);
        box.streamIn(in);
        box.appendText("after", nullptr, false, false);
        EXPECT_NE(std::string::npos, TextOf(box).find("after"));
    }
}

TEST_F(RichEditBox, TheEditCommandsAndTheirStates) {
    box.appendText("hello world", nullptr, false, false);
    box.SetSel(0, 0);
    EXPECT_FALSE(Enabled(&box, ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(&box, ID_EDIT_CUT));
    box.SetSel(0, 5);
    EXPECT_TRUE(Enabled(&box, ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(&box, ID_EDIT_CUT));
    EXPECT_TRUE(box.canSelectAll());

    box.SendMessage(WM_COMMAND, ID_EDIT_CUT);
    EXPECT_EQ(" world", TextOf(box));
    EXPECT_TRUE(Enabled(&box, ID_EDIT_UNDO));
    EXPECT_TRUE(Enabled(&box, ID_EDIT_PASTE)) << "the cut text is on the clipboard";
    box.SetSel(6, 6);
    box.SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(" worldhello", TextOf(box));
    box.SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(" world", TextOf(box));
    // The words alone (select-all takes the closing paragraph mark too, which pastes as a line end).
    box.SetSel(0, 6);
    box.SendMessage(WM_COMMAND, ID_EDIT_COPY);
    box.SetSel(0, 0);
    box.SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(" world world", TextOf(box));

    // A read-only box never offers Cut, even with a selection.
    box.SetReadOnly(TRUE);
    box.SetSel(0, 3);
    EXPECT_TRUE(Enabled(&box, ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(&box, ID_EDIT_CUT));
    box.clear();
    EXPECT_FALSE(box.canSelectAll());
}

TEST_F(RichEditBox, ARightClickTakesTheFocusAndAsksTheParentForTheContextMenu) {
    holder.SetForegroundWindow();
    box.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(12, 8));
    box.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(12, 8));
    kv_test::PumpPending();
    EXPECT_EQ(box.m_hWnd, ::GetFocus());
    ASSERT_EQ(1u, holder.contextMenus.size()) << "one menu for one click";
    EXPECT_EQ(box.m_hWnd, holder.contextMenus[0].window);
    POINT expected = {12, 8};
    ::ClientToScreen(box.m_hWnd, &expected);
    EXPECT_EQ(CPoint(expected), holder.contextMenus[0].point);
}

TEST_F(RichEditBox, TakesThePlaceOfAPlaceholderControl) {
    CWnd placeholder;
    ASSERT_TRUE(placeholder.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 130, 200, 180),
                                     &holder, 0x410));
    const HWND placeholderWindow = placeholder.Detach();
    Gui_Rich_Edit_Control replacing;
    EXPECT_FALSE(replacing.replaceDialogControl(0x411, &holder, ES_MULTILINE));
    ASSERT_TRUE(replacing.replaceDialogControl(0x410, &holder, ES_MULTILINE));
    EXPECT_FALSE(::IsWindow(placeholderWindow));
    EXPECT_EQ(0x410, replacing.GetDlgCtrlID());
    EXPECT_EQ(CRect(20, 130, 200, 180), [&] {
        CRect rect;
        replacing.GetWindowRect(&rect);
        holder.ScreenToClient(&rect);
        return rect;
    }());
    const DWORD style = replacing.GetStyle();
    EXPECT_TRUE((style & WS_TABSTOP) && (style & WS_BORDER) && (style & ES_MULTILINE));
}

TEST(RichEditView, FillsItselfWithItsBoxAndPassesTheEditCommandsOn) {
    kv_test::FrameTestApp app("RichEditView");
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(Gui_Rich_Edit_View);
    auto* frame = new Gui_MainFrame(true);
    ASSERT_TRUE(frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, nullptr, 0,
                              &context));
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    auto* view = DYNAMIC_DOWNCAST(Gui_Rich_Edit_View, frame->GetActiveView());
    ASSERT_NE(nullptr, view);
    Gui_Rich_Edit_Control* box = view->getControl();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(static_cast<int>(Gui_Rich_Edit_View::kControlId), box->GetDlgCtrlID());
    EXPECT_EQ(0x50201044u, Gui_Rich_Edit_View::kControlStyle);
    // The scroll bar shows only while the text overflows the box.
    EXPECT_EQ(Gui_Rich_Edit_View::kControlStyle & ~WS_VSCROLL,
              box->GetStyle() & Gui_Rich_Edit_View::kControlStyle & ~WS_VSCROLL);
    frame->MoveWindow(50, 50, 500, 400);
    CRect viewClient, place;
    view->GetClientRect(&viewClient);
    box->GetWindowRect(&place);
    view->ScreenToClient(&place);
    EXPECT_EQ(viewClient, place);

    box->appendText("routed", nullptr, false, false);
    box->SetSel(0, 3);
    EXPECT_TRUE(Enabled(frame, ID_EDIT_COPY)) << "through the frame, the view, the box";
    box->SetSel(0, 0);
    EXPECT_FALSE(Enabled(frame, ID_EDIT_COPY));
    frame->DestroyWindow();
}
