#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/fil_test_exceptions.h"
#include "classes/fil_test_folder.h"
#include "classes/win32/files/osc_file.h"
#include "classes/win32/files/osc_file_move.h"

using kv_test::CatchThrown;
using kv_test::TestFolder;

namespace {

std::string Payload() {
    std::string data;
    for (int i = 0; i < 10000; ++i) data += static_cast<char>('a' + i % 26);
    return data;
}

// The calls of a move, with one of them made to fail: the given occurrence of one kind of
// call fails with the given system error. A failing step-5 move may first leave part of the
// data at the destination, as a copy to another volume that breaks off does.
class FailingSteps : public Osc_Move_Steps {
public:
    enum Call { temporaryName, remove, move, placeholder, close };

    FailingSteps(Call call, int occurrence, DWORD error) : m_call(call), m_occurrence(occurrence), m_error(error) {}

    bool leavePartialCopy = false;
    // A second failure: this occurrence of a move fails too (the undoing's move back).
    int alsoFailMove = 0;
    DWORD alsoFailError = ERROR_ACCESS_DENIED;
    std::vector<std::string> calls;

    UINT MakeTemporaryName(const char* directory, const char* prefix, CString& name) override {
        if (Fails(temporaryName, "temporary name")) return 0;
        const UINT number = Osc_Move_Steps::MakeTemporaryName(directory, prefix, name);
        m_temporary = name;
        return number;
    }
    bool Delete(const char* path) override {
        if (Fails(remove, std::string("delete ") + Which(path))) return false;
        return Osc_Move_Steps::Delete(path);
    }
    BOOL Move(const char* from, const char* to) override {
        const int occurrence = m_count[move] + 1;
        if (Fails(move, std::string("move ") + Which(from) + " to " + Which(to))) {
            if (leavePartialCopy) WritePart(from, to);
            return FALSE;
        }
        if (occurrence == alsoFailMove) {
            calls.back() += " (fails as well)";
            SetLastError(alsoFailError);
            return FALSE;
        }
        return Osc_Move_Steps::Move(from, to);
    }
    HANDLE CreatePlaceholder(const char* path) override {
        if (Fails(placeholder, "placeholder")) return INVALID_HANDLE_VALUE;
        return Osc_Move_Steps::CreatePlaceholder(path);
    }
    BOOL Close(HANDLE handle) override {
        if (Fails(close, "close placeholder")) return FALSE;
        return Osc_Move_Steps::Close(handle);
    }

    std::string source, destination;

private:
    std::string Which(const char* path) const {
        if (path == source) return "source";
        if (path == destination) return "destination";
        if (path == std::string(m_temporary)) return "temporary";
        return path;
    }

    bool Fails(Call call, const std::string& what) {
        calls.push_back(what);
        const int occurrence = ++m_count[call];
        if (call != m_call || occurrence != m_occurrence) return false;
        calls.back() += " (fails)";
        SetLastError(m_error);
        return true;
    }

    static void WritePart(const char* from, const char* to) {
        HANDLE in = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        HANDLE out = CreateFileA(to, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        char buffer[4096];
        DWORD read = 0, written = 0;
        if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && ReadFile(in, buffer, sizeof buffer, &read, nullptr))
            WriteFile(out, buffer, read, &written, nullptr);
        if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        SetLastError(ERROR_DISK_FULL);
    }

