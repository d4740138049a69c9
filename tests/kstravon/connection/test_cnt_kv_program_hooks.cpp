// What the program gives the entries' connection managers: a call whose connect settings lack
// what it needs asks for them (the editor scripted, and the real "Address and Phone" dialog
// driven as a user would), and the rendezvous weighs the time the entry's queued files take at
// the entry's rate; the program's start installs both.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "classes/base/gfc_uint64.h"
#include "classes/base/osc_hook.h"
#include "classes/records/filfixif.h"
#include "classes/transport/link/request_ids.h"
#include "classes/transport/link/request_task.h"
#include "connection/cnt_kv.h"
#include "connection/cnt_kv_program_hooks.h"
#include "connection_test_support.h"
#include "conversation_test_support.h"
#include "queue/aps_send_entry.h"
#include "queue/aps_send_entry_container.h"
#include "queue/aps_send_queue_throughput.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "settings_pages/aps_page_ids.h"
#include "support/dialog_script.h"

namespace kv_test {
namespace {

// Work kept until it is done (a persistent task request).
class Kept_Work : public Request_Task {
public:
    Kept_Work() : Request_Task(true, false, true, false) {}
    Request_Base* Clone(bool) const override { return new Kept_Work(*this); }
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override { return Request_Id::FilePickupNotify; }
    bool Run() override { return true; }
    void GetDescription(CString& description) const override { description = "Deliver the files to Ann"; }
};

// Ann's stored connect settings: her unique name, a permanent address to call, and that
// address (empty: the call lacks it).
void StoreAnnsSettings(const char* address) {
    Aps_Connect_Settings settings;
    settings.setUniqueName("ann-pc");
    settings.setConnectType(Aps_Connect_Settings::PermanentAddress);
    settings.setAddress(address);
    Aps_Connect_Settings_Container table;
    table.SetQualifier("Ann");
    Aps_StoreAsFirst(table, settings);
}

std::string StoredAddress() {
    Aps_Connect_Settings settings;
    Aps_Connect_Settings_Container table;
    table.SetQualifier("Ann");
    if (!Aps_LoadFirst(table, settings)) return "<none>";
    return std::string(settings.getAddress());
}

class ConnectSettingsEditor : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        SetLocalUser("Bob-PC");
    }
    void TearDown() override {
        Cnt_KV::SetConnectSettingsEditor(nullptr);
        ConversationTest::TearDown();
    }
    Test_Answer_Mode answerMode;
};

// The editor asked for, over the progress dialog; the call placed only when it confirms
// settings that hold the address, which are then stored. Otherwise the progress goes, nothing
// dials, and the queued work is let go.
TEST_F(ConnectSettingsEditor, ACallLackingItsAddressAsksForItAndGoesOnOnlyWhenConfirmed) {
    struct Case {
        const char* what;
        bool installed;
        bool confirm;
        const char* typed;
        bool dials;
        const char* stored;
    } cases[] = {
        {"no editor", false, false, "", false, ""},
        {"cancelled", true, false, "127.0.0.1", false, ""},
        {"confirmed without the address", true, true, "", false, ""},
        {"confirmed with the address", true, true, "127.0.0.1", true, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreAnnsSettings("");
        std::vector<std::string> asked;
        HWND parentGiven = nullptr;
        if (c.installed) {
            Cnt_KV::SetConnectSettingsEditor([&](const CString& entryName, Aps_Connect_Settings& settings, HWND parent) {
                asked.push_back(std::string(entryName) + " lacking \"" + std::string(settings.getAddress()) + "\"");
                parentGiven = parent;
                settings.setAddress(c.typed);
                return c.confirm;
            });
        } else {
            Cnt_KV::SetConnectSettingsEditor(nullptr);
        }
        Test_Entry entry("Ann", "Ann");
        entry.task->Enqueue(Kept_Work());
        bool dialled = false, attached = false, progressVisible = true, workKept = false;
        HWND progress = nullptr;
        ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
            dialled = kv.Dial();
            attached = kv.IsAttached();
            progress = kv.GetProgressDialog() ? kv.GetProgressDialog()->GetSafeHwnd() : nullptr;
            progressVisible = progress && ::IsWindowVisible(progress);
            workKept = entry.task->HasPersistentRequest();
            kv.Disconnect();
        }));
        EXPECT_EQ(c.dials, dialled);
        EXPECT_EQ(c.dials, attached);
        EXPECT_EQ(c.dials, progressVisible) << "the progress stays while the call goes on";
        EXPECT_EQ(c.dials, workKept) << "a call that cannot be placed lets the queued work go";
        if (c.installed) {
            EXPECT_EQ((std::vector<std::string>{"Ann lacking \"\""}), asked);
            EXPECT_EQ(progress, parentGiven) << "the dialog is the progress dialog's";
        }
        EXPECT_EQ(std::string(c.stored), StoredAddress());
    }
}

