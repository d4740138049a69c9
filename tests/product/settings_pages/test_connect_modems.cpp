// The modem lists of the connect settings come from the telephony layer's lines (the layer of
// platform/tapi, its lines written into the prefix's registry): the answer page's check list
// ticks the stored modems (the only modem when none is stored) and stores the ticked ones,
// refusing none while modem calls are answered; the calling modem's list offers
// "<First available modem>" (id 0) first. Before a call and before waiting for calls the
// checks settle the modems from the lines present, asking with their dialogs only when needed.
#include <afx_window_handles.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classes/win32/gui/dialogs/guicddlg.h"
#include "entries/entry_test_support.h"
#include "settings_pages/aps_connect_pages.h"
#include "settings_pages/page_test_support.h"
#include "support/tapi_lines.h"

using namespace kv_test;

namespace {

// Every modem made here shares the port COM241, so a test tells them apart by key, name and line
// id. The ids are written in hex in the tests and turn up in decimal in the listed text: 0x301
// reads as 769 and 0x302 as 770.
void AddModem(Tapi_Test_Config& config, const char* key, const char* name, DWORD lineId) {
    Tapi_Test_Line line;
    line.key = key;
    line.name = name;
    line.port = "COM241";
    line.lineId = lineId;
    config.AddLine(line);
}

// "name=1" for a ticked item, "name=0" for one left clear, in list order.
std::string CheckListItems(CPropertySheet& sheet) {
    // FromHandlePermanent yields just a wrapper already attached to the window, so this finds the
    // list when the page has put its own CCheckListBox on the control. Otherwise the cast gives
    // null, and the returned marker text cannot equal an expected list.
    CCheckListBox* list = dynamic_cast<CCheckListBox*>(CWnd::FromHandlePermanent(Control(sheet, IDC_APS_ANSWER_MODEMS)));
    if (!list) return "<no check list>";
    std::string items;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        // The item's data follows the tick, as in "Alpha modem=1#769". Comparing it proves that
        // the row carries the line's permanent id and not just its name.
        items += (items.empty() ? "" : ", ") + std::string(text) + "=" + (list->GetCheck(i) == BST_CHECKED ? "1" : "0") +
                 "#" + std::to_string(list->GetItemData(i));
    }
    return items;
}

// Sets the tick straight on the list, without a mouse click. A missing list is passed over here,
// and the caller notices because its following OK then finds nothing ticked.
void Tick(CPropertySheet& sheet, int index, bool on) {
    CCheckListBox* list = dynamic_cast<CCheckListBox*>(CWnd::FromHandlePermanent(Control(sheet, IDC_APS_ANSWER_MODEMS)));
    if (list) list->SetCheck(index, on ? BST_CHECKED : BST_UNCHECKED);
}

class ConnectModems : public EntryScratchTest {
protected:
    // Runs after the base class's own set-up. Boxes recorded so far are dropped so that a test
    // sees just its own, and the answer goes back to OK in case an earlier test chose another.
    void SetUp() override {
        EntryScratchTest::SetUp();
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDOK);
    }
};

}  // namespace

