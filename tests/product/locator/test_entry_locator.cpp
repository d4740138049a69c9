// The entry locator against the test directory server: an entry's current address is filled
// from the directory and written again only when it changed; offline, every current address
// is emptied; the refresh comes every 60 seconds (by the locator's clock, which the test sets);
// stopping leaves no current address behind; the permanent address of the connect settings
// is never touched.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "directory_environment.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entries/entry_test_support.h"
#include "locator/aps_entry_locator.h"
#include "osc_ils_fixture.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

class EntryLocatorTest : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        m_server = SharedDirectoryServer().ServerName().c_str();
    }
    // Stores an entry that finds its peer through the directory under the unique name.
    void AddDirectoryEntry(const char* name, const char* uniqueName, const char* address = "",
                           int type = Aps_Connect_Settings::DynamicAddress, const char* permanentAddress = "") {
        Aps_Kestravon_Entry entry(name, "", 0);
        entry.getConnectSettings().setConnectType(type);
        entry.getConnectSettings().setUniqueName(uniqueName);
        entry.getConnectSettings().getSocketSettings().m_directoryServer = m_server;
        entry.getConnectSettings().setAddress(permanentAddress);
        entry.setCurrentAddress(address);
        Aps_Kestravon_Entry_Container().Insert(&entry);
    }
    static CString AddressOf(const char* name) {
        Aps_Kestravon_Entry_Container table;
        return table.findByName(name)->getCurrentAddress();
    }
    static CString PermanentAddressOf(const char* name) {
        Aps_Kestravon_Entry_Container table;
        return table.findByName(name)->getConnectSettings().getAddress();
    }
    static void SetAddress(const char* name, const char* address) {
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry entry(*table.findByName(name));
        entry.setCurrentAddress(address);
        table.findByName(name);
        table.Update(&entry);
    }
    // Registers the name on the directory (kept while the test runs).
    void Register(const char* name) {
        m_registered.emplace_back(new Recording_Ils_Services);
        Recording_Ils_Services& client = *m_registered.back();
        client.SetTimeout(10);
        ASSERT_NE(0u, client.Register(name, m_server));
        ASSERT_TRUE(WaitForResults(client, 1));
        ASSERT_EQ(S_OK, client.results[0].result);
    }
    // Waits until the locator has refreshed at least `refreshes` times and no look-up waits.
    static bool Settled(Thd_Entry_Locator& locator, long refreshes) {
        return WaitUntil([&] { return locator.GetRefreshCount() >= refreshes && locator.GetPendingLookups() == 0; },
                         60000);
    }

    CString m_server;
    std::vector<std::unique_ptr<Recording_Ils_Services>> m_registered;
    std::atomic<DWORD> m_now{1000};
    std::atomic<bool> m_online{true};
    Thd_Entry_Locator::Online_Source Online() { return [this] { return m_online.load(); }; }
    Thd_Entry_Locator::Clock Clock() { return [this] { return m_now.load(); }; }
};

}  // namespace

TEST_F(EntryLocatorTest, AddressesComeFromTheDirectoryAreWrittenOnlyWhenChangedAndRefreshEveryMinute) {
    ASSERT_NO_FATAL_FAILURE(Register("Locator Alice"));
    AddDirectoryEntry("Ann", "Locator Alice", "10.0.0.9");    // stale address
    AddDirectoryEntry("Bob", "", "10.0.0.8");                 // no unique name
    AddDirectoryEntry("Cy", "Locator Nobody", "10.0.0.7");    // not registered
    Thd_Entry_Locator locator(Online(), Clock(), Thd_Entry_Locator::Ownership::Owned);
    ASSERT_TRUE(locator.StartLocator());
    ASSERT_TRUE(Settled(locator, 1));
    EXPECT_EQ(CString("127.0.0.1"), AddressOf("Ann"));
    EXPECT_EQ(CString(), AddressOf("Bob"));
    EXPECT_EQ(CString(), AddressOf("Cy"));

    // No refresh before a minute has passed on the locator's clock.
    m_now += 59000;
    SetAddress("Ann", "10.0.0.1");
    ::Sleep(300);  // rounds of the locator's loop that must not refresh
    EXPECT_EQ(1, locator.GetRefreshCount());
    EXPECT_EQ(CString("10.0.0.1"), AddressOf("Ann"));

    // After the minute: the changed address is written back, the unchanged ones are not.
    m_now += 1001;
    const long writes = Aps_Entry_Locator::GetAddressWrites();
    ASSERT_TRUE(Settled(locator, 2));
    EXPECT_EQ(CString("127.0.0.1"), AddressOf("Ann"));
    EXPECT_EQ(writes + 1, Aps_Entry_Locator::GetAddressWrites()) << "only Ann's address changed";
}

