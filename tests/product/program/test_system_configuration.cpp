// The program's configuration: its folder from the App Paths registration of kvplus.exe, and
// the splash shown once between two starts of the system, decided from a clock the test sets
// (past the 49.7 days after which the 32-bit tick count wraps).
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "product_test_support.h"
#include "program/aps_system_configuration.h"

using namespace kv_test;

namespace {

// Checks where the program's folder comes from and when the splash is due. The folder tests write
// the real App Paths key below HKEY_LOCAL_MACHINE, so they need the right to write there, and
// AppPathsTest deletes the key around each of them. The splash tests take time from a Fixed_Clock
// and put RecordSplash in the presenter's place, which notes the shown bitmaps in g_shown.
// SplashTest clears that list before each test.
constexpr const char* kAppPathKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kvplus.exe";

// The App Paths entry of kvplus.exe for the test's scope (removed before and after).
class AppPathsTest : public ::testing::Test {
protected:
    // Deleting beforehand too keeps a key left by an interrupted run from deciding the test. The
    // result is ignored because the key is usually not there.
    void SetUp() override { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAppPathKey); }
    void TearDown() override { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAppPathKey); }
    // Takes the folder without a closing backslash, since the file name is added with one. The
    // default value gets the full path of the program and "Path" the folder as given, so the
    // ending backslash the test expects has to come from the configuration.
    [[nodiscard]] static ::testing::AssertionResult Register(const char* folder) {
        HKEY key = nullptr;
        const LONG made = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAppPathKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                            &key, nullptr);
        if (made != ERROR_SUCCESS) return ::testing::AssertionFailure() << "the program's key was not made: " << made;
        const CString path = CString(folder) + "\\kvplus.exe";
        ::RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(path)),
                         path.GetLength() + 1);
        ::RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                         static_cast<DWORD>(strlen(folder) + 1));
        ::RegCloseKey(key);
        return ::testing::AssertionSuccess();
    }
};

CString ModuleFolder() {
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString folder(path);
    // Keeps the last backslash: in C:\Kv\t.exe it is at index 5, and Left(6) gives C:\Kv\.
    return folder.Left(folder.ReverseFind('\\') + 1);
}

// Neither value moves by itself. The start of the system is the time minus the uptime, so a test
// that moves on to a later moment of the same run must raise both by the same amount.
class Fixed_Clock : public Aps_System_Clock {
public:
    Fixed_Clock(const COleDateTime& now, ULONGLONG uptimeMs) : m_now(now), m_uptime(uptimeMs) {}
    COleDateTime Now() const override { return m_now; }
    ULONGLONG MillisecondsSinceStart() const override { return m_uptime; }
    COleDateTime m_now;
    ULONGLONG m_uptime;
};

// Global because RecordSplash is a plain function with no object to write to.
std::vector<UINT> g_shown;
void RecordSplash(UINT bitmapId, UINT displayMs) {
    EXPECT_EQ(Aps_System_Configuration::kSplashDisplayMs, displayMs);
    g_shown.push_back(bitmapId);
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override { g_shown.clear(); }
    // As a member it is in place before SetUp runs and stays until the test object is destroyed.
    Osc_Hook_Scope<Aps_Splash_Presenter> m_presenter{Aps_System_Configuration::SplashPresenterHook(), &RecordSplash};
};

// The ULL makes the products 64 bits wide: 50 days are 4,320,000,000 ms, more than 32 bits hold.
constexpr ULONGLONG kDay = 24ULL * 3600 * 1000;
const COleDateTime kNow(2024, 6, 1, 12, 0, 0);

}  // namespace

TEST_F(AppPathsTest, TheProgramFolderIsTheRegisteredOneEndingInABackslash) {
    ASSERT_TRUE(Register("C:\\Program Files\\Kestravon"));
    Aps_KV_System_Configuration configuration;
    EXPECT_EQ(CString("C:\\Program Files\\Kestravon\\"), configuration.getProgramDir());

    Aps_KV_System_Configuration set;
    set.setProgramDir("D:\\Kv");
    EXPECT_EQ(CString("D:\\Kv\\"), set.getProgramDir()) << "a set folder wins and ends in a backslash";
}

// Relies on SetUp having deleted the key.
TEST_F(AppPathsTest, WithoutARegistrationTheFolderIsTheRunningProgramsOwn) {
    Aps_KV_System_Configuration configuration;
    EXPECT_EQ(ModuleFolder(), configuration.getProgramDir());
    Aps_System_Configuration base;
    EXPECT_EQ(ModuleFolder(), base.getProgramDir());
}

