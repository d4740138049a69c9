// The record filters over tables in memory (the unique-name skip filter, case ignored; the
// send-entry state mask), and the send button's drawer on a real button and memory DC.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "classes/records/frmcont.h"
#include "classes/records/frmskit.h"
#include "classes/records/frmstore.h"
#include "classes/base/gfccast.h"
#include "filters/aps_send_entry_skip_object.h"
#include "filters/aps_send_image_draw.h"
#include "filters/aps_unique_id_skip_filter.h"
#include "settings/aps_connect_settings.h"

namespace {

// A phonebook entry as the filter sees it: a name and connection settings.
class Test_Entry : public Gfc_Contained {
public:
    // Clone(false) needs this constructor to make a blank entry.
    Test_Entry() = default;
    Test_Entry(const char* name, const char* uniqueName) : name(name) { settings.setUniqueName(uniqueName); }
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os; }
    // The order is by name alone and depends on case, since strcmp compares bytes; the unique name
    // in settings takes no part.
    int Compare(const Gfc_Contained& other) const override {
        return std::strcmp(name, Gfc_Reference_Cast<const Test_Entry>(other).name);
    }
    // The caller gets a new heap object: a full copy for true, a default-built entry for false.
    Gfc_Contained* Clone(bool copy) const override { return copy ? new Test_Entry(*this) : new Test_Entry; }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const Test_Entry>(other); }
    const Aps_Connect_Settings& getConnectSettings() const { return settings; }

    CString name;
    Aps_Connect_Settings settings;
};

// A queued send entry as the filter sees it: a file and a state.
class Test_Send_Entry : public Gfc_Contained {
public:
    Test_Send_Entry() = default;
    Test_Send_Entry(const char* file, int state) : file(file), state(state) {}
    std::istream& Read(std::istream& is) override { return is; }
    std::ostream& Write(std::ostream& os) const override { return os; }
    int Compare(const Gfc_Contained& other) const override {
        return std::strcmp(file, Gfc_Reference_Cast<const Test_Send_Entry>(other).file);
    }
    Gfc_Contained* Clone(bool copy) const override { return copy ? new Test_Send_Entry(*this) : new Test_Send_Entry; }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const Test_Send_Entry>(other); }
    int getState() const { return state; }

    CString file;
    int state = 1;
};

// The walk goes through the same skip iterator for either table type. The pointer to member picks
// the text that stands for a record, so a failed comparison prints names or files instead of
// objects.
template <class T, class Filter>
std::vector<std::string> Selected(Frm_Container<T>& table, Filter& filter, CString T::*field) {
    std::vector<std::string> names;
    Frm_Skip_Iterator<T> it(&table, &filter);
    for (it.First(); !it.IsDone(); it.Next()) names.push_back(static_cast<LPCSTR>(it.Current()->*field));
    return names;
}

}  // namespace

TEST(RecordFilters, UniqueNameFilterIgnoresCase) {
    Frm_Container<Test_Entry> phonebook(Frm_Storage_Memory);
    for (const auto& entry : {Test_Entry("Ann", "ann@example.org"), Test_Entry("Bob", "bob@example.org"),
                              Test_Entry("Old Ann", "ANN@example.ORG"), Test_Entry("Nobody", "")}) {
        // Elements of an initializer list are const, so each is copied into a local whose address
        // can go to Insert as a non-const pointer. The local lives for one turn of the loop only.
        Test_Entry copy(entry);
        phonebook.Insert(&copy);
    }
    // The filter's name is in capitals while one stored name is lower case and the other mixed, so
    // a match on both shows that neither side's case counts.
    Aps_Unique_Id_Skip_Filter<Test_Entry> capitals("ANN@EXAMPLE.ORG");
    EXPECT_EQ((std::vector<std::string>{"Ann", "Old Ann"}), Selected(phonebook, capitals, &Test_Entry::name));
    Aps_Unique_Id_Skip_Filter<Test_Entry> bob("Bob@Example.Org");
    EXPECT_EQ((std::vector<std::string>{"Bob"}), Selected(phonebook, bob, &Test_Entry::name));
    Aps_Unique_Id_Skip_Filter<Test_Entry> nobody("carol@example.org");
    EXPECT_TRUE(Selected(phonebook, nobody, &Test_Entry::name).empty());
}

TEST(RecordFilters, SendEntryMaskSelectsTheStatesItNames) {
    Frm_Container<Test_Send_Entry> queue(Frm_Storage_Memory);
    // States 1, 2, 4 and 8 are one bit each; 3 has two bits set and 0 has none, which a mask must
    // not select.
    for (const auto& entry : {Test_Send_Entry("a", 1), Test_Send_Entry("b", 2), Test_Send_Entry("c", 4),
                              Test_Send_Entry("d", 8), Test_Send_Entry("e", 3), Test_Send_Entry("f", 1),
                              Test_Send_Entry("g", 0)}) {
        Test_Send_Entry copy(entry);
        queue.Insert(&copy);
    }
    // The files are listed in the order they were inserted. Mask 5 takes a (1), c (4) and f (1),
    // but not e: 3 & 5 is 1, so a plain AND with the state would wrongly let e in.
    const struct {
        int mask;
        std::vector<std::string> files;
    } rows[] = {
        {1, {"a", "f"}},
        {1 + 4, {"a", "c", "f"}},
        {2, {"b"}},
        {3, {"a", "b", "f"}},  // state 3 is no bit's state
        {15, {"a", "b", "c", "d", "f"}},
        {0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mask);
        Aps_Send_Entry_Skip_Object<Test_Send_Entry> filter(row.mask);
        EXPECT_EQ(row.files, Selected(queue, filter, &Test_Send_Entry::file));
    }
}

