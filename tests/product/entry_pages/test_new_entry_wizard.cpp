// The new-entry wizard, driven through its real pages: for each way of connecting, the pages
// shown in order with the buttons each offers on arrival, and the entry with its connection
// settings as stored in the registry afterwards, and the picture of the first and last pages. The name pages let the user on only with a
// name; the unique-name page works without its "not sure" button.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "entry_pages/aps_entry_pages.h"
#include "icons/aps_entry_icon_container.h"
#include "settings_pages/page_test_support.h"

using namespace kv_test;

namespace {

// One page of a walk through the wizard: what the user does there before clicking Next (or
// Finish on the last page).
struct Visit {
    // The page expected at this point of the walk. Walk records the page it really meets and the
    // test compares the two, so a wrong turn shows up as a difference in the lists.
    UINT page;
    std::function<void(ScriptedWizard&)> act;
};

// One way of connecting: the visits that lead through it and what the stored entry must then hold.
// An empty address or phone is expected to be stored empty; a null server stands for a default
// that the test asks a new settings record for.
struct Wizard_Case {
    const char* name;
    std::vector<Visit> visits;
    // The stored entry and its connection settings.
    const char* entryName;
    int effectiveType;
    const char* uniqueName;
    const char* server;  // null: the record's default
    const char* address;
    const char* phone;
    // The picture of the last page: the way of connecting chosen.
    UINT lastPicture;
};

// The bits of a bitmap as 24-bit rows; empty for none.
std::vector<BYTE> BitsOf(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !::GetObjectA(bitmap, sizeof info, &info)) return {};
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = info.bmWidth;
    format.bmiHeader.biHeight = info.bmHeight;
    format.bmiHeader.biPlanes = 1;
    // Whatever depth the bitmap has, its rows come out as 24-bit colour, so pictures of different
    // formats can be compared byte by byte.
    format.bmiHeader.biBitCount = 24;
    // Rows of a bitmap are padded to 4 bytes: 17 pixels take 51 bytes and are rounded up to 52, 16
    // pixels take 48 and stay so.
    std::vector<BYTE> bits(static_cast<size_t>((info.bmWidth * 3 + 3) / 4 * 4 * info.bmHeight));
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(), &format, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    return bits;
}

// Which of the wizard's bitmap resources the page's picture control shows (0: none of them).
UINT PictureShown(CPropertySheet& sheet) {
    HWND control = Control(sheet, IDC_APS_ENTRY_PICTURE);
    if (!control) return 0;
    // The control keeps its bitmap, so the handle is just read and not deleted here. It differs
    // from the one loaded below even for the same resource, which is why the bits are compared.
    const std::vector<BYTE> shown = BitsOf(reinterpret_cast<HBITMAP>(::SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0)));
    for (UINT id : {IDB_APS_PROGRAM_PICTURE, IDB_APS_WIZARD_INTERNET, IDB_APS_WIZARD_MODEM, IDB_APS_WIZARD_NOT_SURE}) {
        HBITMAP resource = static_cast<HBITMAP>(
            ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
        // A shown picture without bits must not match: two empty results would otherwise count as
        // equal. The bits are taken before the resource is deleted.
        const bool same = !shown.empty() && BitsOf(resource) == shown;
        ::DeleteObject(resource);
        if (same) return id;
    }
    return 0;
}

// The colour bits of an icon; empty for none.
std::vector<BYTE> IconBits(HICON icon) {
    // GetIconInfo makes new bitmaps that belong to the caller, so both are deleted below once the
    // colours are read. The transparency mask is not part of the result.
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info)) return {};
    std::vector<BYTE> bits = BitsOf(info.hbmColor);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return bits;
}

// The bits of an icon of the icon table as the pages draw it.
std::vector<BYTE> TableIconBits(int id) {
    std::vector<BYTE> bits;
    Aps_Entry_Icon_Container table;
    for (Aps_Entry_Icon* icon = table.GetFirst(); icon; icon = table.GetNext()) {
        // An id that the table lacks gives an empty result, which the icon test rules out with an
        // assertion before it relies on the bits.
        if (icon->getId() != id) continue;
        HICON drawn = icon->drawIcon();
        bits = IconBits(drawn);
        ::DestroyIcon(drawn);
        break;
    }
    return bits;
}