// A second dial while the dialog is open (Deliver Now and the delivery's own call both ask)
// joins the call being asked for: the user sees one dialog, not one over the other.
TEST_F(ConnectSettingsEditor, ADialWhileTheSettingsAreAskedForAsksNoMore) {
    StoreAnnsSettings("");
    int asked = 0;
    bool again = false;
    Cnt_KV* dialling = nullptr;
    Cnt_KV::SetConnectSettingsEditor([&](const CString&, Aps_Connect_Settings& settings, HWND) {
        ++asked;
        if (asked == 1) again = dialling->Dial();
        settings.setAddress("127.0.0.1");
        return true;
    });
    Test_Entry entry("Ann", "Ann");
    entry.task->Enqueue(Kept_Work());
    bool dialled = false, workKept = false;
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
        dialling = &kv;
        dialled = kv.Dial();
        workKept = entry.task->HasPersistentRequest();
        kv.Disconnect();
    }));
    EXPECT_EQ(1, asked);
    EXPECT_TRUE(again) << "the second dial joins the first";
    EXPECT_TRUE(dialled);
    EXPECT_TRUE(workKept);
    EXPECT_EQ("127.0.0.1", StoredAddress());
}

// A call whose settings hold what it needs asks for nothing.
TEST_F(ConnectSettingsEditor, ACallThatHasItsAddressAsksForNothing) {
    StoreAnnsSettings("127.0.0.1");
    int asked = 0;
    Cnt_KV::SetConnectSettingsEditor([&](const CString&, Aps_Connect_Settings&, HWND) {
        ++asked;
        return false;
    });
    Test_Entry entry("Ann", "Ann");
    bool dialled = false;
    ASSERT_TRUE(entry.OnThread([&](Cnt_KV& kv) {
        dialled = kv.Dial();
        kv.Disconnect();
    }));
    EXPECT_TRUE(dialled);
    EXPECT_EQ(0, asked);
}

