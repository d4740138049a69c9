// What the shell extension's tests share: the program's registration run once (kvplus.exe /r,
// as every start of the program writes it), the extension's objects got through COM by the
// registered class id, entries made by the product's own table and entry files written by the
// product's own writer, the shell's own data objects for files, and the extension's seams of
// the user and the program recorded.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

#include <afx.h>

#include "classes/records/filfixif.h"
#include "entries/aps_entry_file.h"
#include "entries/aps_kestravon_entry.h"
#include "entries/aps_kestravon_entry_container.h"
#include "fh_test_seam.h"
#include "program/aps_foldhook_class_id.h"

namespace kv_test {

constexpr const char* kProgramBaseKey = "Software\\Morvenhal\\Kestravon";

inline std::string WindowsPath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/') c = '\\';
    return "Z:" + unixPath;
}

inline std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

inline bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    return wide;
}

// An export of the module, as the function type it has.
template <class Function>
Function ProcOf(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

inline CLSID FoldhookClassId() {
    CLSID id = {};
    ::CLSIDFromString(Wide(Aps_Foldhook_Class_Id).c_str(), &id);
    return id;
}

// A COM pointer that releases what it holds.
template <class T>
class Com {
public:
    Com() = default;
    explicit Com(T* held) : m_held(held) {}
    ~Com() { Reset(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return m_held; }
    T* Get() const { return m_held; }
    void** Receive() {
        Reset();
        return reinterpret_cast<void**>(&m_held);
    }
    void Reset() {
        if (m_held) m_held->Release();
        m_held = nullptr;
    }
    explicit operator bool() const { return m_held != nullptr; }

private:
    T* m_held = nullptr;
};

// What the extension asked of the user and of the program, and how the test answers.
struct Seam_Record {
    std::vector<std::string> boxes;
    std::vector<UINT> boxTypes;
    int boxAnswer = IDOK;
    std::vector<std::pair<std::string, std::string>> starts;
    BOOL startResult = TRUE;
    std::vector<std::pair<std::string, int>> sheets;
    std::string sheetNewName;
    INT_PTR sheetAnswer = IDOK;
};

inline Seam_Record& Seams() {
    static Seam_Record record;
    return record;
}

inline int WINAPI RecordBox(const char* text, UINT type) {
    Seams().boxes.push_back(text);
    Seams().boxTypes.push_back(type);
    return Seams().boxAnswer;
}

inline BOOL WINAPI RecordStart(const char* program, const char* arguments) {
    Seams().starts.emplace_back(program, arguments);
    return Seams().startResult;
}

inline INT_PTR WINAPI AnswerSheet(const char* entryName, int dialogMode, char* newName, int nameSize) {
    Seams().sheets.emplace_back(entryName, dialogMode);
    lstrcpynA(newName, Seams().sheetNewName.c_str(), nameSize);
    return Seams().sheetAnswer;
}

inline CString ExtensionFolder() { return CString(FolderOf(WindowsPath(KV_FOLDHOOK_DLL)).c_str()) + "\\"; }

class Foldhook_Test : public ::testing::Test {
protected:
    // The program's registration, once: its exit code.
    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;

    // A new object of the extension, asked for the interface.
    template <class T>
    HRESULT Create(REFIID iid, Com<T>& object) {
        return ::CoCreateInstance(FoldhookClassId(), nullptr, CLSCTX_INPROC_SERVER, iid, object.Receive());
    }
    // The loaded extension (after a Create).
    HMODULE Extension() const { return ::GetModuleHandleA("kvfoldhk.Dll"); }
    // Puts the recorders in the extension's seams (all of them, or only the box's).
    void InstallSeams(bool all = true);

    // An entry in the phonebook, made by the product's table.
    void MakeEntry(const char* name, int iconId = 0, bool connected = false, const char* address = "");
    bool HasEntry(const char* name);
    // The entry's file, written by the product's writer into the folder (the scratch folder
    // unless given).
    std::string WriteEntryFile(const char* name, int iconId = 0, const std::string& folder = std::string());
    // A file of the text in the scratch folder.
    std::string WriteScratchFile(const std::string& name, const std::string& text);
    // The shell's data object for the files (of one folder).
    void ShellDataObject(const std::vector<std::string>& paths, Com<IDataObject>& data);
    // An object initialised as the shell does for a selection of the files; Initialize's result.
    HRESULT InitializedOn(const std::vector<std::string>& paths, Com<IShellExtInit>& object);

    std::string m_scratch;
};

}  // namespace kv_test