// The buttons each page offers when the user arrives with its fields empty.
const std::map<UINT, LPARAM> kArrivalButtons = {
    {IDD_APS_ENTRY_FIRST_CHOICE, PSWIZB_NEXT},
    {IDD_APS_OTHER_UNIQUE_NAME, PSWIZB_BACK},
    {IDD_APS_HOW_TO_CONNECT, PSWIZB_BACK | PSWIZB_NEXT},
    {IDD_APS_INTERNET_OR_INTRANET, PSWIZB_BACK | PSWIZB_NEXT},
    {IDD_APS_USE_SKIFFLINE, PSWIZB_BACK | PSWIZB_NEXT},
    {IDD_APS_CONNECT_VIA_MODEM, PSWIZB_BACK | PSWIZB_NEXT},
    {IDD_APS_ENTRY_NAME_AND_ICON, PSWIZB_BACK | PSWIZB_DISABLEDFINISH},
};

Visit FirstChoice() { return {IDD_APS_ENTRY_FIRST_CHOICE, [](ScriptedWizard&) {}}; }
// The lambda keeps the pointer, not the text, so the name must live until the wizard has run; the
// calls here pass string literals.
Visit UniqueName(const char* name) {
    return {IDD_APS_OTHER_UNIQUE_NAME, [name](ScriptedWizard& w) { EXPECT_TRUE(Type(w, IDC_APS_UNIQUE_NAME, name)); }};
}
Visit HowToConnect(int button) {
    return {IDD_APS_HOW_TO_CONNECT, [button](ScriptedWizard& w) { EXPECT_TRUE(ClickControl(w, button)); }};
}
Visit EntryName(const char* name) {
    return {IDD_APS_ENTRY_NAME_AND_ICON, [name](ScriptedWizard& w) { EXPECT_TRUE(Type(w, IDC_APS_ENTRY_NAME, name)); }};
}

class NewEntryWizard : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDOK);
    }

    // Walks the wizard as the visits say; the pages seen and the buttons each offered on arrival.
    INT_PTR Walk(Aps_Entry_Pages& pages, const std::vector<Visit>& visits, std::vector<UINT>& seen,
                 std::vector<LPARAM>& buttonsOnArrival, std::vector<UINT>* pictures = nullptr) {
        ScriptedWizard wizard(&pages, 0, nullptr, 0);
        WizardButtons buttons;
        // Watching starts before the wizard opens, so that the buttons of the first page are noted
        // too.
        buttons.Watch(wizard);
        for (size_t i = 0; i < visits.size(); ++i) {
            const bool last = i + 1 == visits.size();
            // i and last are copied because the steps run after the loop has ended; the rest is
            // captured by reference and lives until DoModal returns.
            wizard.steps.push_back([&, i, last](ScriptedWizard& w) {
                // The page, its buttons and its picture are noted before the visit acts, because
                // typing a name changes the buttons the page offers.
                seen.push_back(ActiveTemplate(w));
                buttonsOnArrival.push_back(buttons.last);
                // Pages without a picture control add nothing, so pictures can be shorter than
                // seen. A control with an unknown picture adds 0.
                if (pictures && Control(w, IDC_APS_ENTRY_PICTURE)) pictures->push_back(PictureShown(w));
                visits[i].act(w);
                w.Click(last ? ID_WIZFINISH : ID_WIZNEXT);
            });
        }
        return wizard.DoModal();
    }
};

}  // namespace

