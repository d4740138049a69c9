/*
 * Turns paths handed over by the shell into narrow text, deletes a file through the shell and
 * compares paths. The two conversions measure first, then fill a buffer and check the result
 * against the measured size, so a path that would be cut or altered is refused. The comparison
 * first brings both paths to one full, long form.
 */
#include "fh_shell_files.h"

#include <afxwin.h>

#include <vector>

#include "commands/cmd_ids.h"

bool Fh_SingleDroppedPath(HDROP drop, std::string& path) {
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    if (!drop || ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) != 1) return false;
    const UINT length = ::DragQueryFileA(drop, 0, nullptr, 0);
    // The length leaves out the terminating zero, so MAX_PATH - 1 (259) characters is the most
    // that fits.
    if (length == 0 || length >= MAX_PATH) return false;
    char buffer[MAX_PATH] = "";
    if (::DragQueryFileA(drop, 0, buffer, MAX_PATH) != length) return false;
    path.assign(buffer, length);
    return true;
}

bool Fh_NarrowPath(const wchar_t* wide, std::string& path) {
    BOOL lost = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, &lost);
    // Here size includes the terminating zero: 0 is a failure, 1 an empty path.
    if (size <= 1 || size > MAX_PATH || lost) return false;
    std::vector<char> buffer(static_cast<size_t>(size));
    if (::WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer.data(), size, nullptr, &lost) != size || lost) return false;
    path.assign(buffer.data());
    return true;
}

bool Fh_DeleteFileSilently(const CString& path) {
    std::string names(static_cast<const char*>(path));
    // The shell reads pFrom as a list of names that ends at a double zero.
    names.append(2, '\0');
    SHFILEOPSTRUCTA operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    return ::SHFileOperationA(&operation) == 0 && !operation.fAnyOperationsAborted;
}

namespace {

// The full, long form of the path as wide text, without a trailing backslash (a drive's root
// keeps its own).
std::wstring FullPath(const CString& path) {
    const int size = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::vector<wchar_t> given(static_cast<size_t>(size));
    ::MultiByteToWideChar(CP_ACP, 0, path, -1, given.data(), size);
    // Without a buffer the length includes the terminating zero; the filling call below returns it
    // without.
    DWORD length = ::GetFullPathNameW(given.data(), 0, nullptr, nullptr);
    if (length == 0) return std::wstring(given.data());
    std::vector<wchar_t> full(length + 1);
    length = ::GetFullPathNameW(given.data(), length + 1, full.data(), nullptr);
    std::wstring result(full.data(), length);
    // Fails for a path that does not exist; the full form is then kept.
    const DWORD longLength = ::GetLongPathNameW(result.c_str(), nullptr, 0);
    if (longLength > 0) {
        std::vector<wchar_t> longForm(longLength + 1);
        const DWORD written = ::GetLongPathNameW(result.c_str(), longForm.data(), longLength + 1);
        if (written > 0 && written <= longLength) result.assign(longForm.data(), written);
    }
    while (result.size() > 3 && result.back() == L'\\') result.pop_back();
    return result;
}

}  // namespace

bool Fh_SameFileSystemPath(const CString& first, const CString& second) {
    if (first.IsEmpty() || second.IsEmpty()) return false;
    const std::wstring a = FullPath(first);
    const std::wstring b = FullPath(second);
    // Two failed conversions are both empty and would otherwise compare as equal.
    if (a.empty() || b.empty()) return false;
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

HMENU Fh_CreateAddressMenu() {
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return nullptr;
    CString unknown;
    if (!unknown.LoadString(IDS_CMD_ADDRESS_UNKNOWN)) unknown = "Unknown";
    ::InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING | MF_DISABLED | MF_GRAYED, 0, unknown);
    return menu;
}
