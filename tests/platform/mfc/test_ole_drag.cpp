// OLE drag and drop on Wine's ole32: drop targets registered on windows, driven through
// their interface and by a real drag from a data source, drop sources' decisions, and
// failures inside the COM methods reported once.
#include <gtest/gtest.h>

#include <afxole.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/message_box_recorder.h"
#include "window_test_util.h"

namespace {

// The size counts the terminating zero, so the copy can be read back as a C string. The block is
// movable and has to be locked for its address; the caller gets the handle and owns it.
HGLOBAL GlobalText(const char* text) {
    const size_t size = std::strlen(text) + 1;
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(hGlobal), text, size);
    ::GlobalUnlock(hGlobal);
    return hGlobal;
}

std::string TextOf(COleDataObject* data) {
    HGLOBAL hGlobal = data ? data->GetGlobalData(CF_TEXT) : nullptr;
    if (!hGlobal) return "<none>";
    const std::string text(static_cast<const char*>(::GlobalLock(hGlobal)));
    ::GlobalUnlock(hGlobal);
    ::GlobalFree(hGlobal);
    return text;
}

// A target that writes down every call, answers the effect it is told to and fails when
// told to.
class JournalTarget : public COleDropTarget {
public:
    // Entries are the call's name, a space and the dragged text, as in "enter dragged"; "leave"
    // stands alone because no data comes with it.
    std::vector<std::string> calls;
    DROPEFFECT answer = DROPEFFECT_COPY;
    bool handleDropEx = false;
    bool failInDragOver = false;
    CPoint lastPoint;
    DWORD lastKeys = 0;
    DROPEFFECT dropped = 0, dropList = 0;

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint point) override {
        Note("enter", data, keys, point);
        return answer;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint point) override {
        // Throwing before Note means a failing call leaves no entry in the journal.
        if (failInDragOver) AfxThrowNotSupportedException();
        Note("over", data, keys, point);
        return answer;
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
        Note("drop", data, 0, point);
        // Kept apart from the journal so a test can compare the effect handed to OnDrop with the
        // one the caller gets back.
        dropped = effect;
        return TRUE;
    }
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* data, DROPEFFECT effect, DROPEFFECT list, CPoint point) override {
        // Leaving the decision to the base class lets the drop go on to OnDrop, which then writes
        // the "drop" entry.
        if (!handleDropEx) return COleDropTarget::OnDropEx(pWnd, data, effect, list, point);
        Note("dropex", data, 0, point);
        dropList = list;
        // Link differs from the default answer, copy, so the result tells which method decided the
        // drop.
        return DROPEFFECT_LINK;
    }

private:
    // Drops pass 0 for the keys because OnDrop and OnDropEx receive none, so after a drop lastKeys
    // is 0 and no longer shows the keys of the last move.
    void Note(const char* what, COleDataObject* data, DWORD keys, CPoint point) {
        calls.push_back(std::string(what) + " " + TextOf(data));
        lastPoint = point;
        lastKeys = keys;
    }
};

class OleDrag : public ::testing::Test {
protected:
    // OLE has to be up before a target can register. The boxes recorded so far are taken and
    // dropped here, so a test that counts them sees its own. The popup has no border: its client
    // area starts at screen point (100, 100), and the tests' client points are the screen points
    // less 100.
    void SetUp() override {
        ASSERT_TRUE(AfxOleInit());
        kv_test::TakeRecordedBoxes();
        // Topmost: above any window another test program shows at that place.
        ASSERT_TRUE(window.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "drop here", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150,
                                    nullptr, nullptr));
        // The data source takes over the handle, so nothing here frees it.
        source.CacheGlobalData(CF_TEXT, GlobalText("dragged"));
    }
    // The registration is revoked while the window and OLE still exist. It also runs after tests
    // that did not register the target.
    void TearDown() override {
        target.Revoke();
        window.DestroyWindow();
        AfxOleTerm();
    }

    CWnd window;
    JournalTarget target;
    COleDataSource source;
};

}  // namespace

