// Bse_Shell_Object: one shell item, held as its item-id list, with the questions the windows
// ask about it (path, icon, type name, parent, order). Explorer rows, shell folders and
// queued send entries derive from it.
//
// An item-id list is a run of items, each a 16-bit byte count (the count included) and its
// data, ended by a 16-bit zero; its size is the sum of the counts plus 2, and 0 for a null
// list. The empty list (the terminator alone) is the desktop. Every list here is allocated
// and freed through the shell's allocator.
#pragma once

#include <afx.h>
#include <shlobj.h>

class Fil_FileSystem_Object;

class Bse_Shell_Object {
public:
    Bse_Shell_Object() = default;
    // Keeps a copy of the list (null stays null).
    explicit Bse_Shell_Object(LPCITEMIDLIST itemIds);
    // The item of a path as the desktop folder parses it; no list when it cannot.
    explicit Bse_Shell_Object(const CString& path);
    Bse_Shell_Object(const Bse_Shell_Object& other);
    Bse_Shell_Object& operator=(const Bse_Shell_Object& other);
    Bse_Shell_Object& operator=(LPCITEMIDLIST itemIds);
    virtual ~Bse_Shell_Object();

    // Frees the own list and keeps a copy of the given one (null stays null).
    void SetIDList(LPCITEMIDLIST itemIds);
    LPCITEMIDLIST GetIDList() const { return m_itemIds; }

    // Takes the item of the object's full path; on success the object receives the path as
    // the shell gives it back. False (and no list) when the shell does not know the path.
    bool SetFromFileObject(Fil_FileSystem_Object& object);

    // The item's file-system path; the text is left alone when it has none.
    bool GetPath(CString& path) const;
    // SHGetFileInfo on the item (SHGFI_PIDL is added to the flags); its result.
    DWORD_PTR GetFileInfo(SHFILEINFOA* info, UINT flags) const;
    // The system's image list of large or small icons (asked through the item, or through
    // "c:\" when there is none). Shared by the whole system: never destroyed by its users.
    HIMAGELIST GetSystemImageList(bool small) const;
    // The icon index, display name and type name of the item in one shell call. When the
    // shell does not answer, the values are made from the item's path and the attributes
    // given (see DescribeByName) and the result is false.
    bool GetDisplayInfo(int& icon, CString& name, CString& type, DWORD fileAttributes) const;
    // True when this list is a proper leading part of the other's: the other is an item
    // inside this one, at any depth. A list is not its own ancestor.
    bool IsAncestorOf(const Bse_Shell_Object& other) const;

    // Name and type of a path without the shell: name = the file-name part; type = "File
    // Folder" for a directory, else the extension in capitals and " File" ("TXT File"), or
    // "File" without an extension.
    static void DescribeByName(const CString& path, DWORD fileAttributes, CString& name, CString& type);

    // ---- Item-id list arithmetic ---------------------------------------------------------
    // -1, 0 or 1: item by item, first the data bytes the two items share (unsigned; the
    // first difference decides), then the byte counts; a list that goes on after the other
    // has ended is the greater. A null list counts as empty.
    static int CompareIDLists(LPCITEMIDLIST a, LPCITEMIDLIST b);
    // A new copy (null for null, or when there is no memory).
    static LPITEMIDLIST CopyIDList(LPCITEMIDLIST itemIds);
    static UINT SizeOfIDList(LPCITEMIDLIST itemIds);
    static void FreeIDList(LPITEMIDLIST itemIds);
    // One new list from the allocator: a's items followed by b's, one terminator. A null
    // part adds no items; null when there is no allocator or no memory.
    static LPITEMIDLIST ConcatIDLists(LPCITEMIDLIST a, LPCITEMIDLIST b, IMalloc* allocator);
    // A new list without the last item (a one-item list gives the empty list, the
    // desktop); null for a null or empty list.
    static LPITEMIDLIST ParentOf(LPCITEMIDLIST itemIds);
    // The item of a path as the desktop folder parses it, or null (also for a path longer
    // than the system's longest path, which would otherwise be cut to another path).
    static LPITEMIDLIST IDListFromPath(const CString& path);
    // The path of a special folder (CSIDL_*). Throws Exc_Bad_System_Call with the shell's
    // result when the folder is unknown, and with ERROR_PATH_NOT_FOUND when it has no path.
    static CString GetSpecialFolderPath(int folder);

private:
    LPITEMIDLIST m_itemIds = nullptr;  // owned; from the shell allocator
};
