/*
 * Builds and takes down the surroundings a shell extension test runs in. The program's
 * registration runs first and leaves its exit code in a shared variable; SetUp demands zero there,
 * then clears the registry key and the seam record, makes a scratch folder and hooks the recorders
 * into the extension. MakeEntry notes the names it inserts in a shared list, which TearDown walks
 * to take them out of the table. For a selection of files, the helpers ask the shell itself for a
 * data object and pass it to a new extension object's Initialize.
 */
#include "foldhook_test_support.h"

#include <shellapi.h>

#include <fstream>

namespace kv_test {

namespace {

// STILL_ACTIVE doubles as "no result yet". A failed launch or a wait that runs out leaves it so,
// and SetUp then fails because it is not zero.
DWORD g_registrationExit = STILL_ACTIVE;

void DeleteTree(const std::string& path) {
    // pFrom is a list of names closed by an empty one, so the path needs a second null after its
    // own.
    std::string names = path + std::string(2, '\0');
    SHFILEOPSTRUCTA operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    // An unattended run would hang on any dialog, so errors stay silent too; a folder that does
    // not exist is no failure here.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    ::SHFileOperationA(&operation);
}

std::vector<std::string>& MadeEntries() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

void Foldhook_Test::SetUpTestSuite() {
    // googletest calls this once per suite, and several suites share the fixture, so a stored exit
    // code ends the later calls.
    if (g_registrationExit != STILL_ACTIVE) return;
    std::string line = "\"" + WindowsPath(KV_PROGRAM) + "\" /r";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    ::WaitForSingleObject(process.hProcess, 120000);
    ::GetExitCodeProcess(process.hProcess, &g_registrationExit);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

void Foldhook_Test::SetUp() {
    ASSERT_EQ(0u, g_registrationExit) << "the program's registration (kvplus.exe /r) failed";
    // The apartment must exist before InstallSeams, which creates a COM object.
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramBaseKey);
    // The record files (send queues) of this process are where the extension keeps them.
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&ExtensionFolder);
    // Drops the calls and the prepared answers of the test before, since the record lives as long
    // as the process.
    Seams() = Seam_Record();
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    m_scratch = std::string(temp) + "kvfoldhook-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A folder left by an interrupted run of the same test would make CreateDirectoryA fail.
    DeleteTree(m_scratch);
    ASSERT_TRUE(::CreateDirectoryA(m_scratch.c_str(), nullptr));
    InstallSeams();
}

void Foldhook_Test::TearDown() {
    if (HMODULE extension = Extension()) {
        if (auto seam = ProcOf<Fh_Set_Test_Seam>(extension, "KvFoldhookSeam")) seam(nullptr);
    }
    {
        Aps_Kestravon_Entry_Container table;
        // A test may have deleted or renamed an entry, and a name may be listed more than once, so
        // each is looked up before it is removed.
        for (const std::string& name : MadeEntries())
            if (table.containsName(name.c_str())) table.removeByName(name.c_str());
        MadeEntries().clear();
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramBaseKey);
    WIN32_FIND_DATAA found;
    const std::string queues = std::string(ExtensionFolder()) + "SndQ_*.Dat";
    HANDLE search = ::FindFirstFileA(queues.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ::DeleteFileA((std::string(ExtensionFolder()) + found.cFileName).c_str());
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    DeleteTree(m_scratch);
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(nullptr);
    ::CoUninitialize();
}

void Foldhook_Test::InstallSeams(bool all) {
    Com<IUnknown> loader;
    // The object is wanted only for its side effect: it loads the library, without which
    // Extension() gives null.
    ASSERT_EQ(S_OK, Create(IID_IUnknown, loader));
    auto seam = ProcOf<Fh_Set_Test_Seam>(Extension(), "KvFoldhookSeam");
    ASSERT_NE(nullptr, seam);
    // A null start or sheet leaves that seam without a recorder; the box's recorder is set in both
    // cases, so no real box waits for a click.
    Fh_Test_Seam recorders = {&RecordBox, all ? &RecordStart : nullptr, all ? &AnswerSheet : nullptr};
    seam(&recorders);
}

void Foldhook_Test::MakeEntry(const char* name, int iconId, bool connected, const char* address) {
    Aps_Kestravon_Entry entry(name, "", iconId);
    entry.setConnected(connected);
    entry.setCurrentAddress(address);
    Aps_Kestravon_Entry_Container table;
    table.Insert(&entry);
    MadeEntries().push_back(name);
}

bool Foldhook_Test::HasEntry(const char* name) {
    Aps_Kestravon_Entry_Container table;
    return table.containsName(name);
}

std::string Foldhook_Test::WriteEntryFile(const char* name, int iconId, const std::string& folder) {
    return std::string(Aps_Entry_File::Write(folder.empty() ? m_scratch.c_str() : folder.c_str(), name, iconId, true));
}

std::string Foldhook_Test::WriteScratchFile(const std::string& name, const std::string& text) {
    const std::string path = m_scratch + "\\" + name;
    // Binary mode keeps the text byte for byte: "\n" is not widened to "\r\n". The stream closes
    // on return, before the caller uses the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path;
}

void Foldhook_Test::ShellDataObject(const std::vector<std::string>& paths, Com<IDataObject>& data) {
    ASSERT_FALSE(paths.empty());
    Com<IShellFolder> desktop;
    ASSERT_EQ(S_OK, ::SHGetDesktopFolder(reinterpret_cast<IShellFolder**>(desktop.Receive())));
    LPITEMIDLIST folderId = nullptr;
    ASSERT_EQ(S_OK, desktop->ParseDisplayName(nullptr, nullptr, &Wide(FolderOf(paths[0]))[0], nullptr, &folderId, nullptr));
    Com<IShellFolder> folder;
    ASSERT_EQ(S_OK, desktop->BindToObject(folderId, nullptr, IID_IShellFolder, folder.Receive()));
    ::CoTaskMemFree(folderId);
    std::vector<LPITEMIDLIST> children;
    for (const std::string& path : paths) {
        LPITEMIDLIST child = nullptr;
        // Only the name after the last backslash is parsed, against the folder of paths[0], so the
        // paths must all lie in that one folder.
        std::wstring name = Wide(path.substr(path.find_last_of('\\') + 1));
        ASSERT_EQ(S_OK, folder->ParseDisplayName(nullptr, nullptr, &name[0], nullptr, &child, nullptr)) << path;
        children.push_back(child);
    }
    // The result is kept and checked after the loop, so that a failure does not leak the child
    // ids.
    const HRESULT got = folder->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()),
                                              const_cast<LPCITEMIDLIST*>(children.data()), IID_IDataObject, nullptr,
                                              data.Receive());
    for (LPITEMIDLIST child : children) ::CoTaskMemFree(child);
    ASSERT_EQ(S_OK, got);
}

HRESULT Foldhook_Test::InitializedOn(const std::vector<std::string>& paths, Com<IShellExtInit>& object) {
    Com<IDataObject> data;
    ShellDataObject(paths, data);
    // An ASSERT in ShellDataObject leaves only that function, so a failure there shows here as an
    // empty pointer.
    if (!data) return E_UNEXPECTED;
    const HRESULT created = Create(IID_IShellExtInit, object);
    if (FAILED(created)) return created;
    return object->Initialize(nullptr, data.Get(), nullptr);
}

}  // namespace kv_test
