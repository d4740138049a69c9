/*
 * Asks the shell for a folder's display name and small icon index and keeps both in the record, so
 * that a list can draw the folder without asking again. Both questions go through one helper,
 * which prefers an installed call over the item's own. Building the record from an item list asks
 * at once, and a failed question leaves the earlier values in place. Sorting and comparing look at
 * the item lists alone.
 */
#include "classes/win32/gui/shell/gui_shell_folder.h"

#include "classes/base/gfccast.h"
#include "classes/win32/gui/lists/gui_image_list.h"

namespace {

Osc_Hook<Gui_Shell_Folder::File_Info_Call> g_fileInfoCall;

// What the installed call answers, else the shell through the item.
DWORD_PTR FileInfo(const Bse_Shell_Object& item, SHFILEINFOA* info, UINT flags) {
    const Gui_Shell_Folder::File_Info_Call call = g_fileInfoCall.Get();
    return call ? call(item, info, flags) : item.GetFileInfo(info, flags);
}

}  // namespace

Osc_Hook<Gui_Shell_Folder::File_Info_Call>& Gui_Shell_Folder::FileInfoCallHook() { return g_fileInfoCall; }

Gui_Shell_Folder::Gui_Shell_Folder(LPCITEMIDLIST itemIds) : Bse_Shell_Object(itemIds) { refresh(); }

bool Gui_Shell_Folder::refresh() {
    SHFILEINFOA info = {};
    // The open flag is read again at every refresh, so a folder once set open keeps its open icon.
    const UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME | (m_open ? SHGFI_OPENICON : 0);
    if (!FileInfo(*this, &info, flags)) return false;
    // Only the index was asked for; should a handle come anyway, it is not kept.
    if (info.hIcon) ::DestroyIcon(info.hIcon);
    m_iconIndex = info.iIcon;
    m_displayName = info.szDisplayName;
    return true;
}

void Gui_Shell_Folder::setOpen() {
    // Set before the shell is asked: should the question fail, the next refresh still asks for the
    // open icon.
    m_open = true;
    SHFILEINFOA info = {};
    if (!FileInfo(*this, &info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON)) return;
    if (info.hIcon) ::DestroyIcon(info.hIcon);
    m_iconIndex = info.iIcon;
}

bool Gui_Shell_Folder::before(const Gui_Shell_Folder& other) const {
    return CompareIDLists(GetIDList(), other.GetIDList()) > 0;
}

int Gui_Shell_Folder::Compare(const Gfc_Contained& other) const {
    return CompareIDLists(GetIDList(), Gfc_Reference_Cast<const Gui_Shell_Folder>(other).GetIDList());
}

Gfc_Contained* Gui_Shell_Folder::Clone(bool copyContents) const {
    // Without contents the clone is a default record: closed, no item taken over, an empty name
    // and icon index -1.
    return copyContents ? new Gui_Shell_Folder(*this) : new Gui_Shell_Folder;
}

void Gui_Shell_Folder::Assign(const Gfc_Contained& other) { *this = Gfc_Reference_Cast<const Gui_Shell_Folder>(other); }

int Gui_Shell_Folder::getImageIndex(Gui_Image_List* images) {
    // The index returned counts in the system image list. A list that already holds images is left
    // as it is, and a null list only skips the attaching.
    if (images && images->GetImageCount() == 0) images->attachHandle(GetSystemImageList(true), false);
    return m_iconIndex;
}