TEST_F(EntryLocatorTest, OfflineEveryAddressIsEmptiedAtTheNextRefresh) {
    ASSERT_NO_FATAL_FAILURE(Register("Locator Alice"));
    AddDirectoryEntry("Ann", "Locator Alice");
    Thd_Entry_Locator locator(Online(), Clock(), Thd_Entry_Locator::Ownership::Owned);
    ASSERT_TRUE(locator.StartLocator());
    ASSERT_TRUE(Settled(locator, 1));
    EXPECT_EQ(CString("127.0.0.1"), AddressOf("Ann"));
    m_online = false;
    m_now += Thd_Entry_Locator::kRefreshMs + 1;
    ASSERT_TRUE(Settled(locator, 2));
    EXPECT_EQ(CString(), AddressOf("Ann"));
}

TEST_F(EntryLocatorTest, StoppingLeavesNoEntryWithADirectoryAddress) {
    ASSERT_NO_FATAL_FAILURE(Register("Locator Alice"));
    AddDirectoryEntry("Ann", "Locator Alice");
    {
        Thd_Entry_Locator locator(Online(), Clock(), Thd_Entry_Locator::Ownership::Owned);
        ASSERT_TRUE(locator.StartLocator());
        ASSERT_TRUE(Settled(locator, 1));
        EXPECT_EQ(CString("127.0.0.1"), AddressOf("Ann"));
    }
    EXPECT_EQ(CString(), AddressOf("Ann"));
}

// A user who calls someone at a permanent address keeps that address however the look-ups
// end: found, not found, offline, or the locator stopping.
TEST_F(EntryLocatorTest, ThePermanentAddressOfTheConnectSettingsIsNeverTheLocatorsToChange) {
    ASSERT_NO_FATAL_FAILURE(Register("Locator Alice"));
    AddDirectoryEntry("Ann", "Locator Alice", "", Aps_Connect_Settings::PermanentAddress, "10.0.0.5");
    AddDirectoryEntry("Cy", "Locator Nobody", "10.0.0.7", Aps_Connect_Settings::PermanentAddress, "10.0.0.6");
    {
        Thd_Entry_Locator locator(Online(), Clock(), Thd_Entry_Locator::Ownership::Owned);
        ASSERT_TRUE(locator.StartLocator());
        ASSERT_TRUE(Settled(locator, 1));
        EXPECT_EQ(CString("127.0.0.1"), AddressOf("Ann"));
        EXPECT_EQ(CString(), AddressOf("Cy"));
        m_online = false;
        m_now += Thd_Entry_Locator::kRefreshMs + 1;
        ASSERT_TRUE(Settled(locator, 2));
        EXPECT_EQ(CString(), AddressOf("Ann"));
        SetAddress("Ann", "10.0.0.1");
    }
    EXPECT_EQ(CString(), AddressOf("Ann"));
    EXPECT_EQ(CString("10.0.0.5"), PermanentAddressOf("Ann"));
    EXPECT_EQ(CString("10.0.0.6"), PermanentAddressOf("Cy"));
}

namespace {

// A locator whose deletion the test sees.
class Watched_Locator : public Thd_Entry_Locator {
public:
    Watched_Locator(std::shared_ptr<std::atomic<bool>> deleted, Online_Source online, Clock clock)
        : Thd_Entry_Locator(std::move(online), std::move(clock)), m_deleted(std::move(deleted)) {}
    ~Watched_Locator() override { *m_deleted = true; }

private:
    std::shared_ptr<std::atomic<bool>> m_deleted;
};

}  // namespace

