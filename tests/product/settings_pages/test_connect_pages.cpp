// The connect settings' pages: which controls the user's choices enable (on the entry's
// "Address and Phone" page and the answering side's "Answer Via" page), the address checks of
// the entry page, and the "Address and Phone" dialog putting the focus on the first field a
// call still needs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classes/win32/gui/dialogs/guicddlg.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "settings/aps_user_info.h"
#include "settings_pages/aps_connect_pages.h"
#include "settings_pages/page_test_support.h"

using namespace kv_test;

namespace {

// The same sentence is expected whichever field is missing, so the tests rely on the focus to tell
// which one the page found.
constexpr const char* kAddressMissing =
    "To connect to this person, you must provide their unique name and the necessary address information.";

class ConnectPages : public EntryScratchTest {
protected:
    // The box answer is set again for every test because one test below switches it to Cancel and
    // back.
    void SetUp() override {
        EntryScratchTest::SetUp();
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDOK);
    }
};

// The enabled state of the controls the enabling rules govern, as "1" and "0" in this order:
// permanent address, server, Skiffline box, phone, use-country-and-area box, area code, country.
std::string AddressPageEnabling(CPropertySheet& sheet) {
    // Builds one digit per control, so a wrong rule shows in a failed comparison as the position
    // that differs.
    std::string states;
    for (int id : {IDC_APS_ADDRESS, IDC_APS_SERVER, IDC_APS_SKIFFLINE_BOX, IDC_APS_PHONE, IDC_APS_USE_COUNTRY_AND_AREA,
                   IDC_APS_AREA_CODE, IDC_APS_COUNTRY})
        states += IsEnabled(sheet, id) ? '1' : '0';
    return states;
}

// Clicks the box when it is not as asked; fails as ClickControl does.
[[nodiscard]] ::testing::AssertionResult SetCheckTo(CPropertySheet& sheet, int id, bool on) {
    // A click toggles the box, so one that is already as asked must be left alone. Clicking,
    // rather than setting the state, lets the page react as it would to the user.
    if (IsChecked(sheet, id) == on) return ::testing::AssertionSuccess();
    return ClickControl(sheet, id);
}

}  // namespace

