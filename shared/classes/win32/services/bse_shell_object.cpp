// Bse_Shell_Object: the item's own list, and what the shell says about it.
#include "classes/win32/services/bse_shell_object.h"

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/files/fil_obj.h"
#include "classes/win32/services/bse_idlist_walk.h"

Bse_Shell_Object::Bse_Shell_Object(LPCITEMIDLIST itemIds) : m_itemIds(CopyIDList(itemIds)) {}

Bse_Shell_Object::Bse_Shell_Object(const CString& path) : m_itemIds(IDListFromPath(path)) {}

// Each object frees its own list in the destructor, so the copy must get a list of its own.
Bse_Shell_Object::Bse_Shell_Object(const Bse_Shell_Object& other) : m_itemIds(CopyIDList(other.m_itemIds)) {}

Bse_Shell_Object& Bse_Shell_Object::operator=(const Bse_Shell_Object& other) {
    if (this != &other) SetIDList(other.m_itemIds);
    return *this;
}

Bse_Shell_Object& Bse_Shell_Object::operator=(LPCITEMIDLIST itemIds) {
    SetIDList(itemIds);
    return *this;
}

Bse_Shell_Object::~Bse_Shell_Object() { FreeIDList(m_itemIds); }

void Bse_Shell_Object::SetIDList(LPCITEMIDLIST itemIds) {
    if (itemIds == m_itemIds) return;
    // Copied before the own list goes, in case the given list lies inside it.
    LPITEMIDLIST copy = CopyIDList(itemIds);
    FreeIDList(m_itemIds);
    // Null when the given list was null or the copy found no memory, so the old item is gone in
    // either case.
    m_itemIds = copy;
}

bool Bse_Shell_Object::SetFromFileObject(Fil_FileSystem_Object& object) {
    FreeIDList(m_itemIds);
    // The old list is already freed, so a path the shell cannot parse leaves the object empty, not
    // on its former item.
    m_itemIds = IDListFromPath(object.GetFullPath());
    if (!m_itemIds) return false;
    CString path;
    // An item without a file-system path still counts as success; the file object then keeps its
    // own path.
    if (GetPath(path)) object.Parse(path);
    return true;
}

bool Bse_Shell_Object::GetPath(CString& path) const {
    if (!m_itemIds) return false;
    char buffer[MAX_PATH] = "";
    if (!::SHGetPathFromIDListA(m_itemIds, buffer)) return false;
    path = buffer;
    return true;
}

DWORD_PTR Bse_Shell_Object::GetFileInfo(SHFILEINFOA* info, UINT flags) const {
    if (!m_itemIds) return 0;
    // With SHGFI_PIDL the shell reads the first argument as an item-id list, so the cast only
    // satisfies the declared string type.
    return ::SHGetFileInfoA(reinterpret_cast<LPCSTR>(m_itemIds), 0, info, sizeof *info, flags | SHGFI_PIDL);
}

HIMAGELIST Bse_Shell_Object::GetSystemImageList(bool small) const {
    SHFILEINFOA info = {};
    const UINT flags = SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : 0);
    const DWORD_PTR list = m_itemIds ? GetFileInfo(&info, flags)
                                     : ::SHGetFileInfoA("c:\\", 0, &info, sizeof info, flags);
    // With SHGFI_SYSICONINDEX the call returns the image list's handle itself; a failed call's 0
    // becomes a null handle.
    return reinterpret_cast<HIMAGELIST>(list);
}

bool Bse_Shell_Object::GetDisplayInfo(int& icon, CString& name, CString& type, DWORD fileAttributes) const {
    SHFILEINFOA info = {};
    if (GetFileInfo(&info, SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_DISPLAYNAME)) {
        icon = info.iIcon;
        name = info.szDisplayName;
        type = info.szTypeName;
        return true;
    }
    icon = 0;
    CString path;
    // The result is not needed: without a path the text stays empty, which gives an empty name and
    // the type "File", or "File Folder" for a directory.
    GetPath(path);
    DescribeByName(path, fileAttributes, name, type);
    return false;
}

void Bse_Shell_Object::DescribeByName(const CString& path, DWORD fileAttributes, CString& name, CString& type) {
    name = path.Mid(path.ReverseFind('\\') + 1);
    if (fileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        type = "File Folder";
        return;
    }
    const int dot = name.ReverseFind('.');
    // Only the last dot counts: "a.tar.gz" gives "GZ File", while "notes." has nothing after it
    // and falls to "File".
    CString extension = dot >= 0 ? name.Mid(dot + 1) : CString();
    if (extension.IsEmpty()) {
        type = "File";
        return;
    }
    extension.MakeUpper();
    type = extension + " File";
}

LPITEMIDLIST Bse_Shell_Object::IDListFromPath(const CString& path) {
    // MAX_PATH counts the terminating zero, so a text of 260 characters is refused and one of 259
    // still fits the wide buffer.
    if (path.IsEmpty() || path.GetLength() >= MAX_PATH) return nullptr;
    WCHAR wide[MAX_PATH] = L"";
    if (!::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH)) return nullptr;
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop)) || !desktop) return nullptr;
    LPITEMIDLIST itemIds = nullptr;
    ULONG eaten = 0;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide, &eaten, &itemIds, nullptr))) itemIds = nullptr;
    desktop->Release();
    return itemIds;
}

CString Bse_Shell_Object::GetSpecialFolderPath(int folder) {
    LPITEMIDLIST itemIds = nullptr;
    const HRESULT result = ::SHGetSpecialFolderLocation(nullptr, folder, &itemIds);
    if (FAILED(result) || !itemIds) EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(result), 0));
    char buffer[MAX_PATH] = "";
    const BOOL hasPath = ::SHGetPathFromIDListA(itemIds, buffer);
    // Freed before the check, so that the throw below does not lose the list.
    FreeIDList(itemIds);
    if (!hasPath) EXC_THROW(new Exc_Bad_System_Call(ERROR_PATH_NOT_FOUND, 0));
    // Some shells end a folder's path with a separator; callers add their own, and a drive
    // root keeps its one.
    CString path(buffer);
    // "C:\" is 3 long and stays; "D:\Work\" is 8 long and loses its last character.
    if (path.GetLength() > 3 && path.Right(1) == "\\") path = path.Left(path.GetLength() - 1);
    return path;
}
