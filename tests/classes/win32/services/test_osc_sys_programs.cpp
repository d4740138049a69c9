// Starting programs: the command line, the start through the registered location (from a
// folder whose name holds blanks) and the shell's open. The started program is a copy of
// this test program running the disabled peer test at the end of this file.
#include <gtest/gtest.h>

#include "classes/base/exc_runtime.h"
#include "classes/files/fil_name.h"
#include "classes/gfc_test_support.h"
#include "classes/win32/services/osc_sys.h"
#include "osc_sys_test_support.h"

using kv_test::ProgramCopy;
using kv_test::ScopedAppPathEntry;
using kv_test::ScopedEnvironmentVariable;
using kv_test::ThrowsOwn;

namespace {

// Where the peer writes its own program file and its command line, one line each.
const char kRecordVariable[] = "KV_SYS_PEER_RECORD";
// The peer's name starts with DISABLED_, so it needs the switch that runs disabled tests; the
// filter keeps the started copy to that one test, so it does not run the tests that start programs
// again.
const char kPeerArguments[] = "--gtest_color=no --gtest_also_run_disabled_tests --gtest_filter=OscSysPeer.DISABLED_RecordsItsStart";

// Succeeds when the call throws Exc_Bad_System_Call with that system code.
template <class Call>
::testing::AssertionResult ThrowsSystemCode(Call&& call, long code) {
    long got = -1;
    ::testing::AssertionResult thrown =
        ThrowsOwn<Exc_Bad_System_Call>(call, [&](Exc_Bad_System_Call& e) { got = e.GetPrimaryError(); });
    // When nothing matching was thrown, got is still -1 and the failure from ThrowsOwn goes back
    // as it is. A throw with code 5 where 2 was expected falls through to the message with both
    // numbers.
    if (!thrown || got == code) return thrown;
    return ::testing::AssertionFailure() << "system code " << got << ", expected " << code;
}

// Gives each test a program copy and a record path, which reaches the started peer through an
// inherited environment variable. Members are built in the order declared, so recordPath must stay
// above record, which is built from it.
class OscSysPrograms : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.Ready()) << "cannot copy the test program to " << program.Path(); }
    ~OscSysPrograms() override { kv_test::DeleteWhenFree(recordPath); }

    ProgramCopy program;
    std::string recordPath = kv_test::TempFolder() + kv_test::UniqueTempName("record") + ".txt";
    ScopedEnvironmentVariable record{kRecordVariable, recordPath};
};

}  // namespace

// A path with a blank or tab gains quotes, one already quoted gains no second pair, and the
// arguments pass through untouched. The separating blank stays even without arguments: kv.exe and
// an empty string give kv.exe with one trailing blank.
TEST(OscSysCommandLine, ProgramPathOneBlankAndTheArguments) {
    const struct {
        const char* program;
        const char* arguments;
        const char* line;
    } cases[] = {
        {"kv.exe", "-a b", "kv.exe -a b"},
        {"kv.exe", "", "kv.exe "},
        {"C:\\Kv\\kv.exe", "x", "C:\\Kv\\kv.exe x"},
        {"C:\\Program Files\\Kv\\kv.exe", "-a \"b c\"", "\"C:\\Program Files\\Kv\\kv.exe\" -a \"b c\""},
        {"C:\\Program Files\\Kv\\kv.exe", "", "\"C:\\Program Files\\Kv\\kv.exe\" "},
        {"C:\\Kv\\my program.exe", "x", "\"C:\\Kv\\my program.exe\" x"},
        {"C:\\Kv\tTab\\kv.exe", "x", "\"C:\\Kv\tTab\\kv.exe\" x"},
        {"\"C:\\Program Files\\Kv\\kv.exe\"", "x", "\"C:\\Program Files\\Kv\\kv.exe\" x"},
        {"", "x", " x"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, Osc_MakeCommandLine(c.program, c.arguments)) << c.program;
}

TEST_F(OscSysPrograms, RegisteredProgramInAFolderWithBlanksStarts) {
    ScopedAppPathEntry entry(program.FileName());
    Osc_RegisterAppPath(Fil_FileSystem_Name(program.Path().c_str()));
    HANDLE process = nullptr;
    // Only the bare file name is passed, so the start depends on the registration above.
    EXPECT_TRUE(Osc_RunProgram(program.FileName().c_str(), kPeerArguments, &process));
    ASSERT_NE(nullptr, process);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 60000));
    DWORD exitCode = 99;
    ::GetExitCodeProcess(process, &exitCode);
    ::CloseHandle(process);
    // Zero alone proves little, as a skipped peer also ends with it; the record checked below
    // shows that it ran.
    EXPECT_EQ(0u, exitCode) << "the peer test failed or did not run";
    std::string line;
    ASSERT_TRUE(kv_test::WaitForFile(recordPath, line));
    EXPECT_EQ(program.Path() + "\n\"" + program.Path() + "\" " + kPeerArguments + "\n", line);
}