    Call m_call;
    int m_occurrence;
    DWORD m_error;
    std::map<Call, int> m_count;
    CString m_temporary;
};

// Where the data lies after a move: the files holding all of it, and the non-empty files
// holding something else (a part of it).
struct DataPlaces {
    std::vector<std::string> whole;
    std::vector<std::string> other;
};

DataPlaces FindData(const TestFolder& folder, const std::string& data) {
    DataPlaces places;
    for (const char* sub : {"src", "dst"}) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(folder / (std::string(sub) + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            const std::string name = std::string(sub) + "\\" + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::string content = folder.ReadFile(name.c_str());
            if (content == data)
                places.whole.push_back(name);
            else if (!content.empty())
                places.other.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return places;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

class FileMove : public ::testing::Test {
protected:
    void SetUp() override {
        folder.MakeFolder("src");
        folder.MakeFolder("dst");
        folder.WriteFile("src\\data.bin", data);
        source = folder / "src\\data.bin";
        destination = folder / "dst\\moved.bin";
    }

    FailingSteps Steps(FailingSteps::Call call, int occurrence, DWORD error) {
        FailingSteps steps(call, occurrence, error);
        steps.source = static_cast<const char*>(source);
        steps.destination = static_cast<const char*>(destination);
        return steps;
    }

    TestFolder folder;
    const std::string data = Payload();
    CString source, destination;
};

}  // namespace

TEST_F(FileMove, MovesTheDataAndLeavesNothingBehind) {
    Osc_MoveFile(source, destination);
    EXPECT_EQ(data, folder.ReadFile("dst\\moved.bin"));
    EXPECT_EQ("", folder.List("src")) << "neither the source, a placeholder nor a temporary file";
    const DataPlaces places = FindData(folder, data);
    EXPECT_EQ("dst\\moved.bin", Joined(places.whole));
    EXPECT_EQ("", Joined(places.other));
}

TEST_F(FileMove, EachFailingStepLeavesTheDataWholeInOnePlace) {
    const struct {
        const char* what;
        FailingSteps::Call call;
        int occurrence;
        bool partialCopy;
        const char* dataAt;      // where the whole data lies afterwards
        long primaryError;       // of the exception; -1: the shell's failure, without codes
        const char* callsMade;   // every call, in order
    } cases[] = {
        {"step 1", FailingSteps::temporaryName, 1, false, "src\\data.bin", ERROR_ACCESS_DENIED,
         "temporary name (fails)"},
        {"step 3", FailingSteps::move, 1, false, "src\\data.bin", ERROR_SHARING_VIOLATION,
         "temporary name; delete temporary; move source to temporary (fails)"},
        {"step 4", FailingSteps::placeholder, 1, false, "src\\data.bin", ERROR_ACCESS_DENIED,
         "temporary name; delete temporary; move source to temporary; placeholder (fails); "
         "move temporary to source"},
        {"step 5", FailingSteps::move, 2, false, "src\\data.bin", ERROR_DISK_FULL,
         "temporary name; delete temporary; move source to temporary; placeholder; "
         "move temporary to destination (fails); close placeholder; delete source; move temporary to source"},
        {"step 5, a broken-off copy", FailingSteps::move, 2, true, "src\\data.bin", ERROR_DISK_FULL,
         "temporary name; delete temporary; move source to temporary; placeholder; "
         "move temporary to destination (fails); close placeholder; delete source; delete destination; "
         "move temporary to source"},
        {"step 6", FailingSteps::remove, 2, false, "dst\\moved.bin", -1,
         "temporary name; delete temporary; move source to temporary; placeholder; "
         "move temporary to destination; close placeholder; delete source (fails)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kv_test::RemoveTree(folder / "src");
        kv_test::RemoveTree(folder / "dst");
        folder.MakeFolder("src");
        folder.MakeFolder("dst");
        folder.WriteFile("src\\data.bin", data);

        FailingSteps steps = Steps(c.call, c.occurrence, c.primaryError < 0 ? 0 : c.primaryError);
        steps.leavePartialCopy = c.partialCopy;
        auto e = CatchThrown<Exc_Bad_System_Call>([&] { Osc_MoveFile(source, destination, steps); });
        ASSERT_TRUE(e);
        EXPECT_EQ(c.primaryError < 0 ? 0 : c.primaryError, e->GetPrimaryError());
        EXPECT_EQ(0, e->GetSecondaryError()) << "the undoing worked";

        std::string made;
        for (const std::string& call : steps.calls) made += (made.empty() ? "" : "; ") + call;
        EXPECT_EQ(c.callsMade, made);

        const DataPlaces places = FindData(folder, data);
        EXPECT_EQ(c.dataAt, Joined(places.whole));
        EXPECT_EQ("", Joined(places.other)) << "no part of the data anywhere else";
    }
}

TEST_F(FileMove, AFailingTemporaryDeletionStopsBeforeTheDataMoves) {
    FailingSteps steps = Steps(FailingSteps::remove, 1, 0);
    auto e = CatchThrown<Exc_Bad_System_Call>([&] { Osc_MoveFile(source, destination, steps); });
    ASSERT_TRUE(e);
    EXPECT_EQ(0, e->GetPrimaryError()) << "the shell gives no error code";
    const DataPlaces places = FindData(folder, data);
    EXPECT_EQ("src\\data.bin", Joined(places.whole));
    EXPECT_EQ("", Joined(places.other));
    EXPECT_FALSE(folder.Exists("dst\\moved.bin"));
}

TEST_F(FileMove, WhenTheUndoingFailsTooTheErrorSaysSoAndTheDataStaysWhole) {
    FailingSteps steps = Steps(FailingSteps::move, 2, ERROR_DISK_FULL);
    steps.alsoFailMove = 3;
    auto e = CatchThrown<Exc_Bad_System_Call>([&] { Osc_MoveFile(source, destination, steps); });
    ASSERT_TRUE(e);
    EXPECT_EQ(ERROR_DISK_FULL, e->GetPrimaryError());
    EXPECT_EQ(ERROR_ACCESS_DENIED, e->GetSecondaryError());
    const DataPlaces places = FindData(folder, data);
    ASSERT_EQ(1u, places.whole.size());
    EXPECT_EQ(0u, places.whole[0].find("src\\VXQ")) << "under the temporary name: " << places.whole[0];
    EXPECT_EQ("", Joined(places.other));
}

TEST_F(FileMove, AnOccupiedDestinationIsLeftAloneAndTheSourceKept) {
    folder.WriteFile("dst\\moved.bin", "older file");
    auto e = CatchThrown<Exc_Bad_System_Call>([&] { Osc_MoveFile(source, destination); });
    ASSERT_TRUE(e);
    EXPECT_EQ(ERROR_ALREADY_EXISTS, e->GetPrimaryError());
    EXPECT_EQ("older file", folder.ReadFile("dst\\moved.bin"));
    EXPECT_EQ(data, folder.ReadFile("src\\data.bin"));
    EXPECT_EQ("data.bin", folder.List("src"));
    const DataPlaces places = FindData(folder, data);
    EXPECT_EQ("src\\data.bin", Joined(places.whole));
}

TEST_F(FileMove, AMissingSourceLeavesNoTemporaryFile) {
    auto e = CatchThrown<Exc_Bad_System_Call>(
        [&] { Osc_MoveFile(folder / "src\\missing.bin", destination); });
    ASSERT_TRUE(e);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, e->GetPrimaryError());
    const DataPlaces places = FindData(folder, data);
    EXPECT_EQ("src\\data.bin", Joined(places.whole));
    EXPECT_FALSE(folder.Exists("dst\\moved.bin"));
}
