// The entry's sheets in each dialog mode: their titles and pages; the name page refusing every
// kind of name the entries' rule refuses (with the dialogs' own texts, the focus back on the
// name) and taking the names the program keeps something of its own under; a rename to the
// name of another entry asking before it overwrites that entry; the name field of the defaults
// for new entries disabled and left alone; the online status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entries/aps_entry_name.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "entry_pages/aps_entry_pages.h"
#include "helpsetup/aps_help_setup_ids.h"
#include "icons/aps_entry_icon_container.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "settings_pages/page_test_support.h"

using namespace kv_test;

namespace {

// The expected wording is compared character for character, so the double blank and "with out"
// must stay. The escapes stand for one double quote and one backslash.
constexpr const char* kForbiddenText =
    "The entry name you specified contains invalid characters.  Please enter a name with out the following characters "
    "\" / : * ? < > | \\";
constexpr const char* kReservedText = "The entry name you specified is a reserved name. Please reenter.";
constexpr const char* kOverwriteText = "Entry with this name already exists. Overwrite this entry?";

class EntrySheets : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDOK);
    }
    // The answer lives outside the fixture, and a test may leave another one set (the overwrite
    // test ends with Yes), so it is put back here for whatever runs next.
    void TearDown() override {
        SetMessageBoxAnswer(IDOK);
        EntryScratchTest::TearDown();
    }

    // Stores an entry through a container that exists just for the call. The tests find it again
    // through containers of their own, so the record outlives both objects here.
    static void Store(const char* name, const char* notes) {
        Aps_Kestravon_Entry entry(name, notes, 1);
        Aps_Kestravon_Entry_Container().Insert(&entry);
    }
};

}  // namespace