TEST_F(OscSysPrograms, UnregisteredProgramIsStartedByItsBareNameAndLeavesNoEntry) {
    ScopedAppPathEntry entry(program.FileName());
    // The bare name is not on the search path: the start fails with the system's code.
    EXPECT_TRUE(ThrowsSystemCode([&] { Osc_RunProgram(program.FileName().c_str(), kPeerArguments); }, ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(kv_test::RegistryKeyExists(HKEY_LOCAL_MACHINE, entry.Key()));
}

TEST_F(OscSysPrograms, CreateProcessWithoutHandleStartsTheCommandLine) {
    EXPECT_TRUE(Osc_CreateProcess(Osc_MakeCommandLine(program.Path().c_str(), kPeerArguments)));
    // No handle came back to wait on, so the record is the only sign that the program ran.
    std::string line;
    ASSERT_TRUE(kv_test::WaitForFile(recordPath, line));
    EXPECT_EQ(program.Path() + "\n\"" + program.Path() + "\" " + kPeerArguments + "\n", line);
}

TEST_F(OscSysPrograms, ShellOpensAProgramWithTheDefaultOrTheNamedVerb) {
    for (const char* verb : {"", "open"}) {
        SCOPED_TRACE(verb);
        // Without this the second round could read the record left by the first.
        kv_test::DeleteWhenFree(recordPath);
        EXPECT_TRUE(Osc_ShellExecute(program.Path().c_str(), verb, kPeerArguments));
        std::string line;
        ASSERT_TRUE(kv_test::WaitForFile(recordPath, line));
        const std::string tail = std::string(" ") + kPeerArguments + "\n";
        // The shell builds the program part of the command line, so only the tail is compared. The
        // size check comes first because a shorter line would make the subtraction below wrap
        // around.
        ASSERT_GT(line.size(), tail.size());
        EXPECT_EQ(tail, line.substr(line.size() - tail.size())) << line;
        EXPECT_EQ(program.Path() + "\n", line.substr(0, program.Path().size() + 1)) << line;
    }
}

TEST_F(OscSysPrograms, ShellOpenOfAMissingFileFailsWithTheSystemsCode) {
    // The folder itself exists, so the code is that for a missing file, not a missing path.
    const std::string missing = program.Folder() + "\\no such program.exe";
    EXPECT_TRUE(ThrowsSystemCode([&] { Osc_ShellExecute(missing.c_str(), "", ""); }, ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(ThrowsSystemCode([&] { Osc_ShellExecute(missing.c_str(), "open", "x"); }, ERROR_FILE_NOT_FOUND));
}

// Run only inside a started copy of this program: records which program file was started,
// and how.
TEST(OscSysPeer, DISABLED_RecordsItsStart) {
    const std::string path = kv_test::EnvironmentValue(kRecordVariable);
    if (path.empty()) GTEST_SKIP() << "runs only when a system-service test starts this program";
    char program[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    const std::string line = std::string(program) + "\n" + ::GetCommandLineA() + "\n";
    // CREATE_ALWAYS empties an older record, so the file holds one start only.
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr));
    ::CloseHandle(file);
}
