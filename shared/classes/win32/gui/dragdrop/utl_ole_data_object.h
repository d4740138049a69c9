// Utl_Ole_Data_Object: the data of a drop, read as the file list the shell drops (CF_HDROP).
// The list comes from another program: it is checked (header, offset, terminators inside
// the block) before any name is read, and a malformed list offers no files.
#pragma once

#include <afxole.h>

class Fil_FileSystem_List;
class Fil_FileSystem_Object;

class Utl_Ole_Data_Object {
public:
    // Holds a reference of its own to the data object for its life.
    explicit Utl_Ole_Data_Object(IDataObject* dataObject);
    Utl_Ole_Data_Object(const Utl_Ole_Data_Object&) = delete;
    Utl_Ole_Data_Object& operator=(const Utl_Ole_Data_Object&) = delete;

    BOOL IsDataAvailable(CLIPFORMAT format);
    // The number of dropped files; 0 without a (well-formed) file list.
    int GetFileCount();
    // The dropped file at the index, parsed into the object; false when there is none, or
    // when its name is too long or not a name.
    bool GetFile(int index, Fil_FileSystem_Object& file);
    // Appends every dropped path to the list and returns how many entries were added. With
    // expandFolders a folder is replaced by the files below it (every level), found through
    // the search pattern made of its path, a backslash and "*.*".
    int GetFiles(Fil_FileSystem_List& list, bool expandFolders);

    COleDataObject& GetDataObject() { return m_dataObject; }

private:
    COleDataObject m_dataObject;
};