TEST_F(NewEntryWizard, EachWayOfConnectingShowsItsPagesAndStoresItsSettings) {
    // The pages that follow depend on the choice: a dynamic address goes on to the Skiffline page,
    // a permanent one straight to the name, the modem has a page of its own, and "not sure" goes
    // from the choice to the name. The walks are 6, 5, 5, 6 and 4 pages long.
    const Wizard_Case cases[] = {
        {"directory",
         {FirstChoice(), UniqueName("ann@example.com"), HowToConnect(IDC_APS_WIZARD_INTERNET),
          {IDD_APS_INTERNET_OR_INTRANET,
           [](ScriptedWizard& w) { EXPECT_TRUE(ClickControl(w, IDC_APS_DYNAMIC_ADDRESS)); }},
          {IDD_APS_USE_SKIFFLINE,
           [](ScriptedWizard& w) {
               EXPECT_TRUE(ClickControl(w, IDC_APS_NO_SKIFFLINE));
               EXPECT_TRUE(Type(w, IDC_APS_SERVER, "dir.example.com"));
           }},
          EntryName("Ann")},
         "Ann", Aps_Connect_Settings::DynamicAddress, "ann@example.com", "dir.example.com", "", "",
         IDB_APS_WIZARD_INTERNET},
        {"permanent address",
         {FirstChoice(), UniqueName("bob@example.com"), HowToConnect(IDC_APS_WIZARD_INTERNET),
          {IDD_APS_INTERNET_OR_INTRANET,
           [](ScriptedWizard& w) {
               EXPECT_TRUE(ClickControl(w, IDC_APS_PERMANENT_ADDRESS));
               // The Skiffline page is not among the visits after this one, so no server is typed
               // and the default one is expected.
               EXPECT_TRUE(Type(w, IDC_APS_ADDRESS, "10.0.0.7"));
           }},
          EntryName("Bob")},
         "Bob", Aps_Connect_Settings::PermanentAddress, "bob@example.com", nullptr, "10.0.0.7", "",
         IDB_APS_WIZARD_INTERNET},
        {"modem",
         {FirstChoice(), UniqueName("cy@example.com"), HowToConnect(IDC_APS_WIZARD_MODEM),
          {IDD_APS_CONNECT_VIA_MODEM,
           [](ScriptedWizard& w) {
               EXPECT_TRUE(ClickControl(w, IDC_APS_CALL_NUMBER));
               // The area code goes into a field of its own: the stored phone number is expected
               // as 5550001, without the 212.
               EXPECT_TRUE(Type(w, IDC_APS_AREA_CODE, "212"));
               EXPECT_TRUE(Type(w, IDC_APS_PHONE, "5550001"));
           }},
          EntryName("Cy")},
         "Cy", Aps_Connect_Settings::ModemCall, "cy@example.com", nullptr, "", "5550001", IDB_APS_WIZARD_MODEM},
        {"Skiffline",
         {FirstChoice(), UniqueName("di@example.com"), HowToConnect(IDC_APS_WIZARD_INTERNET),
          {IDD_APS_INTERNET_OR_INTRANET,
           [](ScriptedWizard& w) { EXPECT_TRUE(ClickControl(w, IDC_APS_DYNAMIC_ADDRESS)); }},
          {IDD_APS_USE_SKIFFLINE,
           [](ScriptedWizard& w) {
               // The same dynamic address as in the first case, but this button turns the
               // effective type into Skiffline; the phone number and the server are both stored
               // with it.
               EXPECT_TRUE(ClickControl(w, IDC_APS_USE_SKIFFLINE));
               EXPECT_TRUE(Type(w, IDC_APS_PHONE, "5550002"));
               EXPECT_TRUE(Type(w, IDC_APS_SERVER, "dir.example.com"));
           }},
          EntryName("Di")},
         "Di", Aps_Connect_Settings::Skiffline, "di@example.com", "dir.example.com", "", "5550002",
         IDB_APS_WIZARD_INTERNET},
        {"not sure",
         {FirstChoice(), UniqueName("ed@example.com"), HowToConnect(IDC_APS_WIZARD_NOT_SURE), EntryName("Ed")},
         "Ed", Aps_Connect_Settings::DynamicAddress, "ed@example.com", nullptr, "", "", IDB_APS_WIZARD_NOT_SURE},
    };
    for (const Wizard_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aps_Kestravon_Entry entry;
        entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
        Aps_Entry_Pages pages(entry);
        std::vector<UINT> seen;
        std::vector<LPARAM> buttons;
        // Two pictures are expected although up to six pages are seen, because the pages between
        // the first and the last have no picture control.
        std::vector<UINT> pictures;
        ASSERT_EQ(IDOK, Walk(pages, c.visits, seen, buttons, &pictures));
        // The first page shows the program's picture, the last the way of connecting.
        EXPECT_EQ((std::vector<UINT>{IDB_APS_PROGRAM_PICTURE, c.lastPicture}), pictures);
        std::vector<UINT> expectedPages;
        std::vector<LPARAM> expectedButtons;
        for (const Visit& visit : c.visits) {
            expectedPages.push_back(visit.page);
            // at throws for a page that has no entry in the map, so a visit to a new page needs
            // its buttons listed there.
            expectedButtons.push_back(kArrivalButtons.at(visit.page));
        }
        EXPECT_EQ(expectedPages, seen);
        EXPECT_EQ(expectedButtons, buttons);
        EXPECT_TRUE(BoxTexts().empty());

        Aps_StoreEditedEntry(entry, pages.getOriginalName());
        Aps_Kestravon_Entry_Container entries;
        Aps_Kestravon_Entry* stored = entries.findByName(c.entryName);
        ASSERT_NE(nullptr, stored);
        const Aps_Connect_Settings& connect = stored->getConnectSettings();
        EXPECT_EQ(c.effectiveType, connect.getEffectiveType());
        EXPECT_STREQ(c.uniqueName, connect.getUniqueName());
        // Without a server of its own the record keeps its default one.
        EXPECT_STREQ(c.server ? c.server : static_cast<const char*>(Aps_Connect_Settings().getAddressServer()),
                     connect.getAddressServer());
        EXPECT_STREQ(c.address, connect.getAddress());
        EXPECT_STREQ(c.phone, connect.getPhoneNumber());
    }
    // The entries of the five cases stay side by side, so none of them replaced another.
    EXPECT_EQ(5, Aps_Kestravon_Entry_Container().GetCount());
}

