// Helpers of the fixed-length record file tests: a record type that lives in such a file, a
// scratch folder, and checks of the file's bytes and of the store's failures.
#pragma once

#include <gtest/gtest.h>

#include <afx.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "classes/base/exc_database.h"
#include "classes/win32/records/filfixco.h"
#include "classes/records/filfixif.h"
#include "classes/base/gfccast.h"
#include "classes/records/gfccont.h"
#include "classes/base/stm_manip.h"
#include "support/throws_own.h"

namespace kv_test {

// Where Fixed_Record keeps its file and how: set by each test (and by a child process from its
// environment) before a store is made.
struct Fixed_Record_Layout {
    CString directory;
    CString baseName = "Deliveries";
    int recordLength = 300;
    int ringCapacity = 0;
    int growthRecords = 1;
};

// A record that carries its place in the file inside its own text, as the deliveries log does:
//   "(" name " ," value " ," "(" position ")" ")"      e.g. (A ,1 ,(50))
// The key is the name (letters and digits).
class Fixed_Record : public Gfc_Contained, public Fil_Fixed_Len_Interface {
public:
    Fixed_Record() = default;
    explicit Fixed_Record(const char* name, int value = 0) : name(name), value(value) {}

    std::istream& Read(std::istream& is) override {
        is >> Stm_InOpen;
        std::string text;
        while (is && std::isalnum(is.peek())) text += static_cast<char>(is.get());
        if (text.empty()) is.setstate(std::ios_base::failbit);
        int read = 0;
        is >> Stm_InSeparator >> read >> Stm_InSeparator;
        Fil_Fixed_Len_Interface::Read(is);
        is >> Stm_InClose;
        if (is) {
            name = text.c_str();
            value = read;
        }
        return is;
    }
    std::ostream& Write(std::ostream& os) const override {
        os << Stm_OutOpen << static_cast<const char*>(name) << Stm_OutSeparator << value << Stm_OutSeparator;
        Fil_Fixed_Len_Interface::Write(os);
        return os << Stm_OutClose;
    }
    int Compare(const Gfc_Contained& other) const override {
        const int order = name.Compare(Gfc_Reference_Cast<const Fixed_Record>(other).name);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    Gfc_Contained* Clone(bool copyContents) const override {
        return copyContents ? new Fixed_Record(*this) : new Fixed_Record;
    }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const Fixed_Record>(other); }

    int GetGrowthRecords() const override { return layout.growthRecords; }
    int GetRecordLength() const override { return layout.recordLength; }
    int GetRingCapacity() const override { return layout.ringCapacity; }
    const CString& GetDirectory() override {
        SetDirectory(layout.directory);
        return Fil_Fixed_Len_Interface::GetDirectory();
    }
    CString GetBaseName() const override { return layout.baseName; }

    CString name;
    int value = 0;
    inline static Fixed_Record_Layout layout;
};

// A folder of its own under the temporary folder, deleted with everything in it at the end.
class Scratch_Folder {
public:
    Scratch_Folder() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        static int serial = 0;
        m_path.Format("%skv_filfixco_%lu_%d", temp, GetCurrentProcessId(), ++serial);
        CreateDirectoryA(m_path, nullptr);
    }
    ~Scratch_Folder() {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA(m_path + "\\*", &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(m_path + "\\" + found.cFileName);
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        RemoveDirectoryA(m_path);
    }
    Scratch_Folder(const Scratch_Folder&) = delete;
    Scratch_Folder& operator=(const Scratch_Folder&) = delete;

    const CString& Path() const { return m_path; }

private:
    CString m_path;
};

inline bool FileExists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The whole file as bytes; empty when it cannot be read.
inline std::string FileBytes(const CString& path) {
    std::ifstream in(static_cast<const char*>(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const CString& path, const std::string& bytes) {
    std::ofstream out(static_cast<const char*>(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lengthens a file to the given size; the bytes past the old end are never written (the
// file system keeps them sparse).
inline ::testing::AssertionResult SetFileLength(const CString& path, long long length) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::testing::AssertionFailure() << "cannot open " << static_cast<const char*>(path);
    LARGE_INTEGER where;
    where.QuadPart = length;
    const bool done = SetFilePointerEx(file, where, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!done) return ::testing::AssertionFailure() << "cannot set the length of " << static_cast<const char*>(path);
    return ::testing::AssertionSuccess();
}

// The header text of the file: from the first byte up to and including the first ")".
inline std::string HeaderOf(const std::string& bytes) {
    const std::size_t close = bytes.find(')');
    return close == std::string::npos ? bytes : bytes.substr(0, close + 1);
}

// The bytes of slot i of a file with the given data start and slot size, cut at the first
// zero byte (the rest of a written slot is cleared).
inline std::string SlotOf(const std::string& bytes, int slot, int recordLength, int dataStart = 50) {
    const std::size_t start = static_cast<std::size_t>(dataStart) + static_cast<std::size_t>(recordLength) * slot;
    if (start >= bytes.size()) return std::string();
    std::string text = bytes.substr(start, static_cast<std::size_t>(recordLength));
    const std::size_t zero = text.find('\0');
    return zero == std::string::npos ? text : text.substr(0, zero);
}

// Succeeds when the call throws Exc_File_Database with the code; the exception is deleted.
template <class Call>
::testing::AssertionResult ThrowsFileDatabase(Call&& call, long code) {
    return ThrowsDatabaseCode<Exc_File_Database>(call, code);
}

// A fixture whose records live in a scratch folder, with the deliveries log's layout (300-byte
// slots, growth 1, no ring) unless a test changes it before making a store.
class Fixed_Store_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Fixed_Record::layout = Fixed_Record_Layout();
        Fixed_Record::layout.directory = m_folder.Path();
    }
    CString FilePath() const { return m_folder.Path() + "\\" + Fixed_Record::layout.baseName + ".Dat"; }
    std::string Bytes() const { return FileBytes(FilePath()); }

    Scratch_Folder m_folder;
};

}  // namespace kv_test
