// The chat settings record: its stored form byte for byte, a stored record read back over
// the registry, the versions it takes, and the rule that no chat text is written in the
// colour of the window behind it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chatwindow/gui_chat_settings.h"
#include "product_test_support.h"
#include "record_mutations.h"

using namespace kv_test;

namespace {

// In each stored format the text's length stands before the text itself: 13 for MS Sans Serif
// here, 11 for Courier New in the changed record below.
const std::string kMyDefault = "< 1 >(4160749631 ,0 ,160 ,0 ,0 ,1 ,0 ,(13 ,0 ,MS Sans Serif) ,)";
// Differs from kMyDefault in the colour field alone. 16711680 is 0xFF0000, and a COLORREF keeps
// blue in its high byte, so this is pure blue.
const std::string kTheirDefault = "< 1 >(4160749631 ,0 ,160 ,0 ,16711680 ,1 ,0 ,(13 ,0 ,MS Sans Serif) ,)";

// A window of a colour no default uses: pale yellow, with dark green text.
constexpr COLORREF kWindow = RGB(255, 255, 224);
constexpr COLORREF kWindowText = RGB(0, 100, 0);
// Answers for the window and its text only; any other index gets 0, which is black.
DWORD WINAPI TestColours(int index) { return index == COLOR_WINDOW ? kWindow : index == COLOR_WINDOWTEXT ? kWindowText : 0; }

// Puts the fake colours in for its own lifetime and then restores the call it replaced. The call
// is set for the whole class, so without the restore later tests would still see the pale window.
class Test_Colours {
public:
    Test_Colours() : m_before(Gui_Chat_Settings::setSystemColourCall(&TestColours)) {}
    ~Test_Colours() { Gui_Chat_Settings::setSystemColourCall(m_before); }

private:
    Gui_Chat_Settings::System_Colour_Call m_before;
};

// Changes the colour and nothing else, so a case that compares colours can't be upset by another
// field.
CHARFORMATA Coloured(const Gfc_CharFormat& base, COLORREF colour) {
    CHARFORMATA format = base;
    format.crTextColor = colour;
    return format;
}

}  // namespace

TEST(ChatSettings, StoredFormByteForByte) {
    Gui_Chat_Settings defaults;
    EXPECT_EQ("< 1 >(1 ," + kMyDefault + " ," + kTheirDefault + " ,)", WrittenWith(kRegistryFlags, defaults));
    EXPECT_EQ(0xFF0000u, defaults.getTheirFormat().crTextColor) << "the other user's text is blue";

    // The expected text below shows where each change lands: send on enter becomes the leading 0,
    // CFE_BOLD the 1 after the mask, and the height 240 in place of 160. Their format must stay at
    // its default.
    Gui_Chat_Settings changed;
    changed.setSendOnEnter(false);
    CHARFORMATA mine = changed.getMyFormat();
    mine.yHeight = 240;
    mine.dwEffects = CFE_BOLD;
    std::strcpy(mine.szFaceName, "Courier New");
    changed.setMyFormat(mine);
    const std::string text = WrittenWith(kRegistryFlags, changed);
    EXPECT_EQ("< 1 >(0 ,< 1 >(4160749631 ,1 ,240 ,0 ,0 ,1 ,0 ,(11 ,0 ,Courier New) ,) ," + kTheirDefault + " ,)", text);

    Gui_Chat_Settings read;
    ASSERT_TRUE(ReadWith(kRegistryFlags, text, read));
    EXPECT_FALSE(read.sendsOnEnter());
    // Writing the read record again checks the fields that have no assertion of their own, such as
    // height, effects and face name.
    EXPECT_EQ(text, WrittenWith(kRegistryFlags, read));
}

