// The drop-target base and the drop source of the system's windows: the button of a drag
// remembered until its drop, failures on leaving ended there, real drags of files through
// Wine's DoDragDrop into a folder, and the drag image shown only over the source window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/fil_test_folder.h"
#include "classes/base/exc_base.h"
#include "classes/win32/gui/dragdrop/bse_drop_target.h"
#include "classes/win32/gui/dragdrop/bse_ole_drop_source.h"
#include "classes/win32/gui/dragdrop/utl_file_drop.h"
#include "classes/win32/gui/dragdrop/utl_file_drop_ids.h"
#include "drop_test_support.h"
#include "support/message_box_recorder.h"

#include <afxcmn.h>

using kv_test::DroppedData;
using kv_test::MenuAnswer;

namespace {

// A target that drops files into a folder as the system's lists do, writing down the key
// states it was handed.
class FolderTarget : public Bse_Drop_Target {
public:
    explicit FolderTarget(const CString& folder) : m_folder(folder) {}

    std::vector<DWORD> keysSeen;
    DWORD dropKeys = 0;
    int files = 0;
    bool failOnLeave = false;

    DROPEFFECT dragEnter(CWnd*, Utl_Ole_Data_Object& data, DWORD keyState, CPoint) override {
        keysSeen.push_back(keyState);
        files = data.GetFileCount();
        return Utl_File_Drop().GetDropEffect(data, keyState, m_folder);
    }
    DROPEFFECT dragOver(CWnd*, Utl_Ole_Data_Object& data, DWORD keyState, CPoint) override {
        keysSeen.push_back(keyState);
        return Utl_File_Drop().GetDropEffect(data, keyState, m_folder);
    }
    DROPEFFECT drop(CWnd*, Utl_Ole_Data_Object& data, DWORD keyState, DROPEFFECT effect, DROPEFFECT allowed,
                    CPoint) override {
        dropKeys = keyState;
        return Utl_File_Drop().Drop(data, keyState, effect, allowed, m_folder);
    }
    void dragLeave(CWnd*) override {
        if (failOnLeave) EXC_THROW(new Exc_Exception);
    }

private:
    CString m_folder;
};

// Files "from\one.txt" and "from\two.txt", an empty folder "to", and a visible window at
// 100,100-300,250 on which the target is registered.
class DropTarget : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxOleInit());
        kv_test::TakeRecordedBoxes();
        folder.MakeFolder("from");
        folder.MakeFolder("to");
        folder.WriteFile("from\\one.txt", "1");
        folder.WriteFile("from\\two.txt", "2");
        // Topmost: above any window another test program shows at that place.
        ASSERT_TRUE(window.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "files", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150,
                                    nullptr, nullptr));
        ASSERT_TRUE(target.Register(&window));
    }
    void TearDown() override {
        target.Revoke();
        window.DestroyWindow();
        AfxOleTerm();
    }

    kv_test::TestFolder folder;
    CWnd window;
    FolderTarget target{folder / "to"};
};

}  // namespace

TEST_F(DropTarget, TheDropKnowsTheButtonOfTheDrag) {
    struct Step {
        const char* call;
        DWORD keys;
        DWORD remembered;
    } steps[] = {
        {"enter", MK_RBUTTON, MK_RBUTTON},
        {"over", MK_RBUTTON | MK_SHIFT, MK_RBUTTON | MK_SHIFT},
        {"over", MK_RBUTTON, MK_RBUTTON},
        {"over, button up", MK_CONTROL, MK_RBUTTON | MK_CONTROL},
        {"over, modifier gone", 0, MK_RBUTTON},
    };
    DroppedData data({folder / "from\\one.txt"});
    IDropTarget* drop = target.GetDropTarget();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.call);
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        if (std::string(step.call) == "enter")
            drop->DragEnter(data.Source().GetDataSource().GetDataObject(FALSE), step.keys, POINTL{150, 150}, &effect);
        else
            drop->DragOver(step.keys, POINTL{150, 150}, &effect);
        EXPECT_EQ(step.remembered, target.GetKeyState());
    }
    MenuAnswer user(ID_DROP_CANCEL);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, drop->Drop(data.Source().GetDataSource().GetDataObject(FALSE), 0, POINTL{150, 150}, &effect));
    EXPECT_EQ(static_cast<DWORD>(MK_RBUTTON), target.dropKeys) << "the button came up before the drop";
    EXPECT_EQ(1, user.Shown()) << "so the drop asks what to do";
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
}

