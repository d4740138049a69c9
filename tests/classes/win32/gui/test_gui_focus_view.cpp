// The focus view: activated with nothing to give back, its list control takes the focus;
// after the user went to another program and came back, the control that had the focus (an
// edit box, not the list) has it again; a control that went meanwhile leaves it to the list.
#include <gtest/gtest.h>

#include "classes/win32/gui/frames/gui_focus_view.h"
#include "support/frame_test_app.h"

using namespace kv_test;

namespace {

const UINT IDC_LIST = 101;
const UINT IDC_EDIT = 102;

// A view of a list box and an edit box.
class ListAndEditView : public Gui_Focus_View {
public:
    CWnd m_list;
    CWnd m_edit;

    BOOL MakeControls() {
        return m_list.CreateEx(0, "LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 100), this,
                               IDC_LIST) &&
               m_edit.CreateEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(110, 0, 200, 20), this, IDC_EDIT);
    }
    CWnd* getListControl() override { return &m_list; }
    void OnDraw(CDC*) override {}
};

// A frame with the view, and another top-level window standing for another program.
struct FocusViewFrame {
    FrameTestApp app;
    CFrameWnd* pFrame = nullptr;
    ListAndEditView* pView = nullptr;
    CWnd other;

    bool Create() {
        pFrame = new CFrameWnd;
        if (!pFrame->Create(nullptr, "Entry", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300))) return false;
        app.m_pMainWnd = pFrame;
        pView = new ListAndEditView;
        if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), pFrame, AFX_IDW_PANE_FIRST) ||
            !pView->MakeControls())
            return false;
        if (!other.CreateEx(0, "STATIC", "another program", WS_POPUP, CRect(500, 0, 600, 50), nullptr, 0)) return false;
        pFrame->SetActiveWindow();
        return ::GetActiveWindow() == pFrame->m_hWnd;
    }
    ~FocusViewFrame() {
        if (other.m_hWnd) other.DestroyWindow();
        if (pFrame && ::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
    }
    void GoToTheOtherProgram() {
        other.ShowWindow(SW_SHOW);
        other.SetActiveWindow();
    }
    void ComeBack() { pFrame->SetActiveWindow(); }
};

}  // namespace

TEST(GuiFocusView, ActivatedFirstTheListControlTakesTheFocus) {
    FocusViewFrame f;
    ASSERT_TRUE(f.Create());
    f.pFrame->SetActiveView(f.pView);
    EXPECT_EQ(f.pView->m_list.m_hWnd, ::GetFocus());
}

TEST(GuiFocusView, BackFromAnotherProgramTheEditThatHadTheFocusHasItAgain) {
    FocusViewFrame f;
    ASSERT_TRUE(f.Create());
    f.pFrame->SetActiveView(f.pView);
    f.pView->m_edit.SetFocus();
    ASSERT_EQ(f.pView->m_edit.m_hWnd, ::GetFocus());

    f.GoToTheOtherProgram();
    EXPECT_NE(f.pView->m_edit.m_hWnd, ::GetFocus());
    f.ComeBack();
    EXPECT_EQ(f.pView->m_edit.m_hWnd, ::GetFocus());

    // Again, with the list chosen this time.
    f.pView->m_list.SetFocus();
    f.GoToTheOtherProgram();
    f.ComeBack();
    EXPECT_EQ(f.pView->m_list.m_hWnd, ::GetFocus());
}

TEST(GuiFocusView, AControlThatWentMeanwhileLeavesTheFocusToTheList) {
    FocusViewFrame f;
    ASSERT_TRUE(f.Create());
    f.pFrame->SetActiveView(f.pView);
    f.pView->m_edit.SetFocus();
    f.GoToTheOtherProgram();
    f.pView->m_edit.DestroyWindow();
    f.ComeBack();
    EXPECT_EQ(f.pView->m_list.m_hWnd, ::GetFocus());
}