// Runs in two parts. The first opens the sheet once per case, reads the list and cancels. The
// second drives OK twice, once refused and once accepted, and then looks at what the settings
// hold.
TEST_F(ConnectModems, TheAnswerPageListsTheLinesAndStoresTheTickedOnes) {
    struct Case {
        const char* what;
        std::vector<DWORD> stored;
        int modems;
        const char* listed;
    };
    // A lone modem is ticked without being stored, while two modems need a stored id to decide.
    // The id 0x399 belongs to no line added here, so it ticks nothing and gets no row of its own.
    const Case cases[] = {
        {"one modem, none stored: it is ticked", {}, 1, "Alpha modem=1#769"},
        {"two modems, none stored: none ticked", {}, 2, "Alpha modem=0#769, Beta modem=0#770"},
        {"two modems, the second stored", {0x302}, 2, "Alpha modem=0#769, Beta modem=1#770"},
        {"a stored modem no longer present", {0x399}, 2, "Alpha modem=0#769, Beta modem=0#770"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tapi_Test_Config config;
        AddModem(config, "0", "Alpha modem", 0x301);
        if (c.modems > 1) AddModem(config, "1", "Beta modem", 0x302);
        Aps_Connect_Settings settings;
        // The context picks the page the sheet shows, so it is set before the pages are built on
        // these settings.
        settings.setDisplayContext(Aps_Connect_Pages::AnswerPage);
        std::vector<Cnt_Tapi_Settings> devices;
        for (DWORD id : c.stored) {
            Cnt_Tapi_Settings device;
            // The device gets an id and no name, so a row that comes up ticked was matched by its
            // line id.
            device.m_permanentLineId = id;
            devices.push_back(device);
        }
        settings.setLineDevices(devices);
        Aps_Connect_Pages pages(settings);
        ScriptedSheet sheet(&pages);
        std::string listed;
        // Steps run while DoModal has the sheet open, so the list has to be read here, before
        // Cancel destroys the window.
        sheet.steps = {[&](ScriptedSheet& s) {
            listed = CheckListItems(s);
            s.Click(IDCANCEL);
        }};
        sheet.DoModal();
        EXPECT_EQ(c.listed, listed);
    }

    // Ticking stores the modem with its name; none ticked is refused while modems answer.
    Tapi_Test_Config config;
    AddModem(config, "0", "Alpha modem", 0x301);
    AddModem(config, "1", "Beta modem", 0x302);
    Aps_Connect_Settings settings;
    settings.setDisplayContext(Aps_Connect_Pages::AnswerPage);
    // The list is required while modems answer calls, and this setting makes the empty list below
    // a reason for refusal.
    settings.setAnswerVia(Aps_Connect_Settings::ModemOnly);
    Aps_Connect_Pages pages(settings);
    ScriptedSheet sheet(&pages);
    std::vector<std::string> refusal;
    int focus = 0;
    // With two modems and none stored nothing starts ticked, so the first OK is refused and the
    // sheet stays open. That is what lets the second step run: it reads the message and the focus
    // before ticking row 1 (Beta modem), and its OK closes the sheet.
    sheet.steps = {
        [](ScriptedSheet& s) { s.Click(IDOK); },
        [&](ScriptedSheet& s) {
            refusal = BoxTexts();
            focus = FocusId();
            Tick(s, 1, true);
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ(std::vector<std::string>{"Please select a modem to be used when waiting for calls."}, refusal);
    EXPECT_EQ(IDC_APS_ANSWER_MODEMS, focus);
    // One tick gives exactly one device. Its name was never set by the test, so "Beta modem" must
    // have come from the telephony line that has the id 0x302.
    ASSERT_EQ(1u, settings.getLineDevices().size());
    EXPECT_EQ(0x302u, settings.getLineDevices()[0].m_permanentLineId);
    EXPECT_STREQ("Beta modem", settings.getLineDevices()[0].m_deviceName);
}

// Opens the advanced address dialog once per case, reads its modem list and the row shown at
// first, then picks another row and checks what OK stored.
TEST_F(ConnectModems, TheCallingModemListOffersTheFirstAvailableModemFirst) {
    Tapi_Test_Config config;
    AddModem(config, "0", "Alpha modem", 0x301);
    AddModem(config, "1", "Beta modem", 0x302);
    struct Case {
        // Row 0 is "<First available modem>", so the real modems start at 1 and Beta modem, the
        // second line added, is row 2.
        int choose;  // list index chosen
        bool firstAvailable;
        DWORD lineId;
        const char* name;
    };
    // The two cases cross over: the first starts with the first available modem in use and picks a
    // real one, the second starts with Alpha modem in use and picks the first available.
    const Case cases[] = {{2, false, 0x302, "Beta modem"}, {0, true, 0, "<First available modem>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Aps_Connect_Settings settings;
        // Starts from the opposite of the expected flag, so a dialog that stored nothing on OK
        // would fail the case.
        settings.setFirstAvailableModem(!c.firstAvailable);
        settings.getTapiSettings().m_permanentLineId = 0x301;
        Aps_Connect_Pages pages(settings);
        Scripted<Gui_Contained_Dialog> dialog(&pages, IDD_APS_ADVANCED_ADDRESS, nullptr, false);
        std::vector<std::string> items;
        int shown = -1;
        dialog.steps = {[&](Scripted<Gui_Contained_Dialog>& d) {
            HWND combo = ::GetDlgItem(d.m_hWnd, IDC_APS_MODEM);
            // Read before the test changes the selection, as this is the row the dialog chose from
            // the settings.
            shown = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
            for (int i = 0; i < ::SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
                // CB_GETLBTEXT is given no buffer size, so this array must stay longer than the
                // longest modem name a test adds.
                char text[128] = "";
                ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                items.push_back(std::string(text) + "#" + std::to_string(::SendMessageA(combo, CB_GETITEMDATA, i, 0)));
            }
            ::SendMessageA(combo, CB_SETCURSEL, c.choose, 0);
            // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the stored result shows that OK
            // takes the choice from the list itself.
            d.Click(IDOK);
        }};
        ASSERT_EQ(IDOK, dialog.DoModal());
        const std::vector<std::string> expected = {"<First available modem>#0", "Alpha modem#769", "Beta modem#770"};
        EXPECT_EQ(expected, items);
        // The stored modem shows unless the first available one is used.
        EXPECT_EQ(c.firstAvailable ? 1 : 0, shown);
        // Choosing the first available modem replaces the stored 0x301 with id 0 and takes the
        // row's own text as the device name. Choosing Beta modem clears the flag and stores 0x302.
        EXPECT_EQ(c.firstAvailable, settings.getFirstAvailableModem());
        EXPECT_EQ(c.lineId, settings.getTapiSettings().m_permanentLineId);
        EXPECT_STREQ(c.name, settings.getTapiSettings().m_deviceName);
    }
}

namespace {

// The dialog a check opens runs its own modal loop: a timer of the thread meets it there,
// notes its caption and acts on it as the user would.
std::function<void(HWND)> s_onDialog;
// Stays empty when no dialog was met, which is how a case tells that the check settled without
// asking.
std::string s_dialogCaption;

// A timer without a window is delivered by whatever message loop the thread is running, so this
// gets called inside the dialog's modal loop while the test itself is still blocked in the check.
void CALLBACK MeetDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ::GetActiveWindow();
    // The dialog may not be up yet at the first tick. Returning with the timer still running means
    // the next tick tries again, until the active window has an OK button.
    if (!dialog || !::GetDlgItem(dialog, IDOK)) return;
    ::KillTimer(nullptr, id);
    // The timer has to be stopped before anything else is done: the action may run further
    // messages, and another tick would then act on a dialog a second time.
    char caption[64] = "";
    ::GetWindowTextA(dialog, caption, sizeof caption);
    // The caption is kept before the action runs, since the action closes the dialog.
    s_dialogCaption = caption;
    if (s_onDialog) s_onDialog(dialog);
}

// Runs the check; the dialog it may open gets the action (none shown: caption empty).
template <class Check>
bool RunCheck(Check check, std::function<void(HWND)> action) {
    // A caption left from the previous case would look like a dialog of this one.
    s_dialogCaption.clear();
    s_onDialog = std::move(action);
    // With no window given, SetTimer ignores the id passed in and returns a new one, which is the
    // id needed to stop the timer afterwards.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, MeetDialog);
    // Blocks while a dialog is open and goes on once the action has closed it. If no dialog
    // opened, the timer is still running at this point and is stopped next; if one was met, that
    // second stop simply finds no timer.
    const bool settled = check();
    ::KillTimer(nullptr, timer);
    // The action refers to locals of the calling test, so it must not outlive this call.
    s_onDialog = nullptr;
    return settled;
}

// Sent and not posted, so the button's click has been handled when this returns.
void PressButton(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The selection has to come first, because the button press closes the dialog and its list. The
// index counts "<First available modem>" as 0.
void ChooseAndPress(HWND dialog, int index, int button) {
    ::SendMessageA(::GetDlgItem(dialog, IDC_APS_MODEM), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PressButton(dialog, button);
}

}  // namespace

// Each case stores a calling modem, adds none, one or two lines, runs the check and compares five
// things: its answer, the dialog met, and the id, name and flag left in the settings.
TEST_F(ConnectModems, BeforeACallTheCallingModemIsSettledOrAskedFor) {
    struct Case {
        const char* what;
        int modems;
        bool firstAvailable;
        DWORD stored;
        int choose;  // index chosen in "Select a Modem"; -1: Cancel
        bool settled;
        const char* dialog;
        DWORD lineId;
        const char* name;
        bool firstAvailableAfter;
    };
    const Case cases[] = {
        {"no modem", 0, false, 0x301, -1, false, "No Modem Installed", 0x301, "Old modem", false},
        {"one modem replaces a stored one gone", 1, false, 0x399, -1, true, "", 0x301, "Alpha modem", false},
        {"the first available of two", 2, true, 0x302, -1, true, "", 0x301, "Alpha modem", true},
        {"the stored one is present", 2, false, 0x302, -1, true, "", 0x302, "Old modem", false},
        {"gone: another chosen", 2, false, 0x399, 2, true, "Select a Modem", 0x302, "Beta modem", false},
        {"gone: the first available chosen", 2, false, 0x399, 0, true, "Select a Modem", 0x301, "Alpha modem", true},
        {"gone: cancelled", 2, false, 0x399, -1, false, "Select a Modem", 0x399, "Old modem", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tapi_Test_Config config;
        if (c.modems > 0) AddModem(config, "0", "Alpha modem", 0x301);
        if (c.modems > 1) AddModem(config, "1", "Beta modem", 0x302);
        Aps_Connect_Settings settings;
        settings.setFirstAvailableModem(c.firstAvailable);
        settings.getTapiSettings().m_permanentLineId = c.stored;
        // No line has this name, so it shows whether the check rewrote the device. It survives
        // where the stored id is present, since the match is made by id, and where the check
        // fails.
        settings.getTapiSettings().m_deviceName = "Old modem";
        Aps_Connect_Pages pages(settings);
        const bool settled = RunCheck([&] { return pages.checkCallingModem(nullptr); },
                                      [&](HWND d) {
                                          // A choice of -1 means Cancel, but the dialog met may
                                          // have no such button, in which case OK is what closes
                                          // it.
                                          if (c.choose >= 0) ChooseAndPress(d, c.choose, IDOK);
                                          else PressButton(d, ::GetDlgItem(d, IDCANCEL) ? IDCANCEL : IDOK);
                                      });
        EXPECT_EQ(c.settled, settled);
        EXPECT_EQ(c.dialog, s_dialogCaption);
        // A check that fails must leave the settings as they were: after Cancel the id is still
        // 0x399 and the name still "Old modem".
        EXPECT_EQ(c.lineId, settings.getTapiSettings().m_permanentLineId);
        EXPECT_STREQ(c.name, settings.getTapiSettings().m_deviceName);
        EXPECT_EQ(c.firstAvailableAfter, settings.getFirstAvailableModem());
    }
}

// The answering counterpart of the calling modem's test. The settings hold a list of devices here,
// so the check may also shorten it to those still present.
TEST_F(ConnectModems, BeforeWaitingForCallsTheModemsAreSettledOrAskedFor) {
    struct Case {
        const char* what;
        int modems;
        std::vector<DWORD> stored;
        // The check list has no "<First available modem>" row, so Beta modem is index 1 here,
        // where the calling modem's list has it at 2.
        int tick;  // index ticked in "Select a Modem"; -1: Cancel
        bool settled;
        const char* dialog;
        std::vector<DWORD> after;
    };
    // A stored list that is partly gone is trimmed without asking: {0x302, 0x399} becomes {0x302}.
    // An empty list with two modems takes the first one, although the answer page would tick none.
    // The dialog is kept for a list whose stored modems are all gone, and cancelling it leaves
    // that list alone.
    const Case cases[] = {
        {"no modem", 0, {0x301}, -1, false, "No Modem Installed", {0x301}},
        {"the only modem", 1, {0x399}, -1, true, "", {0x301}},
        {"two, none stored: the first", 2, {}, -1, true, "", {0x301}},
        {"two: the stored ones still present", 2, {0x302, 0x399}, -1, true, "", {0x302}},
        {"two, all stored gone: one ticked", 2, {0x399}, 1, true, "Select a Modem", {0x302}},
        {"two, all stored gone: cancelled", 2, {0x399}, -1, false, "Select a Modem", {0x399}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tapi_Test_Config config;
        if (c.modems > 0) AddModem(config, "0", "Alpha modem", 0x301);
        if (c.modems > 1) AddModem(config, "1", "Beta modem", 0x302);
        Aps_Connect_Settings settings;
        settings.setDisplayContext(Aps_Connect_Pages::AnswerPage);
        settings.setAnswerVia(Aps_Connect_Settings::ModemOnly);
        std::vector<Cnt_Tapi_Settings> devices;
        for (DWORD id : c.stored) {
            Cnt_Tapi_Settings device;
            device.m_permanentLineId = id;
            devices.push_back(device);
        }
        settings.setLineDevices(devices);
        Aps_Connect_Pages pages(settings);
        const bool settled = RunCheck([&] { return pages.checkLineDevices(nullptr); },
                                      [&](HWND d) {
                                          // Returns after the button press, so nothing below
                                          // touches a dialog that has been closed.
                                          if (c.tick < 0) {
                                              PressButton(d, ::GetDlgItem(d, IDCANCEL) ? IDCANCEL : IDOK);
                                              return;
                                          }
                                          CCheckListBox* list = dynamic_cast<CCheckListBox*>(
                                              CWnd::FromHandlePermanent(::GetDlgItem(d, IDC_APS_ANSWER_MODEMS)));
                                          // Nothing stored matches a present line in the case that
                                          // ticks, so this one tick is expected to give a list of
                                          // one device.
                                          if (list) list->SetCheck(c.tick, BST_CHECKED);
                                          PressButton(d, IDOK);
                                      });
        EXPECT_EQ(c.settled, settled);
        EXPECT_EQ(c.dialog, s_dialogCaption);
        // Ids are compared as a vector, so their number and order count as well as their values.
        std::vector<DWORD> after;
        for (const Cnt_Tapi_Settings& device : settings.getLineDevices()) after.push_back(device.m_permanentLineId);
        EXPECT_EQ(c.after, after);
    }
}

// The country field shows the stored country, or the current location's when none is stored;
// its drop-down lists the telephony's countries, and a choice is stored with its id and code
// and dialled with that code.
TEST_F(ConnectModems, TheCountryListComesFromTheTelephonyAndAChoiceIsStoredWithItsCode) {
    Tapi_Test_Config config;
    // The location's country code is what the empty case must show as "Germany (49)". Its area
    // code 030 differs from the entry's 040, so the preview tells which of the two was used.
    config.SetLocation(49, "030");
    struct Case {
        const char* what;
        const char* stored;  // the stored country's text; empty: none
        const char* shown;
    } cases[] = {
        {"none stored: the location's", "", "Germany (49)"},
        {"one stored", "United Kingdom (44)", "United Kingdom (44)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aps_Connect_Settings settings;
        settings.setConnectType(Aps_Connect_Settings::ModemCall);
        settings.setAreaCode("040");
        settings.setPhoneNumber("5551234");
        settings.getTapiSettings().m_useDialingRules = true;
        settings.getTapiSettings().m_countryText = c.stored;
        // Id and code are the same number for this country and are set together with the text, so
        // the three fields describe one country.
        if (*c.stored) settings.getTapiSettings().m_countryId = settings.getTapiSettings().m_countryCode = 44;
        Aps_Connect_Pages pages(settings);
        ScriptedSheet sheet(&pages);
        std::string shown, listed, selected, preview;
        sheet.steps = {[&](ScriptedSheet& s) {
            HWND combo = Control(s, IDC_APS_COUNTRY);
            ASSERT_NE(nullptr, combo);
            // Read while the list is still closed, so the shown country cannot depend on the list
            // having been filled.
            shown = TextOf(combo);
            // Opened as the user opens it: the list is filled then.
            ::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
            for (int i = 0; i < ::SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
                char text[64] = "";
                ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                listed += (listed.empty() ? "" : ", ") + std::string(text);
            }
            // The rows count from 0: United States 0, France 1, United Kingdom 2, Germany 3. The
            // location's country is therefore expected at "3" and the stored one at "2"; with no
            // selection the text stays empty.
            const LRESULT at = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
            if (at >= 0) selected = std::to_string(at);
            // France, chosen.
            ::SendMessageA(combo, CB_SETCURSEL, 1, 0);
            ::SendMessageA(KvGetParent(combo), WM_COMMAND, MAKEWPARAM(IDC_APS_COUNTRY, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(combo));
            ::SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
            // CB_SETCURSEL notifies nobody, so the selection change was sent by hand above. The
            // preview is read before OK to show that it follows the choice at once.
            preview = TextOf(Control(s, IDC_APS_WILL_DIAL_AS));
            s.Click(IDOK);
        }};
        ASSERT_EQ(IDOK, sheet.DoModal());
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ("United States of America (1), France (33), United Kingdom (44), Germany (49), Australia (61), "
                  "Canada (1)",
                  listed);
        EXPECT_EQ(*c.stored ? "2" : "3", selected) << "the shown country is selected in the list";
        // The parts come from three places: +33 from the country just chosen, 040 and 5551234 from
        // the settings filled in before the sheet opened.
        EXPECT_EQ("Will dial as: +33 (040) 5551234", preview);
        EXPECT_STREQ("France (33)", settings.getTapiSettings().m_countryText);
        // Both numbers are checked because the code alone does not name a country: the United
        // States and Canada are both listed with 1.
        EXPECT_EQ(33u, settings.getTapiSettings().m_countryId);
        EXPECT_EQ(33u, settings.getTapiSettings().m_countryCode);
    }
}
