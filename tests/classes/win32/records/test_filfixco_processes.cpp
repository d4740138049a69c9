// Two processes that insert into and remove from one fixed-length record file at the same
// time (the program and its shell extension share these files). The test program starts a
// second copy of itself, which runs only the child side below.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "filfixco_test_support.h"
#include "support/peer_process.h"

using kv_test::Fixed_Record;

namespace {

const char kFolderVariable[] = "KV_FILFIXCO_SHARED_FOLDER";
const char kReadyVariable[] = "KV_FILFIXCO_READY_EVENT";
const char kGoVariable[] = "KV_FILFIXCO_GO_EVENT";
constexpr int kRecordsEach = 150;
constexpr DWORD kStartWaitMs = 60000;
constexpr DWORD kRunWaitMs = 180000;

CString NameOf(const char* side, int i) {
    CString name;
    name.Format("%s%d", side, i);
    return name;
}

// Inserts the side's records; every third insert also removes the one before it (through the
// copy that knows its slot), so both sides take slots from the chain of free slots as well as
// from the end of the file.
void InsertAndRemove(const char* side) {
    Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    std::vector<Fixed_Record> inserted;
    for (int i = 0; i < kRecordsEach; ++i) {
        Fixed_Record record(NameOf(side, i), i);
        store.Insert(&record);
        inserted.push_back(prototype);
        if (i % 3 == 2) store.Remove(&inserted[i - 1]);
    }
}

// InsertAndRemove, with a failure of the store turned into its text ("" when none).
std::string InsertAndRemoveReporting(const char* side) {
    try {
        InsertAndRemove(side);
    } catch (CException* e) {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        return text[0] ? text : "a failure without text";
    }
    return std::string();
}

// The names a side leaves in the file.
std::set<std::string> Survivors(const char* side) {
    std::set<std::string> names;
    for (int i = 0; i < kRecordsEach; ++i)
        if (i % 3 != 1) names.insert(static_cast<const char*>(NameOf(side, i)));
    return names;
}

class Scoped_Handle {
public:
    explicit Scoped_Handle(HANDLE handle) : m_handle(handle) {}
    ~Scoped_Handle() {
        if (m_handle) CloseHandle(m_handle);
    }
    Scoped_Handle(const Scoped_Handle&) = delete;
    Scoped_Handle& operator=(const Scoped_Handle&) = delete;
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

class FilFixcoTwoProcesses : public kv_test::Fixed_Store_Test {};

}  // namespace

TEST_F(FilFixcoTwoProcesses, InsertingAtOnceNeverShareASlot) {
    CString ready, go;
    ready.Format("kv_filfixco_ready_%lu", GetCurrentProcessId());
    go.Format("kv_filfixco_go_%lu", GetCurrentProcessId());
    Scoped_Handle readyEvent(CreateEventA(nullptr, TRUE, FALSE, ready));
    Scoped_Handle goEvent(CreateEventA(nullptr, TRUE, FALSE, go));
    ASSERT_TRUE(readyEvent.Get() && goEvent.Get());

    kv_test::PeerProcess child("FilFixcoTwoProcessesChild.DISABLED_Run",
                               {{kFolderVariable, static_cast<const char*>(m_folder.Path())},
                                {kReadyVariable, static_cast<const char*>(ready)},
                                {kGoVariable, static_cast<const char*>(go)}});
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(readyEvent.Get(), kStartWaitMs)) << child.Output();
    SetEvent(goEvent.Get());
    // The child is waited for even when this side fails.
    const std::string failure = InsertAndRemoveReporting("P");
    ASSERT_EQ(0, child.Wait(kRunWaitMs)) << child.Output();
    ASSERT_EQ("", failure);

    // Every live slot holds one record of one side, at the place the record says; the count
    // is the number of live slots; the chain of free slots holds every other slot once.
    const std::string bytes = Bytes();
    int count = 0, last = 0, freeHead = 0, recordLength = 0, ring = 0, dataStart = 0, slots = 0;
    ASSERT_EQ(7, std::sscanf(kv_test::HeaderOf(bytes).c_str(), "(%d ,%d ,%d ,%d ,%d ,%d ,%d)", &count, &last,
                             &freeHead, &recordLength, &ring, &dataStart, &slots));
    std::set<std::string> expected = Survivors("P");
    const std::set<std::string> childSide = Survivors("C");
    expected.insert(childSide.begin(), childSide.end());

    std::set<std::string> live;
    std::map<int, int> nextFree;
    for (int slot = 0; slot < slots; ++slot) {
        const std::string text = kv_test::SlotOf(bytes, slot, recordLength);
        int status = 0;
        ASSERT_EQ(1, std::sscanf(text.c_str(), "%d ,", &status)) << "slot " << slot;
        if (status != -2) {
            nextFree[slot] = status;
            continue;
        }
        char name[64] = {};
        int value = 0, position = 0;
        ASSERT_EQ(3, std::sscanf(text.c_str(), "-2 ,(%63[A-Z0-9] ,%d ,(%d))", name, &value, &position)) << text;
        EXPECT_EQ(dataStart + recordLength * slot, position) << name;
        EXPECT_TRUE(live.insert(name).second) << name << " is in two slots";
    }
    EXPECT_EQ(expected, live);
    EXPECT_EQ(static_cast<int>(live.size()), count);
    std::set<int> chained;
    for (int slot = freeHead; slot != -1; slot = nextFree[slot]) {
        ASSERT_TRUE(nextFree.count(slot)) << "the chain reaches slot " << slot << ", which is not free";
        ASSERT_TRUE(chained.insert(slot).second) << "the chain loops at slot " << slot;
    }
    EXPECT_EQ(nextFree.size(), chained.size());
}

// Runs only when started by the test above, in a second process.
TEST(FilFixcoTwoProcessesChild, DISABLED_Run) {
    const std::string folder = kv_test::EnvironmentValue(kFolderVariable);
    if (folder.empty()) GTEST_SKIP() << "started without a shared folder";
    Fixed_Record::layout = kv_test::Fixed_Record_Layout();
    Fixed_Record::layout.directory = folder.c_str();
    Scoped_Handle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, kv_test::EnvironmentValue(kReadyVariable).c_str()));
    Scoped_Handle go(OpenEventA(SYNCHRONIZE, FALSE, kv_test::EnvironmentValue(kGoVariable).c_str()));
    ASSERT_TRUE(ready.Get() && go.Get());
    SetEvent(ready.Get());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(go.Get(), kStartWaitMs));
    ASSERT_EQ("", InsertAndRemoveReporting("C"));
}
