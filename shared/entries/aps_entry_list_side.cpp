// The phonebook entry as a row of the phonebook's list: its columns and order, its icon, the
// Delete command and the files dropped on it.
#include "entries/aps_kestravon_entry.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/gui/gui_list_interface.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/gui/lists/gui_image_list.h"
#include "classes/win32/gui/lists/gui_list_control.h"
#include "queue/aps_send_entry_container.h"

void Aps_Kestravon_Entry::insertColumns(Gui_List_Control* list) {
    if (!list) return;
    for (int column = 0; column < ColumnCount; ++column)
        list->insertColumn(column, getColumnHeading(column), getColumnWidth(column), LVCFMT_LEFT);
}

// The list must hold only entries when it sorts: a row of another class, or a null one, fails the
// cast and throws.
int Aps_Kestravon_Entry::compare(Gui_ListCtrl_Interface* other, int column) {
    auto* entry = dynamic_cast<Aps_Kestravon_Entry*>(other);
    if (!entry) EXC_THROW(new Exc_Bad_Cast("Dynamic", "Gui_ListCtrl_Interface", "Aps_Kestravon_Entry"));
    return compareByColumn(*entry, column);
}

void Aps_Kestravon_Entry::fill(Gui_List_Item_Info& info) {
    for (int column = 0; column < ColumnCount; ++column) {
        // Column 0 is set even when its text is not wanted, because it alone carries the image; a
        // request for just the image therefore sets column 0 and skips the rest.
        if (column != 0 && !info.wantsText(column)) continue;
        const int image = column == 0 && info.wantsImage() ? m_data.imageIndex : -1;
        info.setColumn(column, *this, image, info.format(getColumnText(column)));
    }
}

void Aps_Kestravon_Entry::requestImage(int, Gui_Image_List* large, Gui_Image_List* small) {
    // An index of 0 or more means the entry already has its image. The large list is required, the
    // small one optional.
    if (m_data.imageIndex >= 0 || !large || !large->GetSafeHandle()) return;
    addToImageLists(large->GetSafeHandle(), small ? small->GetSafeHandle() : nullptr);
}

void Aps_Kestravon_Entry::doubleClick(Gui_List_Control*) { open(); }

bool Aps_Kestravon_Entry::confirmDelete(bool severalSelected) {
    Gui_Message_Box box(deleteQuestion(m_data.name, severalSelected), AfxGetAppName(), MB_YESNO | MB_ICONQUESTION);
    return box.show(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr) == IDYES;
}

DROPEFFECT Aps_Kestravon_Entry::canDrop(COleDataObject* data, DWORD keyState) {
    // An entry without a name takes no files, since drop qualifies the queue by that name.
    if (!data || m_data.name.IsEmpty()) return DROPEFFECT_NONE;
    Aps_Send_Entry_Container queue;
    return queue.CanAcceptDrop(data, keyState) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

DROPEFFECT Aps_Kestravon_Entry::drop(COleDataObject* data, DROPEFFECT effect) {
    if (canDrop(data, 0) == DROPEFFECT_NONE) return DROPEFFECT_NONE;
    Aps_Send_Entry_Container queue;
    queue.SetQualifier(m_data.name);
    // Counted after SetQualifier, so that both counts are of this entry's queue. With 3 records
    // queued, a drop of two files of which one is refused leaves 4 and delivery starts; if both
    // are refused the count stays 3 and the drop answers DROPEFFECT_NONE.
    const int before = queue.GetCount();
    queue.DoDrop(data, 0, effect, effect, POINT{0, 0});
    // Nothing queued (every file refused and reported): nothing to deliver.
    if (queue.GetCount() == before) return DROPEFFECT_NONE;
    // The views hear of the new records before delivery starts.
    queue.NotifyViews(TRUE, nullptr);
    startDeliveryOfQueuedFiles();
    return DROPEFFECT_COPY;
}
