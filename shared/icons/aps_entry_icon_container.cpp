/*
 * Fills the icon table from two sources, the built-in resources and dropped icon files, and draws
 * the ids for both from one counter kept under the table's key. A drop passes through the same
 * test twice, first in CanAcceptDrop for the cursor and again in DoDrop before anything is
 * inserted. Reading a whole table back ends with a reset of that counter.
 */
#include "icons/aps_entry_icon_container.h"

#include <afxole.h>

#include "classes/files/fil_obj.h"
#include "classes/win32/files/fil_list.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"
#include "icons/aps_icon_id_counter.h"

namespace {

// The dropped files' full paths; none when the data offers no file list.
std::vector<CString> DroppedPaths(COleDataObject* data) {
    std::vector<CString> paths;
    if (!data) return paths;
    LPDATAOBJECT dataObject = data->GetIDataObject(FALSE);
    if (!dataObject) return paths;
    Utl_Ole_Data_Object dropped(dataObject);
    if (!dropped.IsDataAvailable(CF_HDROP)) return paths;
    Fil_FileSystem_List files;
    dropped.GetFiles(files, false);
    for (int i = 0; i < files.GetCount(); ++i) {
        CString path;
        files.GetAt(i).BuildFullPath(path);
        paths.push_back(path);
    }
    return paths;
}

bool IsIconFile(const CString& path) {
    const int dot = path.ReverseFind('.');
    const int separator = path.ReverseFind('\\');
    // The dot must come after the last backslash, or a folder's extension would count: in
    // "C:\a.ico\b" the dot is at 4 and the separator at 8, so the file is refused. With neither
    // present both are -1, which also fails.
    return dot > separator && path.Mid(dot + 1).CompareNoCase("ico") == 0;
}

}  // namespace

CString Aps_Entry_Icon_Container::CounterTableKey() {
    // A blank record is enough here, since only the table's key is wanted from it.
    Aps_Entry_Icon icon;
    return icon.GetTableKey();
}

int Aps_Entry_Icon_Container::nextId() { return Aps_Icon_Id_Counter(CounterTableKey()).take(); }

void Aps_Entry_Icon_Container::resetIdCounter() { Aps_Icon_Id_Counter(CounterTableKey()).resetFromTable(); }

void Aps_Entry_Icon_Container::seedBuiltInIcons() {
    if (GetCount() != 0) return;
    // The default icon has the fixed id 0 and takes no number from the counter; the loop then
    // covers resources 1615 (k = 0) to 1677 (k = 62).
    Aps_Entry_Icon defaultIcon(Aps_Entry_Icon::kDefaultIconId, static_cast<long>(Aps_Entry_Icon::kDefaultIconResource));
    Insert(&defaultIcon);
    for (int k = 0; k < Aps_Entry_Icon::kBuiltInCount; ++k) {
        Aps_Entry_Icon icon(nextId(), static_cast<long>(Aps_Entry_Icon::kFirstBuiltInResource + k));
        Insert(&icon);
    }
}

bool Aps_Entry_Icon_Container::AreIconFiles(const std::vector<CString>& paths) {
    if (paths.empty()) return false;
    for (const CString& path : paths)
        if (!IsIconFile(path)) return false;
    return true;
}

int Aps_Entry_Icon_Container::addIconFiles(const std::vector<CString>& paths) {
    int added = 0;
    for (const CString& path : paths) {
        Aps_Entry_Icon icon;
        icon.setFromFile(path, *this);
        // The id has already been taken from the counter by now, so a skipped file still uses up a
        // number.
        if (Contains(&icon)) continue;
        Insert(&icon);
        ++added;
    }
    return added;
}

BOOL Aps_Entry_Icon_Container::CanAcceptDrop(COleDataObject* data, DWORD) {
    // One file of another kind refuses the whole drop: "a.ico" with "b.txt" gives DROPEFFECT_NONE.
    return AreIconFiles(DroppedPaths(data)) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

int Aps_Entry_Icon_Container::DoDrop(COleDataObject* data, DWORD, DWORD, DWORD, POINT) {
    const std::vector<CString> paths = DroppedPaths(data);
    if (!AreIconFiles(paths)) return 0;
    return addIconFiles(paths) > 0 ? 1 : 0;
}

std::ostream& operator<<(std::ostream& os, Aps_Entry_Icon_Container& table) {
    // The cast selects the base container's operator; without it this one would call itself
    // without end.
    return os << static_cast<Frm_Container<Aps_Entry_Icon>&>(table);
}

std::istream& operator>>(std::istream& is, Aps_Entry_Icon_Container& table) {
    is >> static_cast<Frm_Container<Aps_Entry_Icon>&>(table);
    // Whatever was merged, ids never again collide with a restored icon's.
    table.resetIdCounter();
    return is;
}