TEST_F(OleDrag, RegistrationNeedsOleAndOneWindowPerTarget) {
    ASSERT_TRUE(target.Register(&window));
    EXPECT_EQ(window.GetSafeHwnd(), target.GetRegisteredWindow());
    EXPECT_FALSE(target.Register(&window)) << "registered already";
    JournalTarget second;
    EXPECT_FALSE(second.Register(&window)) << "the window has a target";
    // The refused registration left second unattached, so it can register the same window once the
    // first target lets go.
    target.Revoke();
    EXPECT_TRUE(second.Register(&window));
    second.Revoke();

    // Starts as TRUE so that the check fails if the thread does not store its result.
    BOOL registeredWithoutOle = TRUE;
    // OLE is initialised per thread, and the fixture did so on the test's thread. The new thread
    // makes its own window, since a window belongs to the thread that created it, and is joined
    // before the captured result is read.
    std::thread([&] {
        CWnd own;
        own.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        JournalTarget unready;
        registeredWithoutOle = unready.Register(&own);
        own.DestroyWindow();
    }).join();
    EXPECT_FALSE(registeredWithoutOle) << "no OLE on that thread";
}

TEST_F(OleDrag, TheInterfaceReachesTheTargetWithClientPointsAndAllowedEffects) {
    ASSERT_TRUE(target.Register(&window));
    IDropTarget* drop = target.GetDropTarget();
    IDataObject* data = source.GetDataObject(FALSE);
    // The effect goes in as what the source allows and comes out as what the target chose, so it
    // is filled again before each further call.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, drop->DragEnter(data, MK_LBUTTON | MK_CONTROL, POINTL{130, 140}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    // Screen point (130, 140) less the window's corner (100, 100) gives (30, 40).
    EXPECT_EQ(CPoint(30, 40), target.lastPoint);
    EXPECT_EQ(static_cast<DWORD>(MK_LBUTTON | MK_CONTROL), target.lastKeys);

    target.answer = DROPEFFECT_LINK;
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, drop->DragOver(MK_LBUTTON, POINTL{101, 102}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect) << "the source does not allow linking";

    // The answer changes between DragOver and Drop. Drop calls OnDragOver again and so gets move,
    // not the link refused before; that is the second "over" in the expected journal.
    target.answer = DROPEFFECT_MOVE;
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(S_OK, drop->Drop(data, 0, POINTL{150, 160}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), target.dropped);
    const std::vector<std::string> expected = {"enter dragged", "over dragged", "over dragged", "drop dragged"};
    EXPECT_EQ(expected, target.calls) << "a drop asks for the effect of the keys at that moment first";
}

TEST_F(OleDrag, DropExDecidesWhenItHandlesTheDrop) {
    ASSERT_TRUE(target.Register(&window));
    target.handleDropEx = true;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    ASSERT_EQ(S_OK, target.GetDropTarget()->Drop(source.GetDataObject(FALSE), 0, POINTL{110, 110}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_LINK), effect);
    // OnDropEx gets the whole set the source allows in its list, not one chosen effect.
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_LINK), target.dropList);
    // Just the last entry is compared, because an "over" entry may come before it.
    EXPECT_EQ("dropex dragged", target.calls.back());
}

TEST_F(OleDrag, AFailureInsideAMethodIsReportedOnceAndAnswered) {
    ASSERT_TRUE(target.Register(&window));
    IDropTarget* drop = target.GetDropTarget();
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(S_OK, drop->DragEnter(source.GetDataObject(FALSE), 0, POINTL{110, 110}, &effect));
    // The exception starts after a successful DragEnter. It must not cross the COM boundary: the
    // caller sees E_UNEXPECTED and the user one message box, and DragLeave still works afterwards.
    target.failInDragOver = true;
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(E_UNEXPECTED, drop->DragOver(0, POINTL{110, 110}, &effect));
    EXPECT_EQ(1u, kv_test::TakeRecordedBoxes().size());
    EXPECT_EQ(S_OK, drop->DragLeave());
}

