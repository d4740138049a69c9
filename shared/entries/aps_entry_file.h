// Entry files (".kvl", string 15255): the small file that stands for an entry in the entries
// folders, on the desktop and wherever the user drags an entry. Explorer shows it with the
// entry's icon and menu (the shell extension), and the program's "/e" switch opens the entry it
// names. Its whole content is the entry's name and icon id in record framing, no version mark,
// no line end:
//   ((3 ,0 ,Ann) ,2)
// The template entry never has one.
//
// Readers take a name of at most 1024 characters that a path may be built from (see
// Aps_IsPathSafeEntryName), and look the entry up by that name. Nothing here deletes an entry
// file that cannot be read or whose entry is unknown: the caller reports it.
#pragma once

#include <afx.h>

class Aps_Kestravon_Entry;
class Aps_Kestravon_Entry_Container;

class Aps_Entry_File {
public:
    static constexpr UINT kExtensionStringId = 15255;
    static constexpr const char* kDefaultExtension = ".kvl";

    enum class Read_Result { Read, CannotOpen, Damaged };
    enum class Load_Result { Loaded, CannotOpen, Damaged, UnknownEntry };

    // folder + "\" (unless it ends in one) + name + ".kvl"; empty for the template's name.
    static CString PathIn(const CString& folder, const CString& entryName);

    // Writes the entry file into the folder; when it does not exist it is written only when
    // create is set. Tells the shell of the folder's update and of the new or changed file. The
    // path, empty for the template. A file that cannot be opened throws Exc_File_Error (cause 2,
    // the path, the system's error); one that cannot be written, Exc_File_Error (cause 1).
    static CString Write(const CString& folder, const CString& entryName, int iconId, bool create);
    // Deletes the entry file of the name from the folder when it exists (through the shell,
    // not to the recycle bin) and tells the shell. Nothing for the template's name.
    static void Delete(const CString& folder, const CString& entryName);

    // Reads the name and icon id of the file; they change only when the whole file was read.
    static Read_Result Read(const CString& path, CString& entryName, int& iconId);
    // Reads the file and finds its entry in the table (by name, case ignored).
    static Load_Result Load(const CString& path, Aps_Kestravon_Entry_Container& table, Aps_Kestravon_Entry& entry);

    // The text of an entry file (for the drag of an entry).
    static CString Text(const CString& entryName, int iconId);

private:
    static CString Extension();
};