// The program's editor is the "Address and Phone" dialog: OK with the address typed gives
// the settings the address; Cancel leaves them as they were.
TEST_F(ConnectSettingsEditor, TheProgramsEditorIsTheAddressDialog) {
    struct Case {
        const char* what;
        int button;
        bool confirmed;
        const char* address;
    } cases[] = {
        {"OK", IDOK, true, "192.0.2.9"},
        {"Cancel", IDCANCEL, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aps_Connect_Settings settings;
        settings.setUniqueName("ann-pc");
        settings.setConnectType(Aps_Connect_Settings::PermanentAddress);
        Dialog_Script script{"Address and Phone", [&](HWND dialog) {
                                 ::SetDlgItemTextA(dialog, IDC_APS_ADDRESS, "192.0.2.9");
                                 ::PostMessageA(dialog, WM_COMMAND, c.button, 0);
                             }};
        WhenDialogOpens(script);
        const bool confirmed = Cnt_CompleteConnectSettings("Ann", settings, nullptr);
        EndDialogScript();
        EXPECT_TRUE(script.ran) << "the dialog was shown";
        EXPECT_EQ(c.confirmed, confirmed);
        EXPECT_EQ(std::string(c.address), std::string(settings.getAddress()));
        EXPECT_EQ(std::string("ann-pc"), std::string(settings.getUniqueName()));
    }
}

TEST(ConnectionProgramHooks, TheProgramsStartInstallsTheDialogAndTheQueueEstimate) {
    const Cnt_KV::Connect_Settings_Editor editorBefore = Cnt_KV::SetConnectSettingsEditor(nullptr);
    const Cnt_KV::Queue_Time_Estimate estimateBefore = Cnt_KV::SetQueueTimeEstimate(nullptr);
    Cnt_KV_InstallProgramHooks();
    const Cnt_KV::Connect_Settings_Editor editor = Cnt_KV::SetConnectSettingsEditor(editorBefore);
    const Cnt_KV::Queue_Time_Estimate estimate = Cnt_KV::SetQueueTimeEstimate(estimateBefore);
    using Editor_Function = bool (*)(const CString&, Aps_Connect_Settings&, HWND);
    using Estimate_Function = COleDateTimeSpan (*)(const CString&);
    ASSERT_NE(nullptr, editor.target<Editor_Function>());
    EXPECT_EQ(&Cnt_CompleteConnectSettings, *editor.target<Editor_Function>());
    ASSERT_NE(nullptr, estimate.target<Estimate_Function>());
    EXPECT_EQ(&Cnt_EstimateQueueTime, *estimate.target<Estimate_Function>());
}

// ---- The queue's estimate ------------------------------------------------------------------------

// The entry's queue file and the queued files in a folder of the test's own; the rate is the
// test's.
class QueueEstimate : public ConversationTest {
protected:
    void SetUp() override {
        ConversationTest::SetUp();
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        // A folder of each test's own: the record store may still hold the last test's queue.
        s_folder.Format("%skv_cnt_estimate_%lu_%s\\", temp, ::GetCurrentProcessId(),
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ::CreateDirectoryA(s_folder, nullptr);
        SetRate(1000);
    }
    void TearDown() override {
        Cnt_KV::SetQueueTimeEstimate(nullptr);
        Aps_SendQueue_SetThroughputSource(nullptr);
        for (const CString& file : m_files) ::DeleteFileA(file);
        ::DeleteFileA(s_folder + "SndQ_Ann.Dat");
        ::RemoveDirectoryA(s_folder);
        ConversationTest::TearDown();
    }
    static CString Folder() { return s_folder; }
    static void SetRate(unsigned bytesPerSecond) {
        Aps_SendQueue_SetThroughputSource(
            [bytesPerSecond](const CString&) { return Utl_Throughput(Gfc_uInt64(bytesPerSecond), 10); });
    }
    // Queues a file of that size for Ann, in the state given.
    void Queue(const char* name, size_t size, int state = Aps_Send_Entry::Waiting) {
        const CString path = s_folder + name;
        std::ofstream(static_cast<const char*>(path), std::ios::binary) << std::string(size, 'q');
        m_files.push_back(path);
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        Aps_Send_Entry record(path);
        record.setState(state);
        queue.Insert(&record);
    }

    inline static CString s_folder;
    std::vector<CString> m_files;
    Osc_Hook_Scope<Fil_Fixed_Len_Interface::Directory_Source> m_recordFolder{
        Fil_Fixed_Len_Interface::DefaultDirectorySourceHook(), &Folder};
};

double Seconds(const COleDateTimeSpan& span) { return span.GetTotalSeconds(); }

TEST_F(QueueEstimate, TheWaitingFilesAtTheEntrysRateRoundedUpToWholeSeconds) {
    EXPECT_EQ(0.0, Seconds(Cnt_EstimateQueueTime("Ann"))) << "an empty queue";
    Queue("letter.txt", 150000);
    Queue("parcel.bin", 100001);
    // Being sent already: not waiting.
    Queue("sending.bin", 900000, Aps_Send_Entry::BeingSent);
    // 250001 bytes at 1000 bytes a second: 250.001 seconds, rounded up.
    EXPECT_EQ(251.0, Seconds(Cnt_EstimateQueueTime("Ann")));
    SetRate(0);
    EXPECT_EQ(0.0, Seconds(Cnt_EstimateQueueTime("Ann"))) << "no rate known";
    SetRate(1000);
    EXPECT_EQ(0.0, Seconds(Cnt_EstimateQueueTime("..\\Ann"))) << "a name no queue file is made of";
}

// The manager's conversations see the estimate the program installed (without one, none): the
// rendezvous weighs it against its threshold.
TEST_F(QueueEstimate, TheConversationsOfTheEntrysManagerSeeTheProgramsEstimate) {
    Queue("parcel.bin", 600001);
    Test_Answer_Mode answerMode;
    Test_Entry entry("Ann", "Ann");
    double withoutHook = -1;
    double withHook = -1;
    Cnt_KV::SetQueueTimeEstimate(nullptr);
    withoutHook = Seconds(entry.Manager().GetConversationManager().EstimatedQueueTime());
    Cnt_KV_InstallProgramHooks();
    withHook = Seconds(entry.Manager().GetConversationManager().EstimatedQueueTime());
    Cnt_KV::SetConnectSettingsEditor(nullptr);
    EXPECT_EQ(0.0, withoutHook);
    // Ten minutes and a second: more than the default threshold of three.
    EXPECT_EQ(601.0, withHook);
}

}  // namespace
}  // namespace kv_test