TEST_F(DropTarget, AFailureOnLeavingEndsThere) {
    DroppedData data({folder / "from\\one.txt"});
    IDropTarget* drop = target.GetDropTarget();
    DWORD effect = DROPEFFECT_COPY;
    drop->DragEnter(data.Source().GetDataSource().GetDataObject(FALSE), 0, POINTL{150, 150}, &effect);
    target.failOnLeave = true;
    EXPECT_EQ(S_OK, drop->DragLeave()) << "no failure reaches the system";
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size()) << "shown once";
}

namespace {

// Keeps the drag going over the target for a few rounds, then drops; while it runs, the
// thread's key state says which mouse button is held.
class ScriptedSource : public COleDropSource {
public:
    explicit ScriptedSource(int virtualKey) : m_virtualKey(virtualKey) { SetKey(true); }
    ~ScriptedSource() override { SetKey(false); }
    SCODE QueryContinueDrag(BOOL, DWORD) override {
        if (++m_rounds < 4) return S_OK;
        SetKey(false);
        return DRAGDROP_S_DROP;
    }

private:
    void SetKey(bool down) {
        if (!m_virtualKey) return;
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[m_virtualKey] = down ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    int m_virtualKey;
    int m_rounds = 0;
};

}  // namespace

// Real drags through Wine's DoDragDrop: the cursor stands over the registered window, the
// tracker's own timer drives the rounds, and the mouse button is set in the thread's key
// state, from which Wine's tracker reads it; no mouse input is needed.
TEST_F(DropTarget, ARealDragMovesTheFilesIntoTheFolder) {
    ASSERT_TRUE(::SetCursorPos(200, 170));
    DroppedData data({folder / "from\\one.txt", folder / "from\\two.txt"});
    ScriptedSource leftButton(VK_LBUTTON);
    const DROPEFFECT done =
        data.Source().doDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, nullptr, &leftButton);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), done) << "within one drive";
    EXPECT_EQ(2, target.files);
    ASSERT_FALSE(target.keysSeen.empty());
    EXPECT_EQ(static_cast<DWORD>(MK_LBUTTON), target.keysSeen.front());
    EXPECT_EQ("", folder.List("from"));
    EXPECT_EQ("one.txt two.txt", folder.List("to"));
}

TEST_F(DropTarget, ARealRightButtonDragAsksAndCopies) {
    ASSERT_TRUE(::SetCursorPos(200, 170));
    DroppedData data({folder / "from\\one.txt"});
    MenuAnswer user(ID_DROP_COPY_HERE);
    ScriptedSource rightButton(VK_RBUTTON);
    const DROPEFFECT done = data.Source().doDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, &rightButton);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), done);
    EXPECT_EQ(1, user.Shown());
    const std::vector<UINT> items = {ID_DROP_MOVE_HERE, ID_DROP_COPY_HERE, 0, ID_DROP_CANCEL};
    EXPECT_EQ(items, user.Items()) << "no shortcuts: the source does not allow linking";
    EXPECT_EQ(static_cast<DWORD>(MK_RBUTTON), target.dropKeys & MK_RBUTTON);
    EXPECT_EQ("one.txt two.txt", folder.List("from"));
    EXPECT_EQ("one.txt", folder.List("to"));
}

TEST(SystemDropSource, ShowsTheDragImageOnlyOverTheSourceWindow) {
    CImageList image;
    ASSERT_TRUE(image.Create(16, 16, ILC_COLOR24, 1, 1));
    CBitmap square;
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    square.CreateCompatibleBitmap(&screen, 16, 16);
    ::ReleaseDC(nullptr, screen.Detach());
    ASSERT_EQ(0, image.Add(&square, RGB(0, 0, 0)));
    ASSERT_TRUE(image.BeginDrag(0, CPoint(0, 0)));
    ASSERT_TRUE(CImageList::DragEnter(nullptr, CPoint(50, 50)));

    Bse_Ole_Drop_Source source(CRect(0, 0, 100, 100), 7);
    EXPECT_EQ(7u, source.GetTag());
    struct Step {
        const char* where;
        POINT cursor;
        bool outside;
    } steps[] = {
        {"inside", {50, 50}, false},
        {"moved inside", {60, 70}, false},
        {"outside", {300, 300}, true},
        {"still outside", {310, 300}, true},
        {"back inside", {20, 20}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        ASSERT_TRUE(::SetCursorPos(step.cursor.x, step.cursor.y));
        EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source.GiveFeedback(DROPEFFECT_COPY));
        EXPECT_EQ(step.outside, source.IsCursorOutside());
    }
    CImageList::DragLeave(nullptr);
    CImageList::EndDrag();
}