TEST_F(NewEntryWizard, TheNamePagesLetTheUserOnOnlyWithANameOrNotSure) {
    Aps_Kestravon_Entry entry;
    entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
    Aps_Entry_Pages pages(entry);
    ScriptedWizard wizard(&pages, 0, nullptr, 0);
    WizardButtons buttons;
    buttons.Watch(wizard);
    // Holds three kinds of value in one list: button flags, a box count and a page template. The
    // order of the pushes has to match the expected list.
    std::vector<LPARAM> seen;
    wizard.steps = {
        [](ScriptedWizard& w) { w.Click(ID_WIZNEXT); },
        [&](ScriptedWizard& w) {
            seen.push_back(buttons.last);  // no name yet
            // The buttons are read back straight after the typing, in the same step, so the page
            // has to update them while it handles the change.
            EXPECT_TRUE(Type(w, IDC_APS_UNIQUE_NAME, "fay@example.com"));
            seen.push_back(buttons.last);
            EXPECT_TRUE(Type(w, IDC_APS_UNIQUE_NAME, ""));
            seen.push_back(buttons.last);
            // "Not sure" opens the way with the field still empty, so Next depends on a name or on
            // this choice.
            EXPECT_TRUE(ClickControl(w, IDC_APS_UNIQUE_NAME_NOT_SURE));
            seen.push_back(buttons.last);
            w.Click(ID_WIZNEXT);
        },
        [&](ScriptedWizard& w) {
            // Leaving with "not sure" tells the user what a missing unique name means.
            seen.push_back(BoxTexts().size());
            EXPECT_TRUE(ClickControl(w, IDC_APS_WIZARD_NOT_SURE));
            w.Click(ID_WIZNEXT);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            EXPECT_TRUE(Type(w, IDC_APS_ENTRY_NAME, "Fay"));
            seen.push_back(buttons.last);
            EXPECT_TRUE(Type(w, IDC_APS_ENTRY_NAME, ""));
            seen.push_back(buttons.last);
            w.Click(IDCANCEL);
        },
    };
    EXPECT_EQ(IDCANCEL, wizard.DoModal());
    // The plain 1 is the number of boxes shown on leaving the unique-name page; the value after it
    // is the page reached.
    const std::vector<LPARAM> expected = {PSWIZB_BACK,
                                          PSWIZB_BACK | PSWIZB_NEXT,
                                          PSWIZB_BACK,
                                          PSWIZB_BACK | PSWIZB_NEXT,
                                          1,
                                          IDD_APS_ENTRY_NAME_AND_ICON,
                                          PSWIZB_BACK | PSWIZB_FINISH,
                                          PSWIZB_BACK | PSWIZB_DISABLEDFINISH};
    EXPECT_EQ(expected, seen);
}

