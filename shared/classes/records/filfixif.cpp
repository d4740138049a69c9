/*
 * Streams a record's slot position and resolves the directory of its file. GetDirectory fills an
 * empty m_directory from GetDefaultDirectory, which calls the source in g_directorySource or,
 * without one, takes the folder of the executable. A non-empty result stays in the object, so a
 * source set afterwards does not change it.
 */
#include "classes/records/filfixif.h"

#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

namespace {

Osc_Hook<Fil_Fixed_Len_Interface::Directory_Source> g_directorySource;

CString ProgramFolder() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString folder(path, static_cast<int>(length < MAX_PATH ? length : MAX_PATH));
    const int slash = folder.ReverseFind('\\');
    // Keeps the trailing backslash: "C:\App\x.exe" gives "C:\App\". A failed call has length 0, so
    // the result is empty.
    return slash < 0 ? CString() : folder.Left(slash + 1);
}

}  // namespace

std::istream& Fil_Fixed_Len_Interface::Read(std::istream& is) {
    std::istream::sentry ok(is);
    if (!ok) return is;
    int position = -1;
    is >> Stm_InOpen >> Stm_InNumber(position) >> Stm_InClose >> Stm_InLineEnd;
    if (!is.fail()) m_position = position;
    return is;
}

std::ostream& Fil_Fixed_Len_Interface::Write(std::ostream& os) const {
    std::ostream::sentry ok(os);
    if (!ok) return os;
    os << Stm_OutOpen << m_position << Stm_OutClose << Stm_OutLineEnd;
    return os;
}

const CString& Fil_Fixed_Len_Interface::GetDirectory() {
    if (m_directory.IsEmpty()) m_directory = GetDefaultDirectory();
    return m_directory;
}

Fil_Fixed_Len_Interface::Directory_Source Fil_Fixed_Len_Interface::SetDefaultDirectorySource(Directory_Source source) {
    return g_directorySource.Set(source);
}

Osc_Hook<Fil_Fixed_Len_Interface::Directory_Source>& Fil_Fixed_Len_Interface::DefaultDirectorySourceHook() {
    return g_directorySource;
}

CString Fil_Fixed_Len_Interface::GetDefaultDirectory() {
    // Fetched once, so the null test and the call use the same pointer.
    const Directory_Source source = g_directorySource.Get();
    return source ? source() : ProgramFolder();
}
