// kvsigfile as a program: it writes the signature file for a list and says how many
// signatures it holds, and refuses a bad list or a wrong command line with a non-zero exit.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classes/fil_test_folder.h"
#include "virus_test_support.h"

using namespace kv_test;

namespace {

// Runs kvsigfile with the arguments; its exit code, or -1 when it did not end in time.
int RunTool(const std::string& arguments) {
    std::string commandLine = std::string("\"Z:") + KV_SIGFILE_PROGRAM + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -2;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

std::string Quoted(const CString& path) { return std::string("\"") + static_cast<LPCTSTR>(path) + "\""; }

}  // namespace

TEST(KvsigfileProgram, WritesTheFileOfAListAndRefusesBadInput) {
    TestFolder folder;
    const std::string list = "EICAR-Test-File = \"X5O!P%@AP[4\\\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*\"\n";
    folder.WriteFile("list.txt", list);
    ASSERT_EQ(0, RunTool(Quoted(folder / "list.txt") + " " + Quoted(folder / "CORVAL.DAT")));
    ASSERT_TRUE(WriteSignatureFile(list, folder / "expected.dat"));
    EXPECT_TRUE(folder.ReadFile("CORVAL.DAT") == folder.ReadFile("expected.dat"));
    Ftr_Virus_Filter filter;
    ASSERT_EQ(1, filter.Load(folder / "CORVAL.DAT"));
    EXPECT_EQ("EICAR-Test-File", PushThrough(filter, EicarText(), 7));

    folder.WriteFile("bad.txt", "no pattern here\n");
    EXPECT_EQ(1, RunTool(Quoted(folder / "bad.txt") + " " + Quoted(folder / "bad.dat")));
    EXPECT_FALSE(folder.Exists("bad.dat"));
    EXPECT_EQ(1, RunTool(Quoted(folder / "missing.txt") + " " + Quoted(folder / "missing.dat")));
    EXPECT_EQ(2, RunTool(Quoted(folder / "list.txt")));
}
