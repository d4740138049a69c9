/*
 * Turns one drive of the shell's listing into a row: its data is read into fields once, and the
 * list, the drop-down and drag and drop are then served from those fields. SetFromShellData has to
 * come first, since it stores the item and the root path that the other methods work with. Columns
 * 0 to 3 must mean the same in insertColumns, compare and fill. The icon index counts within the
 * system's image lists, so it fits only a list attached to those.
 */
#include "classes/win32/gui/shell/gui_explorer_drive.h"

#include <string.h>

#include "classes/base/gfccast.h"
#include "classes/win32/gui/lists/gui_image_list.h"
#include "classes/win32/gui/lists/gui_list_control.h"
#include "classes/win32/gui/dragdrop/utl_file_drop.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"

namespace {

// Compares instead of subtracting, because a 64-bit difference may not fit an int: 5 GB less 1 GB
// is 4294967296, whose low 32 bits are 0, so the two would seem equal.
int Order(const Utl_File_Size& a, const Utl_File_Size& b) {
    const unsigned long long x = a.GetSize().GetValue(), y = b.GetSize().GetValue();
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

Gui_Explorer_Drive::Gui_Explorer_Drive() = default;

void Gui_Explorer_Drive::SetFromShellData(const Osc_Shell_Data& child) {
    // The item is stored first, as GetPath and refreshInfo ask the shell about it.
    SetIDList(child.m_itemIds);
    m_rootPath.Empty();
    GetPath(m_rootPath);
    m_displayName = child.m_displayName;
    refreshInfo();
}

bool Gui_Explorer_Drive::refreshInfo() {
    SHFILEINFOA info = {};
    if (!GetFileInfo(&info, SHGFI_SYSICONINDEX | SHGFI_TYPENAME)) {
        // Clears everything, so that a failed refresh leaves no values of an earlier one.
        m_iconIndex = 0;
        m_total.SetSize(0ULL);
        m_free.SetSize(0ULL);
        m_typeName.Empty();
        return false;
    }
    m_iconIndex = info.iIcon;
    m_typeName = info.szTypeName;
    const UINT type = m_rootPath.IsEmpty() ? DRIVE_UNKNOWN : ::GetDriveTypeA(m_rootPath);
    // The free size kept is that of the whole volume; available can be lower under a user's quota
    // and is not kept.
    ULARGE_INTEGER available = {}, total = {}, free = {};
    // A floppy or CD-ROM drive is not woken for its sizes.
    if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM || m_rootPath.IsEmpty() ||
        !::GetDiskFreeSpaceExA(m_rootPath, &available, &total, &free)) {
        m_total.SetSize(0ULL);
        m_free.SetSize(0ULL);
        // Still a success: the shell gave icon and type, and only the sizes stay 0.
        return true;
    }
    m_total.SetSize(total.QuadPart);
    m_free.SetSize(free.QuadPart);
    return true;
}

int Gui_Explorer_Drive::Compare(const Gfc_Contained& other) const {
    return _stricmp(Gfc_Reference_Cast<const Gui_Explorer_Drive>(other).m_rootPath, m_rootPath);
}

Gfc_Contained* Gui_Explorer_Drive::Clone(bool copyContents) const {
    return copyContents ? new Gui_Explorer_Drive(*this) : new Gui_Explorer_Drive;
}

void Gui_Explorer_Drive::Assign(const Gfc_Contained& other) { *this = Gfc_Reference_Cast<const Gui_Explorer_Drive>(other); }

void Gui_Explorer_Drive::insertColumns(Gui_List_Control* list) {
    list->insertColumn(0, "Name", 10);
    list->insertColumn(1, "Type", 8);
    list->insertColumn(2, "Total Size", 6, LVCFMT_RIGHT);
    list->insertColumn(3, "Free Space", 6, LVCFMT_RIGHT);
}

int Gui_Explorer_Drive::compare(Gui_ListCtrl_Interface* other, int column) {
    const Gui_Explorer_Drive* that = dynamic_cast<Gui_Explorer_Drive*>(other);
    if (!that) return 0;
    int order = 0;
    switch (column) {
    case 0: return _stricmp(m_rootPath, that->m_rootPath);
    case 1: order = _stricmp(m_typeName, that->m_typeName); break;
    case 2: order = Order(m_total, that->m_total); break;
    case 3: order = Order(m_free, that->m_free); break;
    default: return 0;
    }
    // Drives that tie, such as two with sizes of 0, are ordered by root path.
    return order != 0 ? order : _stricmp(m_rootPath, that->m_rootPath);
}

void Gui_Explorer_Drive::fill(Gui_List_Item_Info& info) {
    info.setColumn(0, *this, m_iconIndex, m_displayName);
    info.setColumn(1, *this, m_iconIndex, m_typeName);
    info.setColumn(2, *this, m_iconIndex, m_total.GetText());
    info.setColumn(3, *this, m_iconIndex, m_free.GetText());
}

bool Gui_Explorer_Drive::imageListsChanged(Gui_Image_List* large, Gui_Image_List* small) {
    if (large) large->attachHandle(GetSystemImageList(false), false);
    if (small) small->attachHandle(GetSystemImageList(true), false);
    return true;
}

int Gui_Explorer_Drive::getImageIndex(Gui_Image_List* images) {
    if (images && images->GetImageCount() == 0) images->attachHandle(GetSystemImageList(true), false);
    return m_iconIndex;
}

void Gui_Explorer_Drive::addToDataSource(Utl_Ole_Data_Source* source) {
    if (source) source->addFile(m_rootPath);
}

DROPEFFECT Gui_Explorer_Drive::canDrop(COleDataObject* data, DWORD keyState) {
    if (!data) return DROPEFFECT_NONE;
    Utl_Ole_Data_Object object(data->GetIDataObject(FALSE));
    Utl_File_Drop files;
    return files.GetDropEffect(object, keyState, m_rootPath);
}

DROPEFFECT Gui_Explorer_Drive::drop(COleDataObject* data, DROPEFFECT effect) {
    if (!data) return DROPEFFECT_NONE;
    Utl_Ole_Data_Object object(data->GetIDataObject(FALSE));
    Utl_File_Drop files;
    // The one effect is passed both as the wanted and as the allowed one.
    return files.Drop(object, 0, effect, effect, m_rootPath);
}
