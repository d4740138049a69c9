// The "Manage keys" dialog of the security page over the system's real CryptoAPI: a new key
// (and one whose name is taken), delete asked first, export and import on the other side,
// backup and restore with the right and the wrong password and from a file that is no backup,
// each with its exact message; a container without a key-exchange key is no key of the user's;
// the small dialogs enable their buttons by what is typed; "&Keys..." opens the dialog.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincrypt.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "keys/aps_key_manager.h"
#include "settings/aps_security.h"
#include "settings_pages/aps_manage_keys_dialog.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_security_pages.h"
#include "settings_pages/page_test_support.h"

using namespace kv_test;

namespace {

// Runs the key dialogs against real key containers and checks their messages, the prompts they
// raise and the record they change. ManageKeys::Run opens the dialog over the fixture's security
// record, with Answers in place of the user's prompts and recorded message boxes in place of
// visible ones. Each press is looked at in the step after it, when its boxes and prompts have been
// noted. BoxTexts also empties the record of boxes, so every reading covers just what came since
// the last one. Containers outlive the process, so names are made distinctive and TearDown deletes
// them.
const char kProvider[] = "Microsoft Enhanced Cryptographic Provider v1.0";

// These texts are compared character for character, including the \r line breaks.
constexpr const char* kCreateFailed =
    "Kestravon failed to create a new key.\rMost likely the specified key name is already in use.\r\rTry another key "
    "name.";
constexpr const char* kDeleteQuestion =
    "Kestravon is about to delete your key. Once deleted it can only\rbe restored from a backup. If you create a new "
    "key using the\rsame name the actual key will be different.\r\rAre you sure you want to delete this key?";
// Built at start-up because it contains the provider's name, so it follows kProvider if that
// changes.
const std::string kCannotUse = std::string("Kestravon can not use the specified key. Contact the supplier of the \\\"") +
                               kProvider + "\\\" for possible remedies.";
constexpr const char* kFileError =
    "Kestravon could not complete the operation due to a file error.\rCheck to make sure the file name is correct.";
constexpr const char* kNotABackup =
    "Kestravon can not restore from the requested file. It appears not to be a Kestravon backup file.";
constexpr const char* kBackedUp = "Kestravon has successfully backed-up your key.";
constexpr const char* kImported = "Kestravon has successfully imported a key.";

using ScriptedKeys = Scripted<Aps_Manage_Keys_Dialog>;

// Answers as the user would, and notes what was asked.
struct Answers : Aps_Key_Prompts {
    CString keyName;
    CString backupPassword;
    CString restorePassword;
    std::vector<std::string> files;  // taken in turn
    // One entry for each prompt, in order. A file prompt is noted with its direction, filter id
    // and extension, as in "save 40064 exp".
    std::vector<std::string> asked;

    // Returns true, as if the user had confirmed, even when the name is empty.
    bool askNewKeyName(CWnd*, CString& name) override {
        asked.push_back("name");
        name = keyName;
        return true;
    }
    void tellAboutNewKey(CWnd*) override { asked.push_back("about"); }
    bool askBackupPassword(CWnd*, CString& password) override {
        asked.push_back("backup password");
        password = backupPassword;
        return true;
    }
    bool askRestorePassword(CWnd*, CString& password) override {
        asked.push_back("restore password");
        password = restorePassword;
        return true;
    }
    // Notes the request before looking for an answer, so a file prompt the test did not plan for
    // still appears in the log. With no file left it returns false, as if the user had cancelled.
    bool chooseFile(CWnd*, bool save, UINT filterId, const char* extension, CString& path) override {
        asked.push_back(std::string(save ? "save " : "open ") + std::to_string(filterId) + " " + extension);
        if (files.empty()) return false;
        // The path is copied out before the erase, which destroys the string it comes from.
        path = files.front().c_str();
        files.erase(files.begin());
        return true;
    }
};

// Reads the names out of the combo box in list order. The user's own keys may be among them, so
// tests look for their key and do not compare the whole list.
std::vector<std::string> ListedKeys(HWND dialog) {
    std::vector<std::string> keys;
    HWND list = ::GetDlgItem(dialog, IDC_APS_KEY_LIST);
    const LRESULT count = ::SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char name[256] = "";
        ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        keys.push_back(name);
    }
    return keys;
}