TEST_F(NewEntryWizard, TheUniqueNamePageWorksWithoutItsNotSureButton) {
    Aps_Kestravon_Entry entry;
    entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
    Aps_Entry_Pages pages(entry);
    ScriptedWizard wizard(&pages, 0, nullptr, 0);
    WizardButtons buttons;
    buttons.Watch(wizard);
    std::vector<LPARAM> seen;
    // Next, Back and Next again: the button is destroyed on the first visit so that the second
    // arrival runs without it. A page's window is kept while the wizard is open, so the button
    // stays gone.
    wizard.steps = {
        [](ScriptedWizard& w) { w.Click(ID_WIZNEXT); },
        [](ScriptedWizard& w) {
            ::DestroyWindow(Control(w, IDC_APS_UNIQUE_NAME_NOT_SURE));
            w.Click(ID_WIZBACK);
        },
        [](ScriptedWizard& w) { w.Click(ID_WIZNEXT); },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            seen.push_back(buttons.last);
            // Choosing to give a name is not enough: Next appears when the name is typed.
            EXPECT_TRUE(ClickControl(w, IDC_APS_THEIR_UNIQUE_NAME));
            seen.push_back(buttons.last);
            EXPECT_TRUE(Type(w, IDC_APS_UNIQUE_NAME, "gus@example.com"));
            seen.push_back(buttons.last);
            w.Click(ID_WIZNEXT);
        },
        [&](ScriptedWizard& w) {
            seen.push_back(ActiveTemplate(w));
            w.Click(IDCANCEL);
        },
    };
    EXPECT_EQ(IDCANCEL, wizard.DoModal());
    const std::vector<LPARAM> expected = {IDD_APS_OTHER_UNIQUE_NAME, PSWIZB_BACK, PSWIZB_BACK,
                                          PSWIZB_BACK | PSWIZB_NEXT, IDD_APS_HOW_TO_CONNECT};
    EXPECT_EQ(expected, seen);
    EXPECT_TRUE(BoxTexts().empty());
}

// The name page shows the icon the new entry will have beside its name.
TEST_F(NewEntryWizard, TheNamePageShowsTheEntrysIcon) {
    Aps_Entry_Icon_Container().seedBuiltInIcons();
    const std::vector<BYTE> expected = TableIconBits(7);
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(expected, TableIconBits(5)) << "two icons the test tells apart";
    Aps_Kestravon_Entry entry;
    entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
    entry.setIconId(7);
    Aps_Entry_Pages pages(entry);
    std::vector<BYTE> shown;
    std::vector<UINT> seen;
    std::vector<LPARAM> buttons;
    const std::vector<Visit> visits = {
        FirstChoice(), UniqueName("ann@example.com"), HowToConnect(IDC_APS_WIZARD_NOT_SURE),
        {IDD_APS_ENTRY_NAME_AND_ICON, [&](ScriptedWizard& w) {
             // This icon belongs to the control, so unlike the one drawn for the table it is not
             // destroyed here. The picture is read before the name is typed.
             shown = IconBits(reinterpret_cast<HICON>(
                 ::SendMessageA(Control(w, IDC_APS_ENTRY_WIZARD_ICON), STM_GETICON, 0, 0)));
             EXPECT_TRUE(Type(w, IDC_APS_ENTRY_NAME, "Ann"));
         }}};
    ASSERT_EQ(IDOK, Walk(pages, visits, seen, buttons));
    EXPECT_EQ(IDD_APS_ENTRY_NAME_AND_ICON, seen.back());
    EXPECT_EQ(expected, shown);
}