TEST(SendImageDraw, TheIconGoesToTheMiddleHalvedTowardZero) {
    // Every item starts at 0, 0, so right and bottom are its width and height. For 96 by 40 the
    // origin is (96 - 32) / 2 = 32 and (40 - 32) / 2 = 4. For a height of 11, -21 / 2 gives -10,
    // where an arithmetic shift would give -11.
    const struct {
        RECT item;
        LONG x, y;
    } rows[] = {
        {{0, 0, 96, 40}, 32, 4},
        {{0, 0, 33, 33}, 0, 0},
        {{0, 0, 10, 11}, -11, -10},  // narrower than the icon: -22 / 2 and -21 / 2 toward zero
        {{0, 0, 0, 0}, -16, -16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.item.right << " x " << row.item.bottom);
        const POINT origin = Aps_SendImageOrigin(row.item);
        EXPECT_EQ(row.x, origin.x);
        EXPECT_EQ(row.y, origin.y);
    }
}

namespace {

// A red 32 x 32 icon.
HICON RedIcon() {
    // A 32-bit pixel holds red in bits 16 to 23, so this value is red, while RGB(255, 0, 0) keeps
    // red in the lowest byte. The two must not be swapped.
    std::vector<DWORD> pixels(32 * 32, 0x00FF0000);
    HBITMAP colour = ::CreateBitmap(32, 32, 1, 32, pixels.data());
    // One bit per pixel makes 128 bytes. A zero bit means opaque, so the whole square is painted
    // in the colour bitmap's red.
    std::vector<BYTE> maskBits(32 * 32 / 8, 0);
    HBITMAP mask = ::CreateBitmap(32, 32, 1, 1, maskBits.data());
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    // The icon gets its own copies of both bitmaps, so they can be deleted at once. The caller
    // owns the icon and must call DestroyIcon.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    return icon;
}

}  // namespace

TEST(SendImageDraw, DrawsTheButtonsIconOnlyForTheWholeItem) {
    // The button keeps an icon only with BS_ICON (Wine refuses BM_SETIMAGE otherwise).
    HWND button = ::CreateWindowA("BUTTON", "", WS_POPUP | BS_OWNERDRAW | BS_ICON, 0, 0, 64, 64, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, button);
    HICON icon = RedIcon();
    ASSERT_NE(nullptr, icon);
    ::SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    ASSERT_EQ(reinterpret_cast<LRESULT>(icon), ::SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0));

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC, because a new memory DC holds a monochrome bitmap and
    // one compatible with it could not show red.
    HBITMAP surface = ::CreateCompatibleBitmap(screen, 64, 64);
    ::ReleaseDC(nullptr, screen);
    // The first bitmap is kept so that it can be selected back at the end; a bitmap still selected
    // into a DC cannot be deleted.
    HGDIOBJ old = ::SelectObject(dc, surface);
    const RECT all = {0, 0, 64, 64};
    auto clear = [&] { ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))); };

    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = button;
    item.hDC = dc;
    // The item is less high than the surface, which leaves white rows below it. The origin is (64
    // - 32) / 2 = 16 and (48 - 32) / 2 = 8.
    item.rcItem = {0, 0, 64, 48};
    for (UINT action : {static_cast<UINT>(ODA_FOCUS), static_cast<UINT>(ODA_SELECT)}) {
        SCOPED_TRACE(action);
        clear();
        item.itemAction = action;
        EXPECT_FALSE(Aps_DrawSendImage(button, item));
        // This point is the middle of the item, so it would turn red if the icon were drawn for a
        // focus or select action.
        EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc, 32, 24));
    }
    clear();
    item.itemAction = ODA_DRAWENTIRE;
    EXPECT_TRUE(Aps_DrawSendImage(button, item));
    // The icon covers x 16..47 and y 8..39.
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(dc, 16, 8));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(dc, 47, 39));
    // One pixel left of the icon and one row below it must stay white, which catches an icon that
    // is shifted or stretched.
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc, 15, 8));
    EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc, 16, 40));

    // The same through the drawer a button calls, with the button object and the description.
    struct Button {
        HWND hwnd;
        HWND GetSafeHwnd() const { return hwnd; }
    } owner{button};
    Aps_Send_Image_Draw<Button> drawer;
    // The call goes through the base type, so the drawer's override is what runs. The surface is
    // cleared first, so red at 30, 20 can only come from this call.
    Gfc_Binary_Function<Button, DRAWITEMSTRUCT>& asDrawer = drawer;
    clear();
    asDrawer(&owner, &item);
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(dc, 30, 20));

    ::SelectObject(dc, old);
    ::DeleteObject(surface);
    ::DeleteDC(dc);
    ::DestroyWindow(button);
    ::DestroyIcon(icon);
}