// Answer mode makes its locator, starts it and lets it go: the thread's end deletes it.
TEST_F(EntryLocatorTest, ALocatorLetGoOnceStartedIsDeletedWhenItsThreadEnds) {
    AddDirectoryEntry("Ann", "Locator Nobody", "10.0.0.7");
    m_online = false;
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto* locator = new Watched_Locator(deleted, Online(), Clock());
    ASSERT_TRUE(locator->StartLocator());
    ASSERT_TRUE(WaitUntil([&] { return AddressOf("Ann").IsEmpty(); }));
    EXPECT_FALSE(deleted->load()) << "deleted while it runs";
    locator->Stop();
    EXPECT_TRUE(WaitUntil([&] { return deleted->load(); })) << "the locator outlived its thread";
}

// The user saves an entry while its address is found: the address waits for the save and is
// written into what was saved, which keeps the user's change.
TEST_F(EntryLocatorTest, AnAddressWrittenDuringASaveWaitsForItAndKeepsWhatWasSaved) {
    AddDirectoryEntry("Ann", "Locator Alice", "10.0.0.9");
    std::future<bool> written;
    {
        Osc_Lock saving(Aps_Kestravon_Entry_Container::StoreLock());
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry edited(*table.findByName("Ann"));
        written = std::async(std::launch::async, [] { return Aps_Entry_Locator::UpdateAddress("Ann", "127.0.0.1"); });
        EXPECT_EQ(std::future_status::timeout, written.wait_for(std::chrono::milliseconds(300)))
            << "the address was written in the middle of the save";
        edited.getConnectSettings().setUniqueName("Locator Alice 2");
        table.findByName("Ann");
        table.Update(&edited);
    }
    EXPECT_TRUE(written.get());
    Aps_Kestravon_Entry_Container table;
    const Aps_Kestravon_Entry stored(*table.findByName("Ann"));
    EXPECT_EQ(CString("127.0.0.1"), stored.getCurrentAddress());
    EXPECT_EQ(CString("Locator Alice 2"), stored.getConnectSettings().getUniqueName()) << "the user's save was lost";
}

// An address written again as it stands changes nothing on disk: no entry file of the entry is
// rewritten (and so the shell is not told). A changed one rewrites the entry's own files only.
TEST_F(EntryLocatorTest, OnlyAnAddressThatChangedRewritesTheEntrysFiles) {
    AddDirectoryEntry("Ann", "Locator Nobody", "10.0.0.9");
    AddDirectoryEntry("Bob", "Locator Nobody Either", "10.0.0.8");
    const char kMark[] = "left as it was";
    auto fileOf = [](const std::string& folder, const char* entry) { return folder + "\\" + entry + ".kvl"; };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::vector<std::string> folders = {DesktopEntries(), SendToEntries(), StartMenuEntries()};
    for (const std::string& folder : folders)
        for (const char* entry : {"Ann", "Bob"}) {
            ASSERT_FALSE(read(fileOf(folder, entry)).empty()) << fileOf(folder, entry);
            std::ofstream(fileOf(folder, entry), std::ios::binary) << kMark;
        }
    struct Case {
        const char* what;
        const char* address;
        bool wrote;
    } cases[] = {
        {"the same address", "10.0.0.9", false},
        {"another address", "10.0.0.5", true},
        {"that address again", "10.0.0.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long writes = Aps_Entry_Locator::GetAddressWrites();
        EXPECT_EQ(c.wrote, Aps_Entry_Locator::UpdateAddress("Ann", c.address));
        EXPECT_EQ(writes + (c.wrote ? 1 : 0), Aps_Entry_Locator::GetAddressWrites());
        EXPECT_EQ(CString(c.address), AddressOf("Ann"));
        for (const std::string& folder : folders) {
            EXPECT_EQ(c.wrote, read(fileOf(folder, "Ann")) != kMark) << fileOf(folder, "Ann");
            EXPECT_EQ(kMark, read(fileOf(folder, "Bob"))) << "another entry's file";
            std::ofstream(fileOf(folder, "Ann"), std::ios::binary) << kMark;
        }
    }
}