TEST_F(EntrySheets, EachDialogModeHasItsTitleAndPages) {
    struct Case {
        int mode;
        const char* title;
        std::vector<UINT> pages;
    };
    // For each mode, the title and the page templates in their order. The sheet is built but not
    // shown, so what is checked is how the pages object fills it. Order matters: other tests move
    // to a page by its index, such as 1 for the address page and 5 for the security page.
    const Case cases[] = {
        {Aps_Kestravon_Entry::NewEntryWizard, "New Entry Wizard",
         {IDD_APS_ENTRY_FIRST_CHOICE, IDD_APS_OTHER_UNIQUE_NAME, IDD_APS_HOW_TO_CONNECT, IDD_APS_INTERNET_OR_INTRANET,
          IDD_APS_USE_SKIFFLINE, IDD_APS_CONNECT_VIA_MODEM, IDD_APS_HELP_SOFTWARE, IDD_APS_HELP_REACH_ME,
          IDD_APS_HELP_BEST_TIME, IDD_APS_HELP_INSTRUCTIONS, IDD_APS_HELP_COMPLETE, IDD_APS_ENTRY_NAME_AND_ICON}},
        {Aps_Kestravon_Entry::Delivery, "Kestravon Delivery", {IDD_APS_DELIVERY_WIZARD_FILES, IDD_APS_DELIVERY_WIZARD_CHOICES}},
        {Aps_Kestravon_Entry::Properties, "Kestravon Ann Properties",
         {IDD_APS_ENTRY_DESCRIPTION, IDD_APS_ADDRESS_PAGE, IDD_APS_RECEIVING, IDD_APS_SENDING, IDD_APS_DELIVERY,
          IDD_APS_SECURITY}},
        {Aps_Kestravon_Entry::NewEntryDefaults, "Properties for New Entries",
         {IDD_APS_ENTRY_DESCRIPTION, IDD_APS_ADDRESS_PAGE, IDD_APS_RECEIVING, IDD_APS_SENDING, IDD_APS_DELIVERY,
          IDD_APS_SECURITY}},
        {Aps_Kestravon_Entry::Rename, "Rename Entry", {IDD_APS_ENTRY_DESCRIPTION}},
        {Aps_Kestravon_Entry::OnlineStatus, "", {IDD_APS_ENTRY_ONLINE_STATUS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Aps_Kestravon_Entry entry("Ann", "", 1);
        entry.setDialogMode(c.mode);
        Aps_Entry_Pages pages(entry);
        Gui_Contained_Property_Sheet sheet(&pages);
        EXPECT_EQ(c.pages, PageTemplates(sheet));
        EXPECT_STREQ(c.title, pages.getTitle());
    }
}

TEST_F(EntrySheets, ThePropertiesSheetShowsAndStoresTheEntry) {
    Store("Ann", "old notes");
    // The entry is copied before the temporary container is destroyed at the end of this
    // statement, so the sheet works on a copy of its own. The stored record changes later, when
    // Aps_StoreEditedEntry is called. Store must have run first, since the result is dereferenced.
    Aps_Kestravon_Entry entry(*Aps_Kestravon_Entry_Container().findByName("Ann"));
    entry.setDialogMode(Aps_Kestravon_Entry::Properties);
    entry.getConnectSettings().setConnectType(Aps_Connect_Settings::PermanentAddress);
    entry.getConnectSettings().setAddress("10.0.0.1");
    entry.setUniqueName("ann@example.com");
    Aps_Entry_Pages pages(entry);
    ScriptedSheet sheet(&pages);
    std::string caption;
    std::string shownName;
    // Each step runs while the sheet is open; the first edits the description page and moves to
    // page 1, the next edits the address page and confirms. OK has to bring in the fields of both
    // pages, also of the one no longer in front.
    sheet.steps = {
        [&](ScriptedSheet& s) {
            caption = TextOf(s.m_hWnd);
            shownName = TextOf(Control(s, IDC_APS_ENTRY_NAME));
            EXPECT_TRUE(Type(s, IDC_APS_ENTRY_NOTES, "new notes"));
            s.SetActivePage(1);
        },
        [](ScriptedSheet& s) {
            EXPECT_TRUE(Type(s, IDC_APS_ADDRESS, "10.0.0.2"));
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ("Kestravon Ann Properties", caption);
    EXPECT_EQ("Ann", shownName);
    EXPECT_STREQ("new notes", entry.getNotes());
    EXPECT_STREQ("10.0.0.2", entry.getConnectSettings().getAddress());
    // OK has changed just the copy in entry. Storing takes the name the entry had when the sheet
    // opened, so a renamed entry can replace its old record and not sit beside it.
    Aps_StoreEditedEntry(entry, pages.getOriginalName());
    Aps_Kestravon_Entry_Container entries;
    Aps_Kestravon_Entry* stored = entries.findByName("Ann");
    ASSERT_NE(nullptr, stored);
    EXPECT_STREQ("new notes", stored->getNotes());
    EXPECT_STREQ("10.0.0.2", stored->getConnectSettings().getAddress());
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(EntrySheets, TheNamePageRefusesEveryNameTheRuleRefuses) {
    struct Case {
        const char* name;
        std::string message;
    };
    // One character over the limit of 25. The cases keep a pointer into this string, so it must
    // outlive them.
    const std::string twentySix(26, 'x');
    // A device name is refused in lower case and with an extension too, as lpt9 and com1.txt show.
    // The two dots stand for names of dots or blanks, the tab for control characters.
    const std::vector<Case> cases = {
        {"a\"b", kForbiddenText}, {"a/b", kForbiddenText}, {"a:b", kForbiddenText},  {"a*b", kForbiddenText},
        {"a?b", kForbiddenText},  {"a<b", kForbiddenText}, {"a>b", kForbiddenText},  {"a|b", kForbiddenText},
        {"a\\b", kForbiddenText}, {"CON", kReservedText},  {"com1.txt", kReservedText}, {"lpt9", kReservedText},
        {Aps_Template_Entry_Name, kReservedText},
        {"", std::string(Aps_EntryNameMessage(Aps_Entry_Name_Problem::Empty))},
        {"..", std::string(Aps_EntryNameMessage(Aps_Entry_Name_Problem::OnlyDotsOrBlanks))},
        {"a\tb", std::string(Aps_EntryNameMessage(Aps_Entry_Name_Problem::ControlCharacter))},
        {twentySix.c_str(), std::string(Aps_EntryNameMessage(Aps_Entry_Name_Problem::TooLong))},
    };
    Store("Ann", "");
    Aps_Kestravon_Entry entry(*Aps_Kestravon_Entry_Container().findByName("Ann"));
    entry.setDialogMode(Aps_Kestravon_Entry::Rename);
    Aps_Entry_Pages pages(entry);
    ScriptedSheet sheet(&pages);
    std::vector<std::vector<std::string>> shown;
    std::vector<int> focus;
    std::vector<bool> open;
    // Two steps for each case: the first types the name and clicks OK, the next looks at the
    // result. The 17 cases and the final accepted name make 35 steps in a single run of the sheet,
    // which works only because a refused name leaves it open.
    for (const Case& c : cases) {
        sheet.steps.push_back([&c](ScriptedSheet& s) {
            EXPECT_TRUE(Type(s, IDC_APS_ENTRY_NAME, c.name));
            s.Click(IDOK);
        });
        sheet.steps.push_back([&](ScriptedSheet& s) {
            // BoxTexts hands over the texts gathered since it was last called, so each case sees
            // its own message and nothing of the one before.
            shown.push_back(BoxTexts());
            focus.push_back(FocusId());
            open.push_back(::IsWindowVisible(s.m_hWnd) != FALSE);
        });
    }
    int limit = 0;
    sheet.steps.push_back([&](ScriptedSheet& s) {
        // The field's limit of 25 binds what the user types, not text set by a program, so the
        // page still needs its own length check; the case of 26 characters covers that.
        limit = static_cast<int>(::SendMessageA(Control(s, IDC_APS_ENTRY_NAME), EM_GETLIMITTEXT, 0, 0));
        EXPECT_TRUE(Type(s, IDC_APS_ENTRY_NAME, std::string(25, 'y').c_str()));
        s.Click(IDOK);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    ASSERT_EQ(cases.size(), shown.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(std::vector<std::string>{cases[i].message}, shown[i]);
        EXPECT_EQ(IDC_APS_ENTRY_NAME, focus[i]);
        EXPECT_TRUE(open[i]);
    }
    EXPECT_EQ(25, limit);
    // A name of 25 characters is taken.
    EXPECT_EQ(CString(std::string(25, 'y').c_str()), entry.getName());
    EXPECT_TRUE(BoxTexts().empty());
}

// Names under which the program keeps something of its own (answer mode's window
// "Kestravon_Doorman", the answering record's table "Answer Settings") are kept apart from
// entries by how they are stored, not refused: the name page takes them, the renamed entry
// keeps its settings, and the answering record stays answer mode's, also once the entry is gone.
TEST_F(EntrySheets, TheNamePageTakesNamesOfWhatTheProgramKeepsAndTheAnsweringRecordStays) {
    {
        Aps_Connect_Settings answering;
        answering.setCallingSide(false);
        answering.setAnswerVia(Aps_Connect_Settings::ModemOnly);
        answering.setAddress("answering.example.org");
        Aps_Connect_Settings_Container table;
        table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
        Aps_StoreAsFirst(table, answering);
    }
    // Gives one text per answering record, made of the number of its answer way, a blank and its
    // address. The table is opened afresh on each call, so the result reflects what is stored at
    // that moment. Records of the calling side are passed over.
    const auto answeringRecords = [] {
        Aps_Connect_Settings_Container table;
        table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
        std::vector<std::string> texts;
        for (int index = 0; index < table.GetCount(); ++index) {
            const Aps_Connect_Settings* record = table.GetAt(index);
            if (record && !record->isCallingSide())
                texts.push_back(std::to_string(record->getAnswerVia()) + " " + std::string(record->getAddress()));
        }
        return texts;
    };
    const std::vector<std::string> answeringBefore = {std::to_string(Aps_Connect_Settings::ModemOnly) +
                                                      " answering.example.org"};
    // Each round starts with no entries, stores Ann, renames her and removes her under the new
    // name. The removal at the end is what lets the next round expect a count of 1 again.
    for (const char* newName : {"Doorman", "Answer Settings"}) {
        SCOPED_TRACE(newName);
        {
            Aps_Kestravon_Entry ann("Ann", "Ann's notes", 1);
            ann.getConnectSettings().setConnectType(Aps_Connect_Settings::PermanentAddress);
            ann.getConnectSettings().setAddress("10.0.0.7");
            Aps_Kestravon_Entry_Container().Insert(&ann);
        }
        Aps_Kestravon_Entry entry(*Aps_Kestravon_Entry_Container().findByName("Ann"));
        entry.setDialogMode(Aps_Kestravon_Entry::Rename);
        Aps_Entry_Pages pages(entry);
        ScriptedSheet sheet(&pages);
        sheet.steps = {
            [newName](ScriptedSheet& s) {
                EXPECT_TRUE(Type(s, IDC_APS_ENTRY_NAME, newName));
                s.Click(IDOK);
            },
        };
        ASSERT_EQ(IDOK, sheet.DoModal());
        EXPECT_TRUE(BoxTexts().empty());
        Aps_StoreEditedEntry(entry, pages.getOriginalName());
        {
            Aps_Kestravon_Entry_Container entries;
            EXPECT_EQ(1, entries.GetCount());
            EXPECT_FALSE(entries.containsName("Ann"));
            // Asserted, because the pointer found for this name is used without a further check.
            ASSERT_TRUE(entries.containsName(newName));
            const Aps_Kestravon_Entry* renamed = entries.findByName(newName);
            EXPECT_STREQ("Ann's notes", renamed->getNotes());
            EXPECT_STREQ("10.0.0.7", renamed->getConnectSettings().getAddress());
        }
        EXPECT_EQ(answeringBefore, answeringRecords());
        // A removal that went by name alone could take the answering record along, so the
        // comparison is repeated afterwards.
        Aps_Kestravon_Entry_Container().removeByName(newName);
        EXPECT_EQ(0, Aps_Kestravon_Entry_Container().GetCount());
        EXPECT_EQ(answeringBefore, answeringRecords());
    }
}

TEST_F(EntrySheets, ARenameToAnotherEntrysNameAsksBeforeOverwritingIt) {
    Store("Ann", "Ann's notes");
    Store("Bob", "Bob's notes");
    Aps_Kestravon_Entry entry(*Aps_Kestravon_Entry_Container().findByName("Ann"));
    entry.setDialogMode(Aps_Kestravon_Entry::Rename);
    Aps_Entry_Pages pages(entry);
    ScriptedSheet sheet(&pages);
    std::vector<std::string> firstAnswer;
    bool openAfterNo = false;
    sheet.steps = {
        [](ScriptedSheet& s) {
            SetMessageBoxAnswer(IDNO);
            // Lower case on purpose: the question must come up for "bob" although the stored name
            // is "Bob", so names are matched without regard to case.
            EXPECT_TRUE(Type(s, IDC_APS_ENTRY_NAME, "bob"));
            s.Click(IDOK);
        },
        [&](ScriptedSheet& s) {
            // No keeps the sheet open with "bob" still in the field, so the second click on OK
            // asks again without any typing. Taking the texts here leaves just the second question
            // for the check after the sheet.
            firstAnswer = BoxTexts();
            openAfterNo = ::IsWindowVisible(s.m_hWnd) != FALSE;
            SetMessageBoxAnswer(IDYES);
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ(std::vector<std::string>{kOverwriteText}, firstAnswer);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(std::vector<std::string>{kOverwriteText}, BoxTexts());
    Aps_StoreEditedEntry(entry, pages.getOriginalName());
    Aps_Kestravon_Entry_Container entries;
    // Two entries went in and one is left: Ann's record has moved to the new name and taken Bob's
    // place, which her notes under "bob" confirm.
    EXPECT_EQ(1, entries.GetCount());
    EXPECT_FALSE(entries.containsName("Ann"));
    Aps_Kestravon_Entry* renamed = entries.findByName("bob");
    ASSERT_NE(nullptr, renamed);
    EXPECT_STREQ("Ann's notes", renamed->getNotes());
}

TEST_F(EntrySheets, TheDefaultsForNewEntriesHaveNoName) {
    Aps_Kestravon_Entry entry;
    entry.setDialogMode(Aps_Kestravon_Entry::NewEntryDefaults);
    entry.setNotes("template");
    Aps_Entry_Pages pages(entry);
    ScriptedSheet sheet(&pages);
    // Both start as true, so a step that did not run cannot pass for a disabled field.
    bool nameEnabled = true;
    bool uniqueNameEnabled = true;
    sheet.steps = {
        [&](ScriptedSheet& s) {
            nameEnabled = IsEnabled(s, IDC_APS_ENTRY_NAME);
            // The text reaches the field although it is disabled; the empty name at the end shows
            // that the page does not read it back in this mode.
            EXPECT_TRUE(Type(s, IDC_APS_ENTRY_NAME, "Zed"));
            s.SetActivePage(1);
        },
        [&](ScriptedSheet& s) {
            uniqueNameEnabled = IsEnabled(s, IDC_APS_UNIQUE_NAME);
            // The address checks do not run for the defaults: an empty address is no fault.
            EXPECT_TRUE(ClickControl(s, IDC_APS_PERMANENT_ADDRESS));
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_FALSE(nameEnabled);
    EXPECT_FALSE(uniqueNameEnabled);
    EXPECT_STREQ("", entry.getName());
    EXPECT_TRUE(BoxTexts().empty());
}

// The online status shows what is known of the other person on the Internet, and whether his
// last address says he is connected; nothing of it is stored.
TEST_F(EntrySheets, TheOnlineStatusShowsTheAddressesAndWhetherTheOtherPersonIsConnected) {
    struct Case {
        const char* currentAddress;
        const char* status;
    } cases[] = {
        {"", "Not Connected To Internet"},
        {"192.0.2.5", "Connected To Internet"},
    };
    Aps_Entry_Icon_Container().seedBuiltInIcons();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Aps_Kestravon_Entry entry("Ann", "", 1);
        entry.setUniqueName("ann-pc");
        entry.getConnectSettings().getSocketSettings().m_directoryServer = "ils.example.org";
        entry.setCurrentAddress(c.currentAddress);
        entry.setDialogMode(Aps_Kestravon_Entry::OnlineStatus);
        Aps_Entry_Pages pages(entry);
        ScriptedSheet sheet(&pages);
        std::vector<std::string> shown;
        bool icon = false;
        sheet.steps = {[&](ScriptedSheet& s) {
            // The order of the ids is the order of the expected texts further down: status, unique
            // name, server, current address.
            for (int id : {IDC_APS_ENTRY_ONLINE, IDC_APS_UNIQUE_NAME, IDC_APS_SERVER, IDC_APS_ENTRY_CURRENT_ADDRESS})
                shown.push_back(TextOf(Control(s, id)));
            // The static control answers with the handle of its icon, or 0 when it has none.
            icon = ::SendMessageA(Control(s, IDC_APS_ENTRY_STATUS_ICON), STM_GETICON, 0, 0) != 0;
            s.Click(IDOK);
        }};
        ASSERT_EQ(IDOK, sheet.DoModal());
        EXPECT_EQ((std::vector<std::string>{c.status, "ann-pc", "ils.example.org", c.currentAddress}), shown);
        EXPECT_TRUE(icon) << "the entry's icon is shown";
        EXPECT_STREQ(c.currentAddress, entry.getCurrentAddress());
    }
}

// An entry's own security page names the entry in its caption (its tab) and in its refuse
// box; the defaults for new entries keep the template's texts.
TEST_F(EntrySheets, TheSecurityPageOfAnEntryNamesTheEntry) {
    struct Case {
        int mode;
        const char* caption;
        const char* refuse;
    };
    const Case cases[] = {
        {Aps_Kestravon_Entry::Properties, "Accept Calls from Ann", "&Do not accept calls from Ann"},
        {Aps_Kestravon_Entry::NewEntryDefaults, "Security", "&Do not accept calls from this person"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Aps_Kestravon_Entry entry("Ann", "", 1);
        entry.setDialogMode(c.mode);
        Aps_Entry_Pages pages(entry);
        ScriptedSheet sheet(&pages);
        std::string caption, tab, refuse;
        sheet.steps = {
            [](ScriptedSheet& s) { s.SetActivePage(5); },
            [&](ScriptedSheet& s) {
                // Page 5, the security page, was activated in a step of its own, so by now it is
                // the active page and its window and controls exist.
                caption = TextOf(s.GetActivePage()->m_hWnd);
                refuse = TextOf(Control(s, IDC_APS_REFUSE_CALLS));
                char text[128] = "";
                TCITEMA item = {};
                item.mask = TCIF_TEXT;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                // The tab control copies the text into the buffer given by pszText and cchTextMax.
                // The tab is asked as well as the page because the user reads the caption there.
                s.GetTabControl()->SendMessage(TCM_GETITEMA, 5, reinterpret_cast<LPARAM>(&item));
                tab = text;
                s.Click(IDCANCEL);
            },
        };
        ASSERT_EQ(IDCANCEL, sheet.DoModal());
        EXPECT_EQ(c.caption, tab);
        EXPECT_EQ(c.refuse, refuse);
        if (c.mode == Aps_Kestravon_Entry::Properties) EXPECT_EQ(c.caption, caption);
    }
}
