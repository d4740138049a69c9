/*
 * Turns one item of a folder into a list row that can be sorted, dragged, dropped on and deleted.
 * SetFromShellData copies what the enumeration already supplies, while icon and type name cost a
 * further shell call and are fetched by Gui_Shell_File_Info only when a row is drawn or sorted by
 * type. Paths are not stored but derived from the item whenever a drag, drop or delete needs one.
 * Deleting goes through a hook shared by the whole process.
 */
#include "classes/win32/gui/shell/gui_explorer_file.h"

#include <string.h>

#include "classes/base/gfccast.h"
#include "classes/base/osc_platform.h"
#include "classes/win32/gui/lists/gui_image_list.h"
#include "classes/win32/gui/lists/gui_list_control.h"
#include "classes/win32/gui/dragdrop/utl_file_drop.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"

namespace {

Osc_Hook<Gui_Explorer_File::Delete_Call> g_deleteCall;

}  // namespace

Osc_Hook<Gui_Explorer_File::Delete_Call>& Gui_Explorer_File::DeleteCallHook() { return g_deleteCall; }

// ---- The shell's description ------------------------------------------------------------------

void Gui_Shell_File_Info::load(const Bse_Shell_Object& item) {
    // Only a success sets the flag, so a failed call returns index 0 and an empty name now and is
    // repeated at the next use.
    if (m_loaded) return;
    SHFILEINFOA info = {};
    if (!item.GetFileInfo(&info, SHGFI_SYSICONINDEX | SHGFI_TYPENAME)) {
        m_iconIndex = 0;
        m_typeName.Empty();
        return;
    }
    m_iconIndex = info.iIcon;
    m_typeName = info.szTypeName;
    m_loaded = true;
}

int Gui_Shell_File_Info::getIconIndex(const Bse_Shell_Object& item) {
    load(item);
    return m_iconIndex;
}

const CString& Gui_Shell_File_Info::getTypeName(const Bse_Shell_Object& item) {
    load(item);
    return m_typeName;
}

// ---- The row ------------------------------------------------------------------------------------

void Gui_Explorer_File::SetFromShellData(const Osc_Shell_Data& child) {
    SetIDList(child.m_itemIds);
    m_displayName = child.m_displayName;
    m_attributes = child.m_attributes;
    // Either source can mark a folder; isFolder reads m_attributes, which must therefore be set
    // before this line.
    const bool folder = (child.m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || isFolder();
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301 bytes.
    unsigned long long bytes = folder ? 0 : (static_cast<unsigned long long>(child.m_findData.nFileSizeHigh) << 32) |
                                                child.m_findData.nFileSizeLow;
    m_size.SetSize(Gfc_uInt64(bytes));
    m_modified = COleDateTime(child.m_findData.ftLastWriteTime);
    // The cached icon and type belong to the previous item.
    m_info.reset();
}

CString Gui_Explorer_File::getPath() const {
    CString path;
    GetPath(path);
    return path;
}

int Gui_Explorer_File::Compare(const Gfc_Contained& other) const {
    // The arguments are swapped, so "a.txt" compared with "b.txt" gives a positive number; compare
    // below sorts names the usual way round.
    return _stricmp(Gfc_Reference_Cast<const Gui_Explorer_File>(other).m_displayName, m_displayName);
}

Gfc_Contained* Gui_Explorer_File::Clone(bool copyContents) const {
    return copyContents ? new Gui_Explorer_File(*this) : new Gui_Explorer_File;
}

void Gui_Explorer_File::Assign(const Gfc_Contained& other) { *this = Gfc_Reference_Cast<const Gui_Explorer_File>(other); }

void Gui_Explorer_File::insertColumns(Gui_List_Control* list) {
    list->insertColumn(0, "Name", 10);
    list->insertColumn(1, "Size", 5, LVCFMT_RIGHT);
    list->insertColumn(2, "Type", 8);
    list->insertColumn(3, "Modified", 10);
}

int Gui_Explorer_File::compare(Gui_ListCtrl_Interface* other, int column) {
    // Not const, because getTypeName may fill the other row's cache.
    Gui_Explorer_File* that = dynamic_cast<Gui_Explorer_File*>(other);
    if (!that) return 0;
    // Folders first, whatever the column.
    if (isFolder() != that->isFolder()) return isFolder() ? -1 : 1;
    int order = 0;
    switch (column) {
    case 0: return _stricmp(m_displayName, that->m_displayName);
    // Both rows are of the same kind here; two folders tie and fall through to their names.
    case 1: order = isFolder() ? 0 : m_size.Compare(that->m_size); break;
    case 2: order = _stricmp(m_info.getTypeName(*this), that->m_info.getTypeName(*that)); break;
    // The later date gives -1, so the newest comes first.
    case 3: order = m_modified > that->m_modified ? -1 : m_modified < that->m_modified ? 1 : 0; break;
    default: return 0;
    }
    return order != 0 ? order : _stricmp(m_displayName, that->m_displayName);
}

void Gui_Explorer_File::fill(Gui_List_Item_Info& info) {
    // The shell is asked for the icon only if the list wants an image; the same holds for the type
    // text below.
    const int image = info.wantsImage() ? m_info.getIconIndex(*this) : 0;
    const int overlay = isShortcut() ? 2 : 0;
    info.setColumn(0, *this, image, m_displayName, overlay);
    if (info.wantsText(1)) info.setColumn(1, *this, image, isFolder() ? CString() : m_size.GetText(), overlay);
    if (info.wantsText(2)) info.setColumn(2, *this, image, m_info.getTypeName(*this), overlay);
    if (info.wantsText(3)) info.setColumn(3, *this, image, info.formatDate(m_modified), overlay);
}

bool Gui_Explorer_File::imageListsChanged(Gui_Image_List* large, Gui_Image_List* small) {
    if (large) large->attachHandle(GetSystemImageList(false), false);
    if (small) small->attachHandle(GetSystemImageList(true), false);
    return true;
}

void Gui_Explorer_File::addToDataSource(Utl_Ole_Data_Source* source) {
    if (source) source->addFile(getPath());
}

DROPEFFECT Gui_Explorer_File::canDrop(COleDataObject* data, DWORD keyState) {
    // Only a folder can receive files; for other rows the drop is refused before the data is
    // looked at.
    if (!data || !isFolder()) return DROPEFFECT_NONE;
    Utl_Ole_Data_Object object(data->GetIDataObject(FALSE));
    Utl_File_Drop files;
    return files.GetDropEffect(object, keyState, getPath());
}

DROPEFFECT Gui_Explorer_File::drop(COleDataObject* data, DROPEFFECT effect) {
    if (!data || !isFolder()) return DROPEFFECT_NONE;
    Utl_Ole_Data_Object object(data->GetIDataObject(FALSE));
    Utl_File_Drop files;
    return files.Drop(object, 0, effect, effect, getPath());
}

bool Gui_Explorer_File::deleteItem() {
    // A failure of the shell throws and ends the deleting.
    const Delete_Call installed = g_deleteCall.Get();
    (installed ? installed : &Osc_ShellDeleteFile)(getPath(), true);
    return true;
}

bool Gui_Explorer_File::fillMenu(CMenu* menu, bool severalSelected) {
    // With several rows selected nothing is added, yet the result is still true.
    if (menu && !severalSelected) {
        CString text;
        // The built-in text stands in when the string resource cannot be loaded.
        if (!text.LoadString(kSelectAllText)) text = "Select &All";
        menu->AppendMenu(MF_STRING, kSelectAllCommand, text);
    }
    return true;
}