// A splash is due when its time lies before the present minus the uptime. With a 32-bit count, 50
// days would look like 25,032,704 ms, about 7 hours, and a splash of 10 days ago would wrongly be
// due. In the last two rows 32 bits would leave just 5 seconds.
TEST(SplashRule, DueOncePerStartOfTheSystem) {
    const struct {
        const char* what;
        COleDateTime splash;
        ULONGLONG uptimeMs;
        bool due;
    } rows[] = {
        {"never shown", COleDateTime(0.0), 60000, true},
        {"shown before this start", kNow - COleDateTimeSpan(0, 2, 0, 0), 3600 * 1000, true},
        {"shown since this start", kNow - COleDateTimeSpan(0, 0, 30, 0), 3600 * 1000, false},
        // 50 days up: the 32-bit tick count has wrapped to about 7 hours.
        {"shown an hour ago, 50 days up", kNow - COleDateTimeSpan(0, 1, 0, 0), 50 * kDay, false},
        {"shown 10 days ago, 50 days up", kNow - COleDateTimeSpan(10, 0, 0, 0), 50 * kDay, false},
        {"shown 60 days ago, 50 days up", kNow - COleDateTimeSpan(60, 0, 0, 0), 50 * kDay, true},
        {"shown 100 days ago, 99.4 days up (two wraps)", kNow - COleDateTimeSpan(100, 0, 0, 0),
         (1ULL << 33) + 5000, true},
        {"shown 90 days ago, 99.4 days up (two wraps)", kNow - COleDateTimeSpan(90, 0, 0, 0), (1ULL << 33) + 5000,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.due, Aps_System_Configuration::SplashDue(row.splash, kNow, row.uptimeMs));
    }
}

TEST_F(SplashTest, ShownOnTheFirstCallAfterAStartAndNotOnTheSecond) {
    Aps_System_Configuration configuration;
    const Fixed_Clock afterWrap(kNow, 50 * kDay);
    EXPECT_TRUE(configuration.showSplash(101, false, afterWrap));
    EXPECT_EQ(kNow, configuration.getSplashTime());
    // Time and uptime both grow by three hours, so this is still the same run of the system.
    const Fixed_Clock later(kNow + COleDateTimeSpan(0, 3, 0, 0), 50 * kDay + 3 * 3600 * 1000);
    EXPECT_FALSE(configuration.showSplash(101, false, later));
    EXPECT_EQ(kNow, configuration.getSplashTime()) << "a skipped splash keeps its time";
    EXPECT_TRUE(configuration.showSplash(102, true, later)) << "forced";
    EXPECT_EQ(later.m_now, configuration.getSplashTime());
    // The system started again an hour ago.
    const Fixed_Clock restarted(kNow + COleDateTimeSpan(1, 0, 0, 0), 3600 * 1000);
    // This start was 23 hours after kNow, later than the forced splash at three hours, so the
    // splash is due again without force.
    EXPECT_TRUE(configuration.showSplash(103, false, restarted));
    EXPECT_EQ((std::vector<UINT>{101, 102, 103}), g_shown);
}

TEST_F(SplashTest, NothingIsShownOrRecordedWithoutAPresenter) {
    Osc_Hook_Scope none(Aps_System_Configuration::SplashPresenterHook(), nullptr);
    Aps_System_Configuration configuration;
    // Even a forced splash needs a presenter. The time stays unset, so the splash is not taken as
    // shown.
    EXPECT_FALSE(configuration.showSplash(101, true, Fixed_Clock(kNow, 1000)));
    EXPECT_EQ(COleDateTime(0.0), configuration.getSplashTime());
}

TEST(SystemConfiguration, ComparesBySplashTimeThenByFolderWithCaseIgnored) {
    Aps_System_Configuration a, b;
    a.setProgramDir("C:\\Kv\\");
    b.setProgramDir("c:\\KV\\");
    EXPECT_EQ(0, a.Compare(b));
    b.setProgramDir("D:\\Kv\\");
    EXPECT_EQ(-1, a.Compare(b));
    a.setSplashTime(kNow);
    // The folder of a still sorts before that of b, so the result 1 shows that the splash time is
    // compared first.
    EXPECT_EQ(1, a.Compare(b));
    EXPECT_EQ(-1, b.Compare(a));
}
