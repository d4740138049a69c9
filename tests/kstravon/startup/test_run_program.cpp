// A program started through its App Paths registration while it lies in a folder with
// blanks: the registered program starts (not a program the unquoted path's first part names),
// with exactly the arguments given.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "classes/files/fil_name.h"
#include "classes/win32/services/osc_sys.h"

namespace {

std::string WindowsPath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/') c = '\\';
    return "Z:" + unixPath;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RunProgram, StartsTheRegisteredProgramInAFolderWithBlanks) {
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string root = std::string(temp) + "Kv Run " + std::to_string(::GetCurrentProcessId());
    const std::string folder = root + "\\Folder With Blanks";
    const std::string program = folder + "\\kvrunecho.exe";
    // What an unquoted command line would start first: "<root>\Folder.exe".
    const std::string decoy = root + "\\Folder.exe";
    const std::string echo = root + "\\echo.txt";
    ASSERT_TRUE(::CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    const std::string probe = WindowsPath(KV_PROGRAM_PROBE);
    ASSERT_TRUE(::CopyFileA(probe.c_str(), program.c_str(), FALSE));
    ASSERT_TRUE(::CopyFileA(probe.c_str(), decoy.c_str(), FALSE));
    Osc_RegisterAppPath(Fil_FileSystem_Name(program.c_str()));
    ::SetEnvironmentVariableA("KV_PROBE_ECHO_FILE", echo.c_str());

    HANDLE process = nullptr;
    const bool started = Osc_RunProgram("kvrunecho.exe", "echo /a \"two words\"", &process);
    ::SetEnvironmentVariableA("KV_PROBE_ECHO_FILE", nullptr);
    ASSERT_TRUE(started);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 60000));
    ::CloseHandle(process);

    const std::string text = FileText(echo);
    EXPECT_EQ(program + "\n\"" + program + "\" echo /a \"two words\"\n", text);

    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kvrunecho.exe");
    for (const std::string& file : {program, decoy, echo}) ::DeleteFileA(file.c_str());
    ::RemoveDirectoryA(folder.c_str());
    ::RemoveDirectoryA(root.c_str());
}

}  // namespace
