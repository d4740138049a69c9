// Buttons onto which files are dropped: a drop on a drop button goes to its table and reaches
// the parent as WM_COMMAND (id, 0x73FF); the two-state button toggles only on a click that
// ends inside it; its caption is placed by its width, and an empty caption draws.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classes/win32/gui/lists/gui_drop_button.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"
#include "list_test_rows.h"
#include "list_test_support.h"

using kv_test::List_Host;

namespace {

// A table that takes file drops and counts them.
class Counting_Table : public kv_test::Test_Row_Table {
public:
    int drops = 0;
    // The BOOL result carries a drop effect, not a plain yes or no: DROPEFFECT_COPY when the data
    // holds a file list, otherwise 0, which equals DROPEFFECT_NONE.
    BOOL CanAcceptDrop(COleDataObject* data, DWORD) override { return data->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : 0; }
    int DoDrop(COleDataObject*, DWORD, DWORD, DWORD, POINT) override {
        ++drops;
        return DROPEFFECT_COPY;
    }
};

// Drags one file over the button's drop target and drops it there; the effect of the drop.
DWORD DropFileOn(Gui_Button& button) {
    Utl_Ole_Data_Source source;
    source.addFile("C:\\one.txt");
    source.render();
    IDropTarget* target = button.getDropTarget().GetDropTarget();
    CRect rect;
    button.GetWindowRect(&rect);
    // OLE drop targets take screen coordinates, which GetWindowRect delivers; the centre keeps the
    // point well inside the button.
    const POINTL at = {rect.CenterPoint().x, rect.CenterPoint().y};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(source.GetDataSource().GetDataObject(FALSE), MK_LBUTTON, at, &effect);
    // DragEnter has overwritten effect with the target's answer. A refused drag ends with
    // DragLeave instead of Drop, as OLE itself would end it, so the target is not left in the
    // middle of a drag.
    if (effect == DROPEFFECT_NONE) {
        target->DragLeave();
        return DROPEFFECT_NONE;
    }
    // The effect is both input and output: after DragEnter it holds just the answer, such as
    // DROPEFFECT_COPY, so the effects the source allows are set again before the drop.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(source.GetDataSource().GetDataObject(FALSE), 0, at, &effect);
    return effect;
}

}  // namespace

TEST(DropButton, AFileDroppedOnItGoesToItsTableAndTheParentHearsOfIt) {
    List_Host host;
    Gui_Drop_Button button;
    ASSERT_TRUE(button.CreateEx(WS_EX_ACCEPTFILES, "&Deliver Now", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &host, 15242));
    // The creation style names no button type, so BS_OWNERDRAW must come from the class; the mask
    // leaves out the other style bits.
    EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), button.GetStyle() & BS_TYPEMASK) << "always owner-drawn";

    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), DropFileOn(button)) << "no table: refused";
    // Pending messages are handled first, since a notification still in the queue would otherwise
    // go unseen and the check would pass for nothing.
    kv_test::PumpPending();
    EXPECT_TRUE(host.posted.empty());

    Counting_Table table;
    // setTable hands back the table set before, which is null on the first call.
    EXPECT_EQ(nullptr, button.setTable(&table));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), DropFileOn(button));
    kv_test::PumpPending();
    EXPECT_EQ(1, table.drops);
    ASSERT_EQ(1u, host.posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_COMMAND), host.posted[0].message);
    // WM_COMMAND packs the control id in the low word and the notification code in the high one:
    // 15242 is 0x3B8A, so wParam is 0x73FF3B8A.
    EXPECT_EQ(static_cast<WPARAM>(15242 | (0x73FF << 16)), host.posted[0].wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(button.m_hWnd), host.posted[0].lParam);
}

TEST(DropButton, APlainButtonRefusesDrops) {
    List_Host host;
    Gui_Button button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 40), &host, 575));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), DropFileOn(button));
}

TEST(StateButton, AClickTogglesItOnlyWhenItEndsInside) {
    List_Host host;
    Gui_State_Button button;
    ASSERT_TRUE(button.CreateEx(WS_EX_ACCEPTFILES, "&Queue for Pickup", WS_CHILD | WS_VISIBLE, CRect(10, 50, 110, 80), &host, 15263));
    // The cases share one button and build on each other, so their order matters: the state goes
    // from released to pressed, stays pressed after the click that ends outside, then returns to
    // released.
    struct Case {
        const char* name;
        POINT release;
        bool pressedAfter;
        bool notified;
    } cases[] = {
        {"released inside", {50, 15}, true, true},
        {"dragged out and released outside", {300, 15}, true, false},
        {"released inside again", {5, 5}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.posted.clear();
        const bool before = button.isPressed();
        // Mouse positions are client coordinates: (50, 15) is the middle of the 100 by 30 button,
        // while x = 300 lies beyond its right edge.
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 15));
        EXPECT_NE(before, button.isPressed()) << "pressing inside shows the other state at once";
        // The move comes before the release, as in a real drag. In the second case the press shows
        // released, and leaving the button must bring pressed back without a notification.
        button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.release.x, c.release.y));
        button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.release.x, c.release.y));
        kv_test::PumpPending();
        EXPECT_EQ(c.pressedAfter, button.isPressed());
        ASSERT_EQ(c.notified ? 1u : 0u, host.posted.size());
        if (c.notified) {
            EXPECT_EQ(static_cast<WPARAM>(MAKEWPARAM(15263, BN_CLICKED)), host.posted[0].wParam);
        }
    }
}

TEST(StateButtonDraw, TheCaptionIsPlacedByTheButtonsAndItsOwnWidth) {
    // Centring a 40 by 12 text in 100 by 30 would give (30, 9); the expected origin (35, 8) lies 5
    // further right and 1 higher. Pressed adds 2 both ways, giving (37, 10). With no characters
    // the extra 5 is gone: 100 / 2 = 50 and 30 / 2 - 1 = 14.
    struct Case {
        const char* name;
        CSize button;
        CSize text;
        int characters;
        bool pressed;
        CPoint origin;
    } cases[] = {
        {"released", {100, 30}, {40, 12}, 4, false, {35, 8}},
        {"pressed: two further", {100, 30}, {40, 12}, 4, true, {37, 10}},
        {"empty caption: centred", {100, 30}, {0, 0}, 0, false, {50, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.origin, Gui_Button_State_Draw::captionOrigin(c.button, c.text, c.characters, c.pressed));
    }
}

TEST(StateButtonDraw, AButtonWithAnEmptyCaptionDrawsItsFrame) {
    List_Host host;
    Gui_State_Button button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 50, 110, 80), &host, 15263));
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // A new memory DC holds a single monochrome pixel, so a bitmap compatible with the screen is
    // needed for colours to be read back.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 100, 30);
    ::ReleaseDC(nullptr, screen);
    // The old bitmap is kept to be selected back at the end, because a bitmap still selected into
    // a DC cannot be deleted.
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    // The black ground makes a drawer that paints nothing show up as a black pixel.
    RECT all = {0, 0, 100, 30};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    // The drawer is called directly with a hand-made request, so no paint message is needed; the
    // zeroed itemState means neither selected, focused nor disabled.
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = button.m_hWnd;
    item.hDC = memory;
    item.rcItem = all;
    ASSERT_NE(nullptr, button.getDrawer());
    (*button.getDrawer())(&button, &item);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), ::GetPixel(memory, 50, 15)) << "the push-button face was drawn";
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
}
