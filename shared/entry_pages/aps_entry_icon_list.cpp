/*
 * Shows the icon table in a list view and ties the list's selection to icon ids. Filling stores
 * each icon's id as its item's lParam; the two selection functions read that value back or search
 * for it, so callers deal in ids and not in row numbers. A null list is accepted throughout:
 * filling does nothing, reading gives -1 and selecting gives false.
 */
#include "entry_pages/aps_entry_icon_list.h"

#include <commctrl.h>

#include "icons/aps_entry_icon_container.h"
#include "settings_pages/aps_table_walk.h"

void Aps_FillIconList(HWND list, int selectedId) {
    if (!list) return;
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // The list owns its image lists (it does not share them): replacing them destroys the old.
    HIMAGELIST large = ImageList_Create(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                                        ILC_COLOR32 | ILC_MASK, 8, 8);
    HIMAGELIST small = ImageList_Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                        ILC_COLOR32 | ILC_MASK, 8, 8);
    if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL,
                                                                      reinterpret_cast<LPARAM>(large))))
        ImageList_Destroy(old);
    if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL,
                                                                      reinterpret_cast<LPARAM>(small))))
        ImageList_Destroy(old);
    Aps_Entry_Icon_Container table;
    int row = 0;
    Aps_WalkTable(table, [&](Aps_Entry_Icon& stored) {
        Aps_Entry_Icon icon(stored);
        const int image = icon.addToImageLists(large, small);
        if (image < 0) return true;
        LVITEMA item = {};
        item.mask = LVIF_IMAGE | LVIF_PARAM;
        // The row counts up only for icons that could be drawn, so the rows have no gaps: with
        // three icons of which the second fails, the items are rows 0 and 1.
        item.iItem = row++;
        item.iImage = image;
        item.lParam = icon.getId();
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return true;
    });
    // Done after the walk, since the search by id finds nothing until the items are in.
    Aps_SelectIconInList(list, selectedId);
}

int Aps_SelectedIconId(HWND list) {
    if (!list) return -1;
    // Starting at -1 makes the search begin before the first item, so that row 0 can be found too.
    const LRESULT index = ::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (index < 0) return -1;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = static_cast<int>(index);
    if (!::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return -1;
    return static_cast<int>(item.lParam);
}

bool Aps_SelectIconInList(HWND list, int iconId) {
    if (!list) return false;
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = iconId;
    const LRESULT index = ::SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
    if (index < 0) return false;
    LVITEMA state = {};
    // The mask names the state bits to change; the item's other state bits stay as they are.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    return true;
}
