// The "Security" page: the controls each authentication method enables, the password checks
// (required, typed the same twice), the public-key checks (their key, an own key, a key taken
// from a conversation shown once), each with its message; and the page only in its context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "entries/entry_test_support.h"
#include "settings_pages/aps_security_pages.h"
#include "settings_pages/page_test_support.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

constexpr const char* kPasswordRequired = "A password is required with the current settings.";
constexpr const char* kPasswordsDiffer = "Passwords don't match!";
// The line breaks are single \r characters and the whole text is compared, so they must stay as
// they are.
constexpr const char* kNeedTheirKey =
    "Kestravon needs other user's public key in order to perform\rpublic/private key exchange. Return to the Manage "
    "Keys dialog\rand click the Import button.";
// The two spaces before "button" belong to the text compared.
constexpr const char* kNeedOwnKey =
    "Kestravon requires that you define a key to perform public/private key exchange.\rReturn to the Manage Keys "
    "dialog and click the New  button.";
constexpr const char* kKeyFromConversation =
    "Kestravon obtained the other user's public key from a previous\rsession with that user. The earlier session was "
    "not fully secure. If\ryou're not sure this key is from the other user, you should import\rthat user's key through "
    "the Manage Keys dialog.";

class SecurityPage : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        TakeRecordedBoxes();
        SetMessageBoxAnswer(IDOK);
        // Without this context addPages throws, as the last test shows, so it is set before a test
        // builds its pages.
        security.setDisplayContext(Aps_Security_Pages::kPageContext);
    }

    // The test and the pages work on this one object: tests read the results from it, and one
    // changes it while the sheet is open.
    Aps_Security security;
};

}  // namespace