TEST(ChatSettings, VersionsFromOneUpAreReadAVersionBelowOneKeepsTheValues) {
    // The body turns send on enter off, the opposite of the default, so that one flag tells
    // whether the record was taken.
    const std::string body = "(0 ," + kMyDefault + " ," + kTheirDefault + " ,)";
    struct Case {
        const char* version;
        bool read;
    };
    const Case cases[] = {{"< 1 >", true}, {"< 7 >", true}, {"< 0 >", false}, {"< -3 >", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Gui_Chat_Settings settings;
        ReadWith(kRegistryFlags, c.version + body, settings);
        // With "< 7 >" the stored 0 is taken and the flag is false; with "< 0 >" the default true
        // must survive.
        EXPECT_EQ(!c.read, settings.sendsOnEnter());
    }
    // A damaged text changes nothing.
    Gui_Chat_Settings settings;
    // The cut falls inside the second format, after the 0 and the first format were already
    // readable. The flag must still be true, so values can't be applied as they are parsed.
    EXPECT_FALSE(ReadWith(kRegistryFlags, "< 1 >(0 ," + kMyDefault + " ,< 1 >(41", settings));
    EXPECT_TRUE(settings.sendsOnEnter());
}

TEST(ChatSettings, TextInTheWindowsColourTakesTheWindowTextColour) {
    Test_Colours colours;
    // Defaults: black and blue stay as they are on a pale window.
    Gui_Chat_Settings defaults;
    EXPECT_EQ(RGB(0, 0, 0), defaults.getMyFormat().crTextColor);
    EXPECT_EQ(0xFF0000u, defaults.getTheirFormat().crTextColor);

    // After a read: either format, or both, in the window's colour.
    struct Case {
        const char* name;
        COLORREF mine, theirs;
        COLORREF expectedMine, expectedTheirs;
    };
    // The match is exact: in the last case one step of blue to either side of 224 is enough for a
    // colour to be kept.
    const Case cases[] = {
        {"mine", kWindow, RGB(1, 2, 3), kWindowText, RGB(1, 2, 3)},
        {"theirs", RGB(9, 9, 9), kWindow, RGB(9, 9, 9), kWindowText},
        {"both", kWindow, kWindow, kWindowText, kWindowText},
        {"near the window's, kept", RGB(255, 255, 223), RGB(255, 255, 225), RGB(255, 255, 223), RGB(255, 255, 225)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Chat_Settings stored;
        // Stored elsewhere (another window colour): the colours are written as they are.
        Gui_Chat_Settings::setSystemColourCall(nullptr);
        stored.setMyFormat(Coloured(stored.getMyFormat(), c.mine));
        stored.setTheirFormat(Coloured(stored.getTheirFormat(), c.theirs));
        const std::string text = WrittenWith(kRegistryFlags, stored);
        // The fake returns before the read, so the stored colours meet the pale window for the
        // first time there.
        Gui_Chat_Settings::setSystemColourCall(&TestColours);
        Gui_Chat_Settings read;
        ASSERT_TRUE(ReadWith(kRegistryFlags, text, read));
        EXPECT_EQ(c.expectedMine, read.getMyFormat().crTextColor);
        EXPECT_EQ(c.expectedTheirs, read.getTheirFormat().crTextColor);
    }

    // A colour change of the system: the rule says whether a format changed.
    Gui_Chat_Settings settings;
    // Setting a format doesn't apply the rule by itself, which is why the first applySystemColours
    // still finds something to change. The second finds the text colour already in place and
    // reports no change.
    settings.setTheirFormat(Coloured(settings.getTheirFormat(), kWindow));
    EXPECT_TRUE(settings.applySystemColours());
    EXPECT_EQ(kWindowText, settings.getTheirFormat().crTextColor);
    EXPECT_FALSE(settings.applySystemColours());
}

TEST(ChatSettings, TheFirstRecordOfTheTableIsStoredAndReadBack) {
    // The key is removed before the test as well as after it, so a record left by an interrupted
    // run can't affect the count.
    const CString key = CString("Software\\Morvenhal\\KestravonChatWindowTest") + Gui_Chat_Settings::kTableName;
    ::RegDeleteTreeA(HKEY_CURRENT_USER, key);
    Gui_Chat_Settings settings;
    settings.setSendOnEnter(false);
    {
        Gui_Chat_Settings_Container table;
        Aps_StoreAsFirst(table, settings);
        settings.setSendOnEnter(true);
        Aps_StoreAsFirst(table, Gui_Chat_Settings());
    }
    Gui_Chat_Settings_Container table;
    EXPECT_EQ(1, table.GetCount()) << "stored over the first record, not beside it";
    Gui_Chat_Settings read;
    // Starts from false, the opposite of what was stored last, so the true expected below can only
    // come from the table.
    read.setSendOnEnter(false);
    ASSERT_TRUE(Aps_LoadFirst(table, read));
    EXPECT_TRUE(read.sendsOnEnter());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, key);
}

// The two seed texts cover both values of the send on enter field.
TEST(ChatSettings, MutatedStoredTextsAreRefusedOrReadBackTheSame) {
    Gui_Chat_Settings changed;
    changed.setSendOnEnter(false);
    EXPECT_TRUE(RefusedOrReadBackTheSame<Gui_Chat_Settings>(
        kRegistryFlags, {WrittenWith(kRegistryFlags, Gui_Chat_Settings()), WrittenWith(kRegistryFlags, changed)}));
}