std::string SelectedKey(HWND dialog) {
    HWND list = ::GetDlgItem(dialog, IDC_APS_KEY_LIST);
    const LRESULT index = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when nothing is selected, which is reported here as an
    // empty name.
    if (index < 0) return std::string();
    char name[256] = "";
    ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
    return name;
}

bool Listed(HWND dialog, const std::string& key) {
    for (const std::string& name : ListedKeys(dialog))
        if (name == key) return true;
    return false;
}

// Delete, Backup, Export, Import enabled: "1111".
std::string KeyButtons(HWND dialog) {
    std::string states;
    for (int id : {IDC_APS_DELETE_KEY, IDC_APS_BACKUP_KEY, IDC_APS_EXPORT_KEY, IDC_APS_IMPORT_KEY})
        states += ::IsWindowEnabled(::GetDlgItem(dialog, id)) ? '1' : '0';
    return states;
}

// The click is sent, not posted, so the button's handler, with its prompts and message boxes, has
// run when this returns. An answer for a box must therefore be set before the press.
void Press(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void SetText(HWND dialog, int id, const char* text) {
    ::SendMessageA(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Opens the container without the flag that would create it, so a missing one makes the call fail.
// Success says only that the container exists, not that it holds a key.
bool ContainerExists(const std::string& name) {
    HCRYPTPROV context = 0;
    if (!::CryptAcquireContextA(&context, name.c_str(), kProvider, PROV_RSA_FULL, 0)) return false;
    ::CryptReleaseContext(context, 0);
    return true;
}

class ManageKeys : public ::testing::Test {
protected:
    void SetUp() override {
        InstallMessageBoxRecorder();
        SetMessageBoxAnswer(IDOK);
        // Process id and a running count keep names apart between runs and between tests. Process
        // 123456 gives "23456_1" for its first test, and so the key name "kvM23456_1".
        const std::string stamp = std::to_string(::GetCurrentProcessId() % 100000) + "_" + std::to_string(++s_count);
        key = "kvM" + stamp;
        other = "kvN" + stamp;
        security.setKeyString(kProvider);
    }
    void TearDown() override {
        for (const std::string& name : {key, other}) {
            // Deleting a key set yields no usable handle, so there is nothing to release. The
            // result is ignored because many tests never create one or both of the containers.
            HCRYPTPROV none = 0;
            ::CryptAcquireContextA(&none, name.c_str(), kProvider, PROV_RSA_FULL, CRYPT_DELETEKEYSET);
        }
        for (const std::string& file : files) ::DeleteFileA(file.c_str());
        // Tests change the answer to yes or no, and it is not part of the fixture, so it is put
        // back here for whatever runs next.
        SetMessageBoxAnswer(IDOK);
    }
    std::string File(const std::string& name) {
        char folder[MAX_PATH];
        ::GetTempPathA(MAX_PATH, folder);
        // Only composes the path and notes it for deletion; the file itself is written by the test
        // or by the dialog. The process id keeps runs apart in the shared temp folder.
        files.push_back(std::string(folder) + "kv-manage-" + std::to_string(::GetCurrentProcessId()) + "-" + name);
        return files.back();
    }
    // Runs the dialog over the record with the steps; each step sees the dialog's window.
    int Run(std::vector<std::function<void(HWND)>> steps) {
        // The dialog works on the fixture's own record and answers, so tests can read the changes
        // from them after Run returns.
        ScriptedKeys dialog(security, kProvider, answers);
        // Each wrapper holds its own copy of the step and passes on just the window handle, so
        // steps need not know the dialog's class.
        for (auto& step : steps) dialog.steps.push_back([step](ScriptedKeys& d) { step(d.m_hWnd); });
        return static_cast<int>(dialog.DoModal());
    }

    Aps_Security security;
    Answers answers;
    std::string key;
    std::string other;
    std::vector<std::string> files;
    // Static because the fixture is built anew for each test, while the count must go on rising.
    static int s_count;
};
int ManageKeys::s_count = 0;

// What the timer saw of the "Manage keys" dialog the security page opened.
std::string s_selected;
std::string s_caption;

// Runs in the dialog's own modal loop: notes its caption and selected key, then presses OK.
void CALLBACK NoteManageKeysAndClose(HWND, UINT, UINT_PTR id, DWORD) {
    // A tick may come while another window is active, such as the security sheet. The caption then
    // differs and the timer keeps running until the dialog is in front.
    HWND dialog = ::GetActiveWindow();
    char caption[64] = "";
    ::GetWindowTextA(dialog, caption, sizeof caption);
    if (std::string(caption) != "Manage keys") return;
    ::KillTimer(nullptr, id);
    s_caption = caption;
    s_selected = SelectedKey(dialog);
    // Ends the dialog's modal loop, which lets the click that opened it return.
    Press(dialog, IDOK);
}

}  // namespace

TEST_F(ManageKeys, ANewKeyIsMadeAndSelectedAndATakenNameIsRefused) {
    answers.keyName = key.c_str();
    std::vector<std::string> boxes;
    std::string selected;
    std::string buttons;
    ASSERT_EQ(IDOK, Run({
                        [&](HWND d) { Press(d, IDC_APS_NEW_KEY); },
                        [&](HWND d) {
                            // Read in the step after the first press and before the second, so the
                            // list must still be empty here. The refusal appears only in the
                            // reading after Run.
                            boxes = BoxTexts();
                            selected = SelectedKey(d);
                            buttons = KeyButtons(d);
                            Press(d, IDC_APS_NEW_KEY);  // the same name again
                        },
                        [&](HWND d) { Press(d, IDOK); },
                    }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(key, selected);
    EXPECT_EQ("1111", buttons);
    // "about" comes once, after the first name: the explanation is given only for a key that was
    // really made. The second attempt stops at the taken name.
    EXPECT_EQ((std::vector<std::string>{"name", "about", "name"}), answers.asked);
    EXPECT_EQ(std::vector<std::string>{kCreateFailed}, BoxTexts());
    // The failed second attempt leaves the first key selected, and OK stores its name.
    EXPECT_STREQ(key.c_str(), security.getKeyName());
    EXPECT_TRUE(ContainerExists(key));
}

TEST_F(ManageKeys, DeleteAsksFirstAndTakesTheKeyOnlyOnYes) {
    // Made directly through the key manager, so the dialog opens with the key already there.
    ASSERT_TRUE(Aps_Key_Manager(kProvider).createKey(key.c_str()).succeeded);
    security.setKeyName(key.c_str());
    std::vector<RecordedBox> afterNo;
    bool listedAfterNo = false;
    bool listedAfterYes = true;
    ASSERT_EQ(IDCANCEL, Run({
                            [&](HWND d) {
                                SetMessageBoxAnswer(IDNO);
                                Press(d, IDC_APS_DELETE_KEY);
                            },
                            [&](HWND d) {
                                // Takes the whole records, as the buttons and icon are checked as
                                // well as the text. It also empties the list, so the question
                                // after "yes" is counted on its own.
                                afterNo = TakeRecordedBoxes();
                                listedAfterNo = Listed(d, key);
                                SetMessageBoxAnswer(IDYES);
                                Press(d, IDC_APS_DELETE_KEY);
                            },
                            [&](HWND d) {
                                listedAfterYes = Listed(d, key);
                                Press(d, IDCANCEL);
                            },
                        }));
    ASSERT_EQ(1u, afterNo.size());
    EXPECT_EQ(kDeleteQuestion, afterNo[0].text);
    // The masks keep only the button set and the icon, so other bits, such as the choice of
    // default button, do not affect the comparison.
    EXPECT_EQ(static_cast<unsigned>(MB_YESNO | MB_ICONEXCLAMATION), afterNo[0].type & (MB_TYPEMASK | MB_ICONMASK));
    EXPECT_TRUE(listedAfterNo);
    EXPECT_EQ(std::vector<std::string>{kDeleteQuestion}, BoxTexts());
    EXPECT_FALSE(listedAfterYes);
    // The dialog was closed with Cancel, yet the key is gone and the record no longer names it: a
    // confirmed deletion takes effect at once and Cancel does not undo it.
    EXPECT_FALSE(ContainerExists(key));
    EXPECT_TRUE(security.getKeyName().IsEmpty());
}

TEST_F(ManageKeys, ExportedKeysImportIntoTheOtherPersonsRecordAndABadFileIsAFileError) {
    ASSERT_TRUE(Aps_Key_Manager(kProvider).createKey(key.c_str()).succeeded);
    security.setKeyName(key.c_str());
    const std::string exported = File("keys.exp");
    const std::string garbage = File("garbage.exp");
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before the dialog opens it.
    std::ofstream(garbage, std::ios::binary) << "(no keys here)";
    // Taken in turn: the export writes the first, the first import reads that same file back, and
    // the second import gets the garbage.
    answers.files = {exported, exported, garbage};
    std::vector<std::string> afterExport;
    // Starts set so that the import can be seen to clear it. Keys read from a file did not come
    // from a conversation.
    security.setKeysFromConversation(true);
    ASSERT_EQ(IDOK, Run({
                        [&](HWND d) { Press(d, IDC_APS_EXPORT_KEY); },
                        [&](HWND d) {
                            afterExport = BoxTexts();
                            Press(d, IDC_APS_IMPORT_KEY);
                        },
                        [&](HWND d) {
                            EXPECT_EQ(std::vector<std::string>{kImported}, BoxTexts());
                            Press(d, IDC_APS_IMPORT_KEY);
                        },
                        [&](HWND d) { Press(d, IDOK); },
                    }));
    // A successful export shows no message, unlike a successful import.
    EXPECT_TRUE(afterExport.empty());
    EXPECT_EQ(std::vector<std::string>{kFileError}, BoxTexts());
    EXPECT_EQ((std::vector<std::string>{"save 40064 exp", "open 40064 exp", "open 40064 exp"}), answers.asked);
    // The failed second import leaves the keys taken by the first in place.
    EXPECT_GT(security.getTheirExchangeKey().GetLength(), 0);
    EXPECT_GT(security.getTheirSignatureKey().GetLength(), 0);
    EXPECT_FALSE(security.keysFromConversation());
}

TEST_F(ManageKeys, ABackupRestoresWithItsPasswordOnlyAndAFileThatIsNoBackupIsRefusedBeforeAnyPassword) {
    ASSERT_TRUE(Aps_Key_Manager(kProvider).createKey(key.c_str()).succeeded);
    security.setKeyName(key.c_str());
    const std::string backup = File("key.bak");
    const std::string notBackup = File("other.bak");
    std::ofstream(notBackup, std::ios::binary) << "(3 ,no backup)";
    answers.backupPassword = "right one";
    // The backup is written to the first file. The three restores then open the one that is no
    // backup, and the good one twice, with the wrong and then the right password.
    answers.files = {backup, notBackup, backup, backup};
    std::vector<std::vector<std::string>> boxes;
    std::vector<std::string> asked;
    bool listedAfterDelete = true;
    std::string selectedAfterRestore;
    // Runs as a step of its own after a press. It keeps only the last prompt of that press, which
    // shows how far it got: "open 40066 bak" for the bad file means no password was asked for.
    // Clearing the log stops an old prompt from being counted for the next press.
    auto note = [&](HWND) {
        boxes.push_back(BoxTexts());
        asked.push_back(answers.asked.empty() ? "" : answers.asked.back());
        answers.asked.clear();
    };
    ASSERT_EQ(IDOK, Run({
                        [&](HWND d) { Press(d, IDC_APS_BACKUP_KEY); },
                        note,
                        [&](HWND d) {
                            SetMessageBoxAnswer(IDYES);
                            Press(d, IDC_APS_DELETE_KEY);
                        },
                        [&](HWND d) {
                            // Discards the delete question, which would otherwise turn up in the
                            // next note, and returns to the plain OK answer.
                            TakeRecordedBoxes();
                            SetMessageBoxAnswer(IDOK);
                            listedAfterDelete = Listed(d, key);
                            Press(d, IDC_APS_RESTORE_KEY);  // no backup file
                        },
                        note,
                        [&](HWND d) {
                            answers.restorePassword = "wrong one";
                            Press(d, IDC_APS_RESTORE_KEY);
                        },
                        note,
                        [&](HWND d) {
                            // The wrong password must not have brought the key back.
                            EXPECT_FALSE(Listed(d, key));
                            answers.restorePassword = "right one";
                            Press(d, IDC_APS_RESTORE_KEY);
                        },
                        note,
                        [&](HWND d) {
                            selectedAfterRestore = SelectedKey(d);
                            Press(d, IDOK);
                        },
                    }));
    const std::string restored = "Kestravon has succussfully restored the " + key + " key.";
    // One inner list for each note, in step order: backup, bad file, wrong password, right
    // password.
    const std::vector<std::vector<std::string>> expected = {{kBackedUp}, {kNotABackup}, {kCannotUse}, {restored}};
    EXPECT_EQ(expected, boxes);
    EXPECT_EQ((std::vector<std::string>{"save 40066 bak", "open 40066 bak", "restore password", "restore password"}),
              asked);
    EXPECT_FALSE(listedAfterDelete);
    EXPECT_EQ(key, selectedAfterRestore);
    // Looks for the key itself, since a container could come back without one.
    EXPECT_TRUE(Aps_Key_Manager(kProvider).hasExchangeKey(key.c_str()));
    EXPECT_STREQ(key.c_str(), security.getKeyName());
    // The backup and restore passwords are not left behind in the record.
    EXPECT_TRUE(security.getDialogPassword().IsEmpty());
}

TEST_F(ManageKeys, AContainerWithoutAnExchangeKeyIsNoKeyOfTheUsers) {
    HCRYPTPROV empty = 0;
    // Creates the container but generates no key in it, which is the state under test.
    ASSERT_TRUE(::CryptAcquireContextA(&empty, other.c_str(), kProvider, PROV_RSA_FULL, CRYPT_NEWKEYSET));
    ::CryptReleaseContext(empty, 0);
    security.setKeyName(other.c_str());
    bool listed = true;
    std::string buttons;
    ASSERT_EQ(IDOK, Run({[&](HWND d) {
        listed = Listed(d, other);
        // The buttons are all disabled only when no key is listed. Where the user has other keys
        // this reading is skipped, and so is the check on it below.
        if (ListedKeys(d).empty()) buttons = KeyButtons(d);
        Press(d, IDOK);
    }}));
    EXPECT_FALSE(listed);
    if (!buttons.empty()) {
        EXPECT_EQ("0000", buttons);
    }
    // The record named this container at the start. After OK it must not, as the container was
    // never on offer in the list.
    EXPECT_STRNE(other.c_str(), security.getKeyName());
}

TEST(KeyDialogs, TheirButtonsFollowWhatIsTyped) {
    struct Case {
        UINT templateId;
        int first;
        int second;  // 0: none
        const char* firstText;
        const char* secondText;
        bool enabled;
    };
    // For the backup dialog both fields must be filled and equal: "abc" with "abd" leaves OK
    // disabled, "abc" twice enables it. The other dialogs only need some text in their one field.
    const Case cases[] = {
        {IDD_APS_NEW_KEY, IDC_APS_NEW_KEY_NAME, 0, "", "", false},
        {IDD_APS_NEW_KEY, IDC_APS_NEW_KEY_NAME, 0, "mine", "", true},
        {IDD_APS_BACKUP_KEY, IDC_APS_BACKUP_PASSWORD, IDC_APS_BACKUP_PASSWORD_CONFIRM, "", "", false},
        {IDD_APS_BACKUP_KEY, IDC_APS_BACKUP_PASSWORD, IDC_APS_BACKUP_PASSWORD_CONFIRM, "abc", "abd", false},
        {IDD_APS_BACKUP_KEY, IDC_APS_BACKUP_PASSWORD, IDC_APS_BACKUP_PASSWORD_CONFIRM, "abc", "abc", true},
        {IDD_APS_RESTORE_KEY, IDC_APS_RESTORE_PASSWORD, 0, "", "", false},
        {IDD_APS_RESTORE_KEY, IDC_APS_RESTORE_PASSWORD, 0, "abc", "", true},
    };
    for (const Case& c : cases) {
        bool enabled = !c.enabled;
        CString taken;
        // Takes the common base class so that both dialog types can share it. It presses OK when
        // enabled and Cancel otherwise, so the dialog closes either way and a wrong state shows as
        // a failed comparison, not as a test that hangs.
        auto check = [&](CDialog& d) {
            SetText(d.m_hWnd, c.first, c.firstText);
            if (c.second) SetText(d.m_hWnd, c.second, c.secondText);
            enabled = ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDOK)) != FALSE;
            Press(d.m_hWnd, enabled ? IDOK : IDCANCEL);
        };
        if (c.templateId == IDD_APS_NEW_KEY) {
            Scripted<Aps_New_Key_Dialog> dialog;
            dialog.steps = {[&](Scripted<Aps_New_Key_Dialog>& d) { check(d); }};
            dialog.DoModal();
            taken = dialog.keyName;
        } else {
            // Backup and restore share one class and differ by template, while the new key dialog
            // has its own. The typed text is read from the object after DoModal, when the window
            // is gone.
            Scripted<Aps_Key_Password_Dialog> dialog(c.templateId);
            dialog.steps = {[&](Scripted<Aps_Key_Password_Dialog>& d) { check(d); }};
            dialog.DoModal();
            taken = dialog.password;
        }
        EXPECT_EQ(c.enabled, enabled) << c.templateId << " " << c.firstText << "/" << c.secondText;
        // Only an accepted dialog has to hand over its text; after Cancel the value is not
        // checked.
        if (c.enabled) {
            EXPECT_STREQ(c.firstText, taken);
        }
    }
}

TEST_F(ManageKeys, KeysOnTheSecurityPageOpensTheDialogOverTheChosenProvider) {
    ASSERT_TRUE(Aps_Key_Manager(kProvider).createKey(key.c_str()).succeeded);
    security.setDisplayContext(Aps_Security_Pages::kPageContext);
    security.setKeyName(key.c_str());
    Aps_Security_Pages pages(security);
    // Gives the page the scripted answers, so the dialog it opens does not wait for a real user.
    pages.setKeyPrompts(&answers);
    ScriptedSheet sheet(&pages);
    // These outlive a test, so they are cleared to keep an earlier run's values from satisfying
    // the checks.
    s_selected.clear();
    s_caption.clear();
    sheet.steps = {
        [&](ScriptedSheet& s) {
            EXPECT_TRUE(ClickControl(s, IDC_APS_PUBLIC_KEY));
            // Inside the dialog's own loop: note what it shows, then close it with OK.
            ::SetTimer(nullptr, 0, 50, NoteManageKeysAndClose);
            // Blocks in the dialog's modal loop until the timer callback presses OK, so the timer
            // has to be started first. The next step then cancels the sheet.
            EXPECT_TRUE(ClickControl(s, IDC_APS_KEYS));
        },
        [](ScriptedSheet& s) { s.Click(IDCANCEL); },
    };
    sheet.DoModal();
    EXPECT_EQ("Manage keys", s_caption);
    // The record names this key, so finding it selected shows that the dialog was opened over the
    // page's record and found the key with its provider.
    EXPECT_EQ(key, s_selected);
}
