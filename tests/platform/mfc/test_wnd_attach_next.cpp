// Windows the system creates on the program's behalf reach the creation hook with
// parameters CreateEx cannot predict: a dialog from a template (null parameter) and an MDI
// child (the client's id and a copy of the creation block) attach to their objects in the
// hook's attach-next mode, before their first message.
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>
#include "support/message_box_recorder.h"
#include "test_dialog_ids.h"
#include "window_test_util.h"
#include <afx_window_handles.h>

namespace {

// The smallest dialog class: OnInitDialog from the message map.
class FormDialog : public CWnd {
public:
    std::vector<UINT> seen;
    int initDialogCalls = 0;
    BOOL bEditExistedAtInit = FALSE;
    BOOL bFailInInit = FALSE;
    CWnd edit;  // subclassed in OnInitDialog

    BOOL OnInitDialog() {
        ++initDialogCalls;
        bEditExistedAtInit = GetDlgItem(IDC_TEST_EDIT) != nullptr;
        if (bFailInInit) throw std::runtime_error("init failed");
        edit.SubclassDlgItem(IDC_TEST_EDIT, this);
        SetDlgItemText(IDC_TEST_EDIT, "filled in");
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FormDialog, CWnd)
    ON_WM_INITDIALOG()
END_MESSAGE_MAP()

bool Saw(const std::vector<UINT>& seen, UINT message) {
    for (UINT m : seen)
        if (m == message) return true;
    return false;
}

// Makes a dialog while its own window is being created, as a view may in OnCreate.
class WindowWithDialog : public CWnd {
public:
    FormDialog dialog;
    BOOL bDialogMade = FALSE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT) {
        bDialogMade = dialog.CreateDlg(MAKEINTRESOURCE(IDD_TEST_FORM), this);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(WindowWithDialog, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

}  // namespace

TEST(AttachNextWindow, ADialogFromATemplateAttachesBeforeItsFirstMessage) {
    FormDialog dialog;
    ASSERT_TRUE(dialog.CreateDlg(MAKEINTRESOURCE(IDD_TEST_FORM), nullptr));
    EXPECT_EQ(&dialog, CWnd::FromHandlePermanent(dialog.m_hWnd));
    ASSERT_FALSE(dialog.seen.empty());
    // The dialog window's creation messages reached the object, WM_INITDIALOG once, through
    // the message map, with its controls already made.
    EXPECT_TRUE(Saw(dialog.seen, WM_NCCREATE));
    EXPECT_EQ(1, dialog.initDialogCalls);
    EXPECT_TRUE(dialog.bEditExistedAtInit);
    CString text;
    dialog.GetDlgItemText(IDC_TEST_EDIT, text);
    EXPECT_STREQ("filled in", text);
    EXPECT_EQ(&dialog.edit, CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_hWnd, IDC_TEST_EDIT)));
    // What the object leaves alone goes to the dialog manager.
    EXPECT_EQ(MAKELRESULT(IDOK, DC_HASDEFID), dialog.SendMessage(DM_GETDEFID));
    char caption[32] = {};
    dialog.GetWindowText(caption, sizeof caption);
    EXPECT_STREQ("Test form", caption);
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_EQ(nullptr, dialog.edit.m_hWnd);
}

TEST(AttachNextWindow, AFailedOnInitDialogIsReportedAndTheDialogStays) {
    kv_test::TakeRecordedBoxes();
    FormDialog dialog;
    dialog.bFailInInit = TRUE;
    ASSERT_TRUE(dialog.CreateDlg(MAKEINTRESOURCE(IDD_TEST_FORM), nullptr));
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());
    EXPECT_EQ(1, dialog.initDialogCalls);
    EXPECT_EQ(&dialog, CWnd::FromHandlePermanent(dialog.m_hWnd));
}

TEST(AttachNextWindow, AMissingTemplateMakesNoDialog) {
    FormDialog dialog;
    EXPECT_FALSE(dialog.CreateDlg(MAKEINTRESOURCE(9999), nullptr));
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    // The hook is gone: the next window of the thread is nobody's.
    HWND hPlain = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hPlain));
    ::DestroyWindow(hPlain);
}

TEST(AttachNextWindow, ADialogMadeDuringAnotherCreationAttachesBothObjects) {
    WindowWithDialog wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    EXPECT_TRUE(wnd.bDialogMade);
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    EXPECT_EQ(&wnd.dialog, CWnd::FromHandlePermanent(wnd.dialog.m_hWnd));
    EXPECT_EQ(1, wnd.dialog.initDialogCalls);
    EXPECT_EQ(wnd.m_hWnd, KvGetWindow(wnd.dialog.m_hWnd, GW_OWNER));
}

namespace {

const char kChildClass[] = "KvTestMdiChild";

// The smallest MDI child: its class's procedure is the system's MDI child procedure, which
// stands behind the object once it is attached.
class MdiChild : public CWnd {
public:
    int createCalls = 0;
    LPARAM creationParam = 0;  // what the program put in its creation block
    int postNcDestroyCalls = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        ++createCalls;
        // An MDI child's creation parameter is a copy of the creation block.
        const MDICREATESTRUCTA* mcs = static_cast<const MDICREATESTRUCTA*>(lpcs->lpCreateParams);
        creationParam = mcs ? mcs->lParam : 0;
        return CWnd::OnCreate(lpcs);
    }
    void PostNcDestroy() override { ++postNcDestroyCalls; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MdiChild, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

}  // namespace

TEST(AttachNextWindow, AnMdiChildAttachesToItsObject) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefMDIChildProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kChildClass;
    ASSERT_TRUE(AfxRegisterClass(&wc));

    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0));
    CLIENTCREATESTRUCT ccs = {nullptr, 0xFF00};
    const UINT kClientId = 0xE900;
    HWND hClient = ::CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 150,
                                     frame.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kClientId)),
                                     AfxGetInstanceHandle(), &ccs);
    ASSERT_NE(nullptr, hClient);

    MdiChild child;
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = kChildClass;
    mcs.szTitle = "child";
    mcs.hOwner = AfxGetInstanceHandle();
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.lParam = 4242;
    HWND hChild;
    {
        KvAttachNextWindow attach(&child);
        hChild = reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        EXPECT_TRUE(attach.Attached());
    }
    ASSERT_NE(nullptr, hChild);
    EXPECT_EQ(hChild, child.m_hWnd);
    EXPECT_EQ(&child, CWnd::FromHandlePermanent(hChild));
    EXPECT_EQ(1, child.createCalls);
    EXPECT_EQ(4242, child.creationParam);
    EXPECT_EQ(hClient, KvGetParent(hChild));
    EXPECT_EQ(hChild, reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0)));

    ::SendMessageA(hClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hChild), 0);
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_EQ(nullptr, child.m_hWnd);
    EXPECT_EQ(1, child.postNcDestroyCalls);
}