// All cases run as steps of one open sheet, so each starts from the state the previous one left.
// The strings are collected during the run and compared after the sheet has closed.
TEST_F(ConnectPages, TheAddressPageEnablesWhatTheConnectionTypeNeeds) {
    struct Case {
        const char* choice;
        int typeButton;
        bool skiffline;
        bool countryAndArea;
        const char* enabled;  // see AddressPageEnabling
    };
    // A dynamic address needs the server and offers the Skiffline box, giving "0110000". Ticking
    // that box adds the phone and the country-and-area controls, "0111111", and clearing the
    // country-and-area box turns off the last two, "0111100". With a permanent address a ticked
    // Skiffline box has no effect, so the result stays "1000000".
    const Case cases[] = {
        {"dynamic address", IDC_APS_DYNAMIC_ADDRESS, false, true, "0110000"},
        {"dynamic address with Skiffline", IDC_APS_DYNAMIC_ADDRESS, true, true, "0111111"},
        {"Skiffline without country and area", IDC_APS_DYNAMIC_ADDRESS, true, false, "0111100"},
        {"permanent address", IDC_APS_PERMANENT_ADDRESS, false, true, "1000000"},
        {"permanent address, Skiffline box left on", IDC_APS_PERMANENT_ADDRESS, true, true, "1000000"},
        {"modem call", IDC_APS_MODEM_CALL, false, true, "0001111"},
        {"modem call without country and area", IDC_APS_MODEM_CALL, false, false, "0001100"},
    };
    Aps_Connect_Settings settings;
    settings.setDisplayContext(Aps_Connect_Pages::EntryPageDefault);
    Aps_Connect_Pages pages(settings);
    ScriptedSheet sheet(&pages);
    std::vector<std::string> seen;
    for (const Case& c : cases) {
        // The step keeps a reference to its case and runs later, inside DoModal. That works
        // because it refers to an element of the array, which lives until the test ends.
        sheet.steps.push_back([&c, &seen](ScriptedSheet& s) {
            // The Skiffline box is set while it can be, then the type is chosen.
            EXPECT_TRUE(ClickControl(s, IDC_APS_DYNAMIC_ADDRESS));
            EXPECT_TRUE(SetCheckTo(s, IDC_APS_SKIFFLINE_BOX, c.skiffline));
            // The country-and-area box is disabled for a dynamic address without Skiffline, so a
            // modem call is chosen first to make it available in every case. The case's own type
            // comes last, as it decides what is enabled.
            EXPECT_TRUE(ClickControl(s, IDC_APS_MODEM_CALL));
            EXPECT_TRUE(SetCheckTo(s, IDC_APS_USE_COUNTRY_AND_AREA, c.countryAndArea));
            EXPECT_TRUE(ClickControl(s, c.typeButton));
            seen.push_back(AddressPageEnabling(s));
        });
    }
    // Ends the sheet after the last case; without this step nothing would close it.
    sheet.steps.push_back([](ScriptedSheet& s) { s.Click(IDCANCEL); });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    // Must hold before the loop below, which uses the same index for both lists.
    ASSERT_EQ(std::size(cases), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(cases[i].enabled, seen[i]) << cases[i].choice;
}

// Starts with modem and network both answering and dial-up as needed chosen, then switches to
// network, to modem and back to network within one step, noting the enabled controls after the
// first two switches.
TEST_F(ConnectPages, TheAnswerPageEnablesByAnswerViaAndLeavesDialUpAsNeededOnlyWithBoth) {
    Aps_Connect_Settings settings;
    settings.setDisplayContext(Aps_Connect_Pages::AnswerPage);
    settings.setAnswerVia(Aps_Connect_Settings::ModemAndNetwork);
    settings.setAnswerNetworkMode(Aps_Connect_Settings::DialUpAsNeeded);
    Aps_Connect_Pages pages(settings);
    ScriptedSheet sheet(&pages);
    // modems list, as needed, full time, permanent, server, advanced
    auto states = [](CPropertySheet& s) {
        std::string text;
        for (int id : {IDC_APS_ANSWER_MODEMS, IDC_APS_NETWORK_AS_NEEDED, IDC_APS_NETWORK_FULL_TIME,
                       IDC_APS_NETWORK_PERMANENT, IDC_APS_SERVER_EDIT, IDC_APS_ADVANCED_ANSWER})
            text += IsEnabled(s, id) ? '1' : '0';
        return text;
    };
    std::vector<std::string> seen;
    bool permanentChosen = false;
    bool asNeededChosen = true;
    sheet.steps = {
        [&](ScriptedSheet& s) {
            // The opening state, with both ways of answering: everything is enabled, "111111".
            seen.push_back(states(s));
            EXPECT_TRUE(ClickControl(s, IDC_APS_ANSWER_VIA_NETWORK));
            seen.push_back(states(s));
            // Dial-up as needed is disabled once the modem no longer answers, so the choice has to
            // move elsewhere. It is read here, before the next click changes the page again.
            permanentChosen = IsChecked(s, IDC_APS_NETWORK_PERMANENT);
            asNeededChosen = IsChecked(s, IDC_APS_NETWORK_AS_NEEDED);
            EXPECT_TRUE(ClickControl(s, IDC_APS_ANSWER_VIA_MODEM));
            seen.push_back(states(s));
            // Going back to the network lets OK store the network mode, which the checks after the
            // sheet look at.
            EXPECT_TRUE(ClickControl(s, IDC_APS_ANSWER_VIA_NETWORK));
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    // Network alone turns off the modem list and dial-up as needed, "001111". Modem alone leaves
    // nothing but the modem list, "100000".
    const std::vector<std::string> expected = {"111111", "001111", "100000"};
    EXPECT_EQ(expected, seen);
    EXPECT_TRUE(permanentChosen);
    EXPECT_FALSE(asNeededChosen);
    EXPECT_FALSE(settings.isCallingSide());
    EXPECT_EQ(Aps_Connect_Settings::NetworkOnly, settings.getAnswerVia());
    // The settings began with DialUpAsNeeded, so this proves that the move to the permanent
    // network was stored and not just shown.
    EXPECT_EQ(Aps_Connect_Settings::PermanentNetwork, settings.getAnswerNetworkMode());
}

// Opens the dialog once per case on settings with one gap or none. The message and the focus are
// noted in the first step, before the test has clicked anything, so both come from the dialog's
// opening.
TEST_F(ConnectPages, TheAddressDialogPutsTheFocusOnTheFirstMissingField) {
    struct Case {
        const char* what;
        // Fills fresh settings for the case; whatever it leaves out keeps the value of newly made
        // settings.
        std::function<void(Aps_Connect_Settings&)> fill;
        int focus;  // 0: nothing missing, no message
    };
    // The order of the checks matters where two things are missing. The first case has neither a
    // unique name nor a permanent address, and the focus goes to the unique name.
    const Case cases[] = {
        {"no unique name", [](Aps_Connect_Settings& r) { r.setConnectType(Aps_Connect_Settings::PermanentAddress); },
         IDC_APS_UNIQUE_NAME},
        {"permanent address missing",
         [](Aps_Connect_Settings& r) {
             r.setUniqueName("ann@example.com");
             r.setConnectType(Aps_Connect_Settings::PermanentAddress);
         },
         IDC_APS_ADDRESS},
        {"address server missing",
         [](Aps_Connect_Settings& r) {
             r.setUniqueName("ann@example.com");
             // Emptied by the case itself, so the result does not rest on what new settings hold
             // for the server.
             r.getSocketSettings().m_directoryServer = "";
             r.setConnectType(Aps_Connect_Settings::DynamicAddress);
         },
         IDC_APS_SERVER},
        {"not sure yet: the dynamic address's server",
         [](Aps_Connect_Settings& r) {
             r.setUniqueName("ann@example.com");
             r.getSocketSettings().m_directoryServer = "";
             // An undecided connection type is checked like the dynamic address, so the focus ends
             // on the same server field.
             r.setConnectType(Aps_Connect_Settings::NotSure);
         },
         IDC_APS_SERVER},
        {"modem call without a number",
         [](Aps_Connect_Settings& r) {
             r.setUniqueName("ann@example.com");
             r.setConnectType(Aps_Connect_Settings::ModemCall);
         },
         IDC_APS_PHONE},
        {"modem call without a country",
         [](Aps_Connect_Settings& r) {
             r.setUniqueName("ann@example.com");
             r.setConnectType(Aps_Connect_Settings::ModemCall);
             // The phone number is missing here too, yet the focus is expected on the area code,
             // so a missing country is found before a missing number. The case above keeps the
             // country of new settings and therefore gets as far as the phone field.
             r.getTapiSettings().m_countryId = 0;
         },
         IDC_APS_AREA_CODE},
        {"everything there",
         [](Aps_Connect_Settings& r) {
             r.setUniqueName("ann@example.com");
             r.setConnectType(Aps_Connect_Settings::ModemCall);
             r.setPhoneNumber("5550001");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aps_Connect_Settings settings;
        c.fill(settings);
        settings.setDisplayContext(Aps_Connect_Pages::EntryPageDefault);
        Aps_Connect_Pages pages(settings);
        Scripted<Gui_Contained_Dialog> dialog(&pages, IDD_APS_ADDRESS_DIALOG, nullptr, false);
        // No control has this id, so a step that never ran shows up as a wrong focus.
        int focus = -1;
        std::vector<std::string> boxes;
        dialog.steps = {
            [&](Scripted<Gui_Contained_Dialog>& d) {
                focus = FocusId();
                boxes = BoxTexts();
                d.Click(IDCANCEL);
            },
        };
        dialog.DoModal();
        EXPECT_EQ(c.focus == 0 ? std::vector<std::string>{} : std::vector<std::string>{kAddressMissing}, boxes);
        // With nothing missing, the case asks just that no message came up and leaves open where
        // the focus goes.
        if (c.focus != 0) {
            EXPECT_EQ(c.focus, focus);
        }
    }
}

// Presses OK four times in one sheet. The first three are refused for different reasons, and after
// each refusal a separate step notes the message, the focus and the unique name field. The fourth
// is accepted.
TEST_F(ConnectPages, TheEntryPageChecksTheAddressAndTheUniqueName) {
    Aps_User_Info own;
    own.setUniqueName("me@example.com");
    // The user's own name and Bob's entry are what the page compares the typed unique name with;
    // without them the second and third OK would not be questioned.
    Aps_User_Info_Container().Insert(&own);
    Aps_Kestravon_Entry other("Bob", "", 1);
    other.setUniqueName("bob@example.com");
    Aps_Kestravon_Entry_Container().Insert(&other);

    Aps_Connect_Settings settings;
    settings.setDisplayContext(Aps_Connect_Pages::EntryPageDefault);
    // This is the name the field must return to when the user's own name is taken back, so it has
    // to differ from all the names typed below.
    settings.setUniqueName("ann@example.com");
    settings.setConnectType(Aps_Connect_Settings::PermanentAddress);
    Aps_Connect_Pages pages(settings);
    pages.setEntryName("Ann");
    ScriptedSheet sheet(&pages);
    struct Seen {
        std::vector<std::string> boxes;
        int focus;
        std::string uniqueName;
    };
    std::vector<Seen> seen;
    // Runs as a step of its own, after the refused OK has been dealt with. One box is expected per
    // note, so BoxTexts has to hand over just those that came since the last call.
    auto note = [&seen](ScriptedSheet& s) {
        seen.push_back({BoxTexts(), FocusId(), TextOf(Control(s, IDC_APS_UNIQUE_NAME))});
    };
    sheet.steps = {
        [](ScriptedSheet& s) { s.Click(IDOK); },  // no permanent address
        note,
        [](ScriptedSheet& s) {
            // Fills the gap that stopped the first OK, so from here on the unique name is the one
            // thing left to object to.
            EXPECT_TRUE(Type(s, IDC_APS_ADDRESS, "10.0.0.9"));
            EXPECT_TRUE(Type(s, IDC_APS_UNIQUE_NAME, "bob@example.com"));  // Bob's
            s.Click(IDOK);
        },
        note,
        [](ScriptedSheet& s) {
            // The answer must be in place before OK is clicked, because the question is put and
            // answered during that click.
            SetMessageBoxAnswer(IDCANCEL);
            EXPECT_TRUE(Type(s, IDC_APS_UNIQUE_NAME, "ME@example.com"));  // the user's own: Cancel takes it back
            s.Click(IDOK);
        },
        note,
        [](ScriptedSheet& s) {
            // Back to OK, so that a question coming up now would not be answered with Cancel.
            SetMessageBoxAnswer(IDOK);
            EXPECT_TRUE(Type(s, IDC_APS_UNIQUE_NAME, "Bob@example.com"));  // case counts between entries
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    // Three notes for three refusals; the accepted fourth OK closes the sheet before any further
    // note. The count has to be right before the elements below are used.
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(std::vector<std::string>{kAddressMissing}, seen[0].boxes);
    EXPECT_EQ(IDC_APS_ADDRESS, seen[0].focus);
    ASSERT_EQ(1u, seen[1].boxes.size());
    // Looks for the part of the message that names the entry, so the case proves which entry was
    // found without fixing the whole wording.
    EXPECT_NE(std::string::npos, seen[1].boxes[0].find("entry named Bob."));
    EXPECT_EQ(IDC_APS_UNIQUE_NAME, seen[1].focus);
    ASSERT_EQ(1u, seen[2].boxes.size());
    EXPECT_NE(std::string::npos, seen[2].boxes[0].find("your own unique name"));
    EXPECT_EQ(IDC_APS_UNIQUE_NAME, seen[2].focus);
    EXPECT_EQ("ann@example.com", seen[2].uniqueName);
    EXPECT_STREQ("Bob@example.com", settings.getUniqueName());
    EXPECT_STREQ("10.0.0.9", settings.getAddress());
}

// The address field's check, posted as the focus left it for the Advanced... button, arrives
// while the Advanced dialog hosts the settings: that dialog has no address field, and the
// check leaves it alone instead of refusing the empty text of a field it cannot see.
TEST_F(ConnectPages, AFieldsCheckArrivingWhileTheAdvancedDialogIsUpLeavesItAlone) {
    Aps_Connect_Settings settings;
    settings.setDisplayContext(Aps_Connect_Pages::EntryPageDefault);
    settings.setUniqueName("ann@example.com");
    settings.setConnectType(Aps_Connect_Settings::PermanentAddress);
    // A real address is needed here: if the check read the missing field as empty text and stored
    // it, the comparison at the end would show it.
    settings.setAddress("10.0.0.9");
    Aps_Connect_Pages pages(settings);
    pages.setEntryName("Ann");
    Scripted<Gui_Contained_Dialog> dialog(&pages, IDD_APS_ADVANCED_ADDRESS, nullptr, false);
    std::vector<BOOL> answers;
    std::vector<std::string> boxes;
    dialog.steps = {[&](Scripted<Gui_Contained_Dialog>& d) {
        // Calls the page's handler directly with the field's id, standing in for the posted check,
        // at a moment when the Advanced dialog is the window in use. The unique name field gets
        // the same treatment, as that dialog is not expected to be asked about it either.
        for (UINT field : {IDC_APS_ADDRESS, IDC_APS_UNIQUE_NAME}) answers.push_back(pages.onMessage(&d, field));
        // Collected before OK is clicked, so a message from the two checks is not mixed up with
        // one from closing the dialog.
        boxes = BoxTexts();
        d.Click(IDOK);
    }};
    ASSERT_EQ(IDOK, dialog.DoModal());
    // TRUE for both fields means that the check raised no objection, so the focus change it
    // belongs to is not held up.
    EXPECT_EQ((std::vector<BOOL>{TRUE, TRUE}), answers);
    // The streamed text is evaluated when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_STREQ("10.0.0.9", settings.getAddress());
}