TEST_F(SecurityPage, EachMethodEnablesItsControls) {
    struct Case {
        int button;
        const char* enabled;  // Keys..., encrypt, provider, password, confirmation
    };
    // All cases run on one open page, so each click must also undo the method before it. Going
    // from "01111" to "11100" turns the two password boxes off again and "Keys..." on.
    const Case cases[] = {
        {IDC_APS_UNIQUE_NAME_METHOD, "00000"},
        {IDC_APS_SIMPLE_PASSWORD, "00011"},
        {IDC_APS_CRYPTO_PASSWORD, "01111"},
        {IDC_APS_PUBLIC_KEY, "11100"},
    };
    Aps_Security_Pages pages(security);
    ScriptedSheet sheet(&pages);
    std::vector<std::string> seen;
    std::string providers;
    sheet.steps = {[&](ScriptedSheet& s) {
        providers = std::to_string(::SendMessageA(Control(s, IDC_APS_PROVIDER), CB_GETCOUNT, 0, 0));
        for (const Case& c : cases) {
            EXPECT_TRUE(ClickControl(s, c.button));
            std::string states;
            // The order of these ids gives the order of the digits in the expected strings, so the
            // two must be changed together.
            for (int id : {IDC_APS_KEYS, IDC_APS_ENCRYPT, IDC_APS_PROVIDER, IDC_APS_PASSWORD, IDC_APS_PASSWORD_CONFIRM})
                states += IsEnabled(s, id) ? '1' : '0';
            seen.push_back(states);
        }
        s.Click(IDCANCEL);
    }};
    sheet.DoModal();
    // Wine's own providers open as RSA full providers and make RC4 keys from MD5 hashes.
    EXPECT_NE("0", providers);
    // The loop below indexes both lists by the same position, so their lengths must agree first.
    ASSERT_EQ(std::size(cases), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(cases[i].enabled, seen[i]) << cases[i].button;
}

TEST_F(SecurityPage, ThePasswordMustBeGivenAndTypedTheSameTwice) {
    Aps_Security_Pages pages(security);
    ScriptedSheet sheet(&pages);
    std::vector<std::vector<std::string>> boxes;
    std::vector<int> focus;
    auto note = [&](ScriptedSheet&) {
        boxes.push_back(BoxTexts());
        focus.push_back(FocusId());
    };
    sheet.steps = {
        [](ScriptedSheet& s) {
            EXPECT_TRUE(ClickControl(s, IDC_APS_SIMPLE_PASSWORD));
            s.Click(IDOK);
        },
        note,
        [](ScriptedSheet& s) {
            EXPECT_TRUE(Type(s, IDC_APS_PASSWORD, "s\xE9same"));
            // Differs from the password in the case of its first letter only, so the refusal shows
            // that case counts. The \xE9 is a byte outside ASCII; the escape ends at the "s"
            // because that is no hexadecimal digit.
            EXPECT_TRUE(Type(s, IDC_APS_PASSWORD_CONFIRM, "S\xE9same"));
            s.Click(IDOK);
        },
        note,
        [](ScriptedSheet& s) {
            // Only the confirmation is typed again: the refusal must have left the password box as
            // it was.
            EXPECT_TRUE(Type(s, IDC_APS_PASSWORD_CONFIRM, "s\xE9same"));
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    const std::vector<std::vector<std::string>> expected = {{kPasswordRequired}, {kPasswordsDiffer}};
    EXPECT_EQ(expected, boxes);
    // Both refusals put the focus in the first password box, even when it was the confirmation
    // that differed.
    EXPECT_EQ((std::vector<int>{IDC_APS_PASSWORD, IDC_APS_PASSWORD}), focus);
    EXPECT_EQ(Aps_Security::SimplePassword, security.getAuthenticationMethod());
    EXPECT_STREQ("s\xE9same", security.getPassword());
}

TEST_F(SecurityPage, PublicKeysNeedTheirKeyAndAnOwnKeyAndAKeyFromAConversationIsShownOnce) {
    Aps_Security_Pages pages(security);
    ScriptedSheet sheet(&pages);
    std::vector<std::vector<std::string>> boxes;
    auto note = [&](ScriptedSheet&) { boxes.push_back(BoxTexts()); };
    Gfc_Buffer theirKey;
    // Four plain bytes are enough for this page: once they are set, its next complaint is about
    // the missing own key.
    theirKey.Append(reinterpret_cast<const BYTE*>("blob"), 4);
    sheet.steps = {
        [](ScriptedSheet& s) {
            EXPECT_TRUE(ClickControl(s, IDC_APS_PUBLIC_KEY));
            s.Click(IDOK);
        },
        note,
        [&](ScriptedSheet& s) {
            // The sheet is already open, so the next OK passes this check only if the page looks
            // at the object again instead of at what it held on opening.
            security.setTheirExchangeKey(theirKey);  // as a conversation stores it
            s.Click(IDOK);
        },
        note,
        [&](ScriptedSheet& s) {
            // A key name is all the page asks for as an own key; no key is made here.
            security.setKeyName("My key");
            s.Click(IDOK);
        },
    };
    ASSERT_EQ(IDOK, sheet.DoModal());
    const std::vector<std::vector<std::string>> expected = {{kNeedTheirKey}, {kNeedOwnKey}};
    EXPECT_EQ(expected, boxes);
    // The third OK shows this notice and still closes the sheet. No note step follows it, so its
    // text is read here and is not among the boxes above.
    EXPECT_EQ(std::vector<std::string>{kKeyFromConversation}, BoxTexts());
    // Showing the notice clears the flag, which is what keeps it from appearing a second time.
    EXPECT_FALSE(security.keysFromConversation());
    EXPECT_EQ(Aps_Security::PublicKey, security.getAuthenticationMethod());
}

TEST_F(SecurityPage, ThePageIsOnlyForItsDisplayContext) {
    // Replaces the context given in SetUp before the pages are built.
    security.setDisplayContext(0);
    Aps_Security_Pages pages(security);
    CPropertySheet sheet;
    EXPECT_TRUE(ThrowsOwn<Exc_Bad_Data>([&] { pages.addPages(&sheet); }, [](Exc_Bad_Data& e) {
        EXPECT_STREQ("Aps_Security::addPages", e.GetObjectName());
        EXPECT_STREQ("Invalid display context.", e.GetProblem());
    }));
    // The context is checked before any page is added, so a refused call leaves the sheet as it
    // was.
    EXPECT_EQ(0, sheet.GetPageCount());
}