// The extra reference keeps the interface object usable after shortLived is destroyed at the end
// of the block. Its calls still answer S_OK but offer no effect, and the last Release balances the
// AddRef.
TEST_F(OleDrag, AnInterfaceKeptPastItsTargetDoesNothing) {
    IDropTarget* kept = nullptr;
    {
        JournalTarget shortLived;
        kept = shortLived.GetDropTarget();
        kept->AddRef();
    }
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(S_OK, kept->DragEnter(source.GetDataObject(FALSE), 0, POINTL{0, 0}, &effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    EXPECT_EQ(S_OK, kept->DragLeave());
    kept->Release();
}

namespace {

// Lets the drag run a few rounds over the target, then drops (the mouse buttons of a test
// run are all up, which would drop at once).
class CountingSource : public COleDropSource {
public:
    int rounds = 0;
    int dropAfter = 4;
    // Escape is tested before the count. With dropAfter at 4 the first three rounds return S_OK
    // and the fourth returns the drop.
    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD) override {
        if (bEscapePressed) return DRAGDROP_S_CANCEL;
        return ++rounds >= dropAfter ? DRAGDROP_S_DROP : S_OK;
    }
};

}  // namespace

// A real drag through Wine's DoDragDrop: the cursor is placed over the registered window and
// the tracker's own timer drives the rounds; no synthetic mouse input is needed.
TEST_F(OleDrag, ARealDragFromADataSourceDropsOnTheWindowUnderTheCursor) {
    ASSERT_TRUE(target.Register(&window));
    target.answer = DROPEFFECT_MOVE;
    // Screen point (160, 170) lies inside the window and becomes client point (60, 70), checked
    // below.
    ASSERT_TRUE(::SetCursorPos(160, 170));
    CountingSource dropSource;
    const DROPEFFECT done = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, &dropSource);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), done);
    ASSERT_FALSE(target.calls.empty());
    // The first and last entries are checked and not the whole journal, since the number of "over"
    // calls between them depends on timing.
    EXPECT_EQ("enter dragged", target.calls.front());
    EXPECT_EQ("drop dragged", target.calls.back());
    EXPECT_EQ(CPoint(60, 70), target.lastPoint);

    target.calls.clear();
    target.answer = DROPEFFECT_NONE;
    // A new source is needed because rounds keeps counting: the first one has already reached its
    // limit and would drop at once.
    CountingSource refused;
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), source.DoDragDrop(DROPEFFECT_COPY, nullptr, &refused));
    ASSERT_FALSE(target.calls.empty());
    EXPECT_EQ("leave", target.calls.back()) << "a target that refuses sees the drag leave";
}

TEST(OleDropSource, DecidesByTheButtonThatBeganTheDrag) {
    // The using declarations make the two protected button masks public, so the test can read
    // them.
    struct Source : COleDropSource {
        using COleDropSource::m_dwButtonCancel;
        using COleDropSource::m_dwButtonDrop;
    } source;
    ASSERT_TRUE(source.OnBeginDrag(nullptr)) << "no start rectangle: the drag begins at once";
    struct Case {
        const char* what;
        BOOL escape;
        DWORD keys;
        SCODE expected;
    } cases[] = {
        {"button held", FALSE, MK_LBUTTON, S_OK},
        {"button up", FALSE, 0, DRAGDROP_S_DROP},
        {"modifier only", FALSE, MK_CONTROL, DRAGDROP_S_DROP},
        {"escape", TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {"other button as well", FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
    };
    EXPECT_EQ(static_cast<DWORD>(MK_LBUTTON), source.m_dwButtonDrop) << "no button down: the left one";
    // Escape or the cancel button ends the drag even while the drop button is held. Otherwise a
    // state without the drop button means drop: MK_CONTROL alone lacks MK_LBUTTON, so it counts as
    // released.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, source.GetDropSource()->QueryContinueDrag(c.escape, c.keys));
    }
    EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source.GetDropSource()->GiveFeedback(DROPEFFECT_COPY));
}

TEST(OleDropSource, WaitsForTheMouseToLeaveTheStartRectangle) {
    // The window sits at (0, 0) without a border, so screen and client coordinates are the same
    // numbers here.
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                nullptr));
    struct Source : COleDropSource {
        void SetStart(const CRect& rect) { m_rectStartDrag = rect; }
    } source;
    source.SetStart(CRect(0, 0, 50, 50));
    ASSERT_TRUE(::SetCursorPos(200, 200));
    // The message is posted beforehand because OnBeginDrag runs its own message loop and does not
    // return until a message decides; with an empty queue the test would hang.
    window.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 200));
    EXPECT_TRUE(source.OnBeginDrag(&window)) << "moved out: the drag begins";
    EXPECT_EQ(nullptr, ::GetCapture());

    ASSERT_TRUE(::SetCursorPos(10, 10));
    window.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    // The move to (10, 10) stays inside the 50 by 50 rectangle and decides nothing; the button
    // release ends the wait.
    window.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(source.OnBeginDrag(&window)) << "released inside: no drag";
    window.DestroyWindow();
}
