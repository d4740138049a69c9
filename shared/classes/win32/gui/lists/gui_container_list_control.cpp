/*
 * Shows the records of a table as list rows, each row owning a clone of its record as item data.
 * Binding a table runs through bindContainer, setIterator and fill, which clears the old rows,
 * takes the columns from a fresh record and inserts the clones. Rows hold no text or image: the
 * control asks for them in OnGetDispInfo, and the row's record answers. A drag starts in beginDrag
 * and goes on in OnStartDrag by a posted message; it shares m_draggingFromHere and m_dropRow with
 * dragOver and drop. Commands and deletion find the selected rows by index through GetNextItem.
 */
#include "classes/win32/gui/lists/gui_container_list_control.h"

#include <memory>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/gui/gui_contained_command.h"
#include "classes/gui/gui_command.h"
#include "classes/gui/gui_drag_drop_interfaces.h"
#include "classes/gui/gui_edit_interface.h"
#include "classes/gui/gui_list_interface.h"
#include "classes/win32/gui/dragdrop/bse_ole_drop_source.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"

IMPLEMENT_DYNAMIC(Gui_Container_List_Control, Gui_List_Control)

BEGIN_MESSAGE_MAP(Gui_Container_List_Control, Gui_List_Control)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOA, OnGetDispInfo)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, OnGetDispInfoW)
    ON_MESSAGE(WM_GUI_LIST_START_DRAG, OnStartDrag)
END_MESSAGE_MAP()

namespace {

// The longest text a row's cell shows.
constexpr int kCellTextLength = 260;

// Null stands both for a null record and for one without this interface, so callers need a single
// test.
Gui_ListCtrl_Interface* ListSide(Gfc_Contained* record) { return dynamic_cast<Gui_ListCtrl_Interface*>(record); }

}  // namespace

// ---- The selection as an iterator ---------------------------------------------------------------

int Gui_List_Control_Iterator::GetCount() { return m_list ? static_cast<int>(m_list->GetSelectedCount()) : 0; }

void Gui_List_Control_Iterator::First() { m_row = m_list ? m_list->GetNextItem(-1, LVNI_SELECTED) : -1; }

void Gui_List_Control_Iterator::Next() {
    // GetNextItem with -1 would start again at the top, so a finished walk has to stay finished
    // here.
    if (m_row != -1) m_row = m_list->GetNextItem(m_row, LVNI_SELECTED);
}

Gfc_Contained* Gui_List_Control_Iterator::Current() { return m_row == -1 ? nullptr : m_list->getRecord(m_row); }

Frm_Container_Base* Gui_List_Control_Iterator::GetContainer() { return m_list ? m_list->getContainer() : nullptr; }

// The walk holds a row index, not a record, so a function that adds or removes rows changes what
// Next finds.
void Gui_List_Control_Iterator::ForEach(Gfc_Unary_Function<Gfc_Contained, void>& function) {
    for (First(); !IsDone(); Next())
        if (Gfc_Contained* record = Current()) function(record);
}

// ---- Deleting the selection -------------------------------------------------------------------

namespace {

Gui_Edit_Interface* EditSide(Gfc_Contained* record) { return dynamic_cast<Gui_Edit_Interface*>(record); }

}  // namespace

// The selection size is passed on once, at construction; a null list gives 0, and Begin then
// refuses to run.
Gui_List_Delete_Worker::Gui_List_Delete_Worker(Gui_Container_List_Control* list)
    : Gfc_Worker(list ? list->GetSelectedCount() : 0), m_list(list) {
    SetParent(list);
}

int Gui_List_Delete_Worker::NextSelected() const { return m_list->GetNextItem(m_after, LVNI_SELECTED); }

bool Gui_List_Delete_Worker::Begin() {
    if (!m_list || GetItemCount() == 0) return false;
    // The first selected record that may be deleted asks the user once for all of them.
    Gui_Edit_Interface* first = nullptr;
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row != -1 && !first; row = m_list->GetNextItem(row, LVNI_SELECTED)) {
        Gui_Edit_Interface* edit = EditSide(m_list->getRecord(row));
        if (edit && edit->canDelete()) first = edit;
    }
    // The flag says whether two or more rows are selected; rows that will be passed over count
    // too.
    if (!first || !first->confirmDelete(m_list->GetSelectedCount() >= 2)) return false;
    CString title;
    first->getProgressTitle(title);
    SetTitle(title);
    // Just one window at a time can be locked, so this may fail; m_locked tells End whether there
    // is a lock of its own to release.
    m_locked = ::LockWindowUpdate(m_list->m_hWnd) != FALSE;
    return Gfc_Worker::Begin();
}

// Handles the first selected row after m_after. With rows 2, 3 and 5 selected and 3 not deletable:
// row 2 is deleted and m_after becomes 1; the old row 3 is now row 2, is passed over and m_after
// becomes 2; the old row 5 is now row 4, is deleted and m_after becomes 3. The next search returns
// -1, which counts as done, not as a failure.
bool Gui_List_Delete_Worker::DoItem(unsigned) {
    const int row = NextSelected();
    if (row == -1) return true;
    Gfc_Contained* record = m_list->getRecord(row);
    Gui_Edit_Interface* edit = EditSide(record);
    if (!edit || !edit->canDelete()) {
        // Passed over: the walk goes on after it.
        m_after = row;
        return true;
    }
    if (!edit->deleteItem()) return false;
    // Remove needs the record, which the row still owns at this point, so the row itself goes
    // last.
    if (Frm_Container_Base* table = m_list->getContainer()) table->Remove(record);
    m_list->deleteItem(row);
    // The rows after it moved up by one.
    m_after = row - 1;
    return true;
}

void Gui_List_Delete_Worker::End(bool completed) {
    if (m_locked) ::LockWindowUpdate(nullptr);
    m_locked = false;
    if (m_list && m_list->m_hWnd)
        if (CWnd* parent = m_list->GetParent()) parent->PostMessage(WM_GUI_LIST_CHANGED, 0, 0);
    Gfc_Worker::End(completed);
}

// Names the row DoItem would take next, by the text of its first column; empty when no selected
// row is left.
CString Gui_List_Delete_Worker::GetItemText(unsigned) {
    const int row = NextSelected();
    return row == -1 ? CString() : m_list->GetItemText(row, 0);
}

// ---- The control --------------------------------------------------------------------------------

Gui_Container_List_Control::Gui_Container_List_Control(const CString& name) : m_name(name) {
    setSortComparison(&CompareRecords);
}

Gui_Container_List_Control::~Gui_Container_List_Control() {
    if (m_ownsIterator) delete m_iterator;
}

// m_container is not set here: fill takes it from the iterator, so the old table has to be read
// first.
Frm_Container_Base* Gui_Container_List_Control::bindContainer(Frm_Container_Base* container) {
    Frm_Container_Base* previous = m_container;
    if (!container) return previous;
    setIterator(container->CreateIterator());
    // Has to follow setIterator, which resets the flag to false for iterators that belong to a
    // caller.
    m_ownsIterator = true;
    return previous;
}

// An owned iterator is deleted and null returned; a caller's iterator is handed back undeleted.
// m_iterator is cleared before fill, so that it does not point to a deleted object while the old
// rows are removed.
Frm_Iterator_Base* Gui_Container_List_Control::setIterator(Frm_Iterator_Base* iterator) {
    Frm_Iterator_Base* previous = nullptr;
    if (m_ownsIterator)
        delete m_iterator;
    else
        previous = m_iterator;
    m_iterator = nullptr;
    m_ownsIterator = false;
    fill(iterator);
    return previous;
}

void Gui_Container_List_Control::fill(Frm_Iterator_Base* iterator) {
    CWaitCursor wait;
    if (m_container && m_hWnd) {
        SetRedraw(FALSE);
        // The settings name still belongs to the old table here. Saving after setSettingsName
        // below would store the old layout under the new name.
        saveSettings();
        deleteAllItems(true);
        getLargeImageList()->removeAll();
        getSmallImageList()->removeAll();
        SetRedraw(TRUE);
    }
    m_iterator = iterator;
    m_container = iterator ? iterator->GetContainer() : nullptr;
    // Without a window the binding is just remembered; a later Reload with a window puts in the
    // rows.
    if (!m_iterator || !m_container || !m_hWnd) return;

    // This empty record speaks for the whole table: it gives the settings name, columns and image
    // lists, and is freed when fill ends.
    std::unique_ptr<Gfc_Contained> fresh(m_container->NewRecord());
    Gui_ListCtrl_Interface* side = ListSide(fresh.get());
    if (!side) EXC_THROW(new Exc_Null_Ptr);
    // A list named "Left" whose records say "Files" uses "Left Files"; an unnamed list uses
    // "Files", without the blank.
    CString qualifier = m_name;
    if (!qualifier.IsEmpty()) qualifier += " ";
    qualifier += side->getSettingsName();
    setSettingsName(qualifier);
    loadSettings();

    side->insertColumns(this);
    side->setImageLists(getLargeImageList(), getSmallImageList());
    if (side->imageListsChanged(getLargeImageList(), getSmallImageList())) attachImageLists();

    m_container->Refresh();
    // For a list that stores its own items this reserves memory and adds no rows.
    SetItemCount(m_container->GetCount());
    // The control does not store the focused state itself; it asks for it through the display info
    // notification.
    SetCallbackMask(LVIS_FOCUSED);
    int row = 0;
    // The row number advances just after a successful insert, so a failed one leaves no gap.
    for (m_iterator->First(); !m_iterator->IsDone(); m_iterator->Next())
        if (Gfc_Contained* record = m_iterator->Current())
            if (insertRecord(*record, row) != -1) ++row;

    SetRedraw(FALSE);
    resort();
    fitNames();
    SetRedraw(TRUE);
}

// The clone belongs to this function until InsertItem succeeds; then release leaves it to the row,
// and on failure it is freed here. The callback values for text and image make the control ask
// OnGetDispInfo when it needs them.
int Gui_Container_List_Control::insertRecord(const Gfc_Contained& record, int row) {
    std::unique_ptr<Gfc_Contained> copy(record.Clone(true));
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = row == -1 ? GetItemCount() : row;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.cchTextMax = kCellTextLength;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = reinterpret_cast<LPARAM>(copy.get());
    const int inserted = InsertItem(&item);
    if (inserted != -1) copy.release();
    return inserted;
}

// The range check lets callers pass the -1 of GetNextItem or HitTest straight in. The row keeps
// ownership of the record.
Gfc_Contained* Gui_Container_List_Control::getRecord(int row) const {
    if (row < 0 || row >= GetItemCount()) return nullptr;
    return reinterpret_cast<Gfc_Contained*>(GetItemData(row));
}

Gfc_Contained* Gui_Container_List_Control::getFirstSelectedRecord() const { return getRecord(GetNextItem(-1, LVNI_SELECTED)); }

// Binding the same table again makes a new iterator, which also replaces one that a caller had
// set.
void Gui_Container_List_Control::Reload() {
    if (!m_container) return;
    bindContainer(m_container);
    if (m_hWnd) UpdateWindow();
}

void Gui_Container_List_Control::refresh() {
    Gui_List_Control::refresh();
    Reload();
}

bool Gui_Container_List_Control::freeRow(int row) {
    Gfc_Contained* record = getRecord(row);
    // The item data is cleared before the delete, so that getRecord gives null for this row and
    // not a dead pointer.
    SetItemData(row, 0);
    delete record;
    return true;
}

// The high word of the parameter goes to the record's compare, the low word is the direction.
// 0x00020001 passes 2 and keeps the result; 0x00020000 passes 2 and negates it, so 5 becomes -5. A
// row whose record lacks the interface counts as equal to any other.
int CALLBACK Gui_Container_List_Control::CompareRecords(LPARAM item1, LPARAM item2, LPARAM sortParameter) {
    Gui_ListCtrl_Interface* first = ListSide(reinterpret_cast<Gfc_Contained*>(item1));
    Gui_ListCtrl_Interface* second = ListSide(reinterpret_cast<Gfc_Contained*>(item2));
    if (!first || !second) return 0;
    const int order = first->compare(second, HIWORD(sortParameter));
    return LOWORD(sortParameter) ? order : -order;
}

void Gui_Container_List_Control::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    LVITEMA* request = &reinterpret_cast<NMLVDISPINFOA*>(pNMHDR)->item;
    Gui_ListCtrl_Interface* side = ListSide(getRecord(request->iItem));
    if (!side) return;
    if (request->mask & LVIF_IMAGE) side->requestImage(request->iItem, getLargeImageList(), getSmallImageList());
    Gui_List_Item_Info info(this, request);
    side->fill(info);
}

void Gui_Container_List_Control::OnGetDispInfoW(NMHDR* pNMHDR, LRESULT* pResult) {
    // The record answers in the program's code page; the control asked for wide text.
    LVITEMW* wide = &reinterpret_cast<NMLVDISPINFOW*>(pNMHDR)->item;
    char text[kCellTextLength] = "";
    NMLVDISPINFOA narrow = {};
    narrow.hdr = *pNMHDR;
    narrow.item.mask = wide->mask;
    narrow.item.iItem = wide->iItem;
    narrow.item.iSubItem = wide->iSubItem;
    narrow.item.state = wide->state;
    narrow.item.stateMask = wide->stateMask;
    narrow.item.iImage = wide->iImage;
    narrow.item.pszText = text;
    narrow.item.cchTextMax = sizeof text;
    // The header is the first member of the structure, so its address serves OnGetDispInfo as that
    // of the whole notification.
    OnGetDispInfo(&narrow.hdr, pResult);
    wide->iImage = narrow.item.iImage;
    wide->state = narrow.item.state;
    wide->stateMask = narrow.item.stateMask;
    wide->mask = narrow.item.mask;
    // The text is read from the local buffer, so the record's answer has to be written there. The
    // conversion returns 0 when the text does not fit: with room for 100 characters and a text of
    // 150, index 99 is set to 0 to end the string.
    if ((wide->mask & LVIF_TEXT) && wide->pszText && wide->cchTextMax > 0)
        if (!::MultiByteToWideChar(CP_ACP, 0, text, -1, wide->pszText, wide->cchTextMax))
            wide->pszText[wide->cchTextMax - 1] = 0;
}

void Gui_Container_List_Control::doubleClick(UINT, int x, int y) {
    if (isReadOnly()) return;
    const int row = HitTest(CPoint(x, y));
    Gfc_Contained* record = getRecord(row);
    if (!record) return;
    // The handler runs on a clone, which stays alive even if the double click reloads the list and
    // frees the row's record.
    std::unique_ptr<Gfc_Contained> copy(record->Clone(true));
    if (Gui_ListCtrl_Interface* side = ListSide(copy.get())) side->doubleClick(this);
}

// A selected record with a context menu side comes first, then the base class's view menu, then
// this control's own menu. With nothing selected the cast gives null and the first choice falls
// away.
void Gui_Container_List_Control::contextMenu(CWnd* pWnd, CPoint point) {
    CMenu menu;
    menu.CreatePopupMenu();
    Gfc_Contained* selected = getFirstSelectedRecord();
    if (Gui_Context_Menu_Interface* side = dynamic_cast<Gui_Context_Menu_Interface*>(selected)) {
        std::unique_ptr<Gfc_Contained> fresh(m_container ? m_container->NewRecord() : nullptr);
        if (Gui_Edit_Interface* edit = EditSide(fresh.get())) {
            CString text;
            edit->getDeleteMenuText(text);
            menu.AppendMenu(MF_STRING, ID_GUI_LIST_DELETE, text);
        }
        side->trackContextMenu(&menu, this, point, GetSelectedCount() > 1);
        return;
    }
    if (hasViewMenu()) {
        Gui_List_Control::contextMenu(pWnd, point);
        return;
    }
    trackContextMenu(&menu, this, point, GetSelectedCount() > 1);
}

// Counts the items before and after to tell whether the View menu added something: 3 then 4 gives
// true, 3 then 3 gives false.
bool Gui_Container_List_Control::fillMenu(CMenu* menu, bool) {
    const UINT before = menu ? menu->GetMenuItemCount() : 0;
    appendViewMenu(menu);
    return menu && menu->GetMenuItemCount() != before;
}

void Gui_Container_List_Control::deleteCommand() {
    if (isReadOnly()) return;
    Gui_List_Delete_Worker worker(this);
    worker.Execute();
}

bool Gui_Container_List_Control::canDragRecords() { return Frm_CanDrag(m_container); }

bool Gui_Container_List_Control::canDropOnRecords() { return Frm_CanDrop(m_container); }

// Collects the data of the selected rows now and sends it on by pointer. The message owns the
// source once PostMessage succeeds; otherwise it is freed here.
void Gui_Container_List_Control::beginDrag(int button, CPoint) {
    if (isReadOnly() || !canDragRecords()) return;
    std::unique_ptr<Utl_Ole_Data_Source> source(new Utl_Ole_Data_Source);
    for (int row = GetNextItem(-1, LVNI_SELECTED); row != -1; row = GetNextItem(row, LVNI_SELECTED))
        if (Gui_Drag_Interface* side = dynamic_cast<Gui_Drag_Interface*>(getRecord(row))) side->addToDataSource(source.get());
    source->render();
    // The drag runs after the notification that started it has returned.
    if (PostMessage(WM_GUI_LIST_START_DRAG, reinterpret_cast<WPARAM>(source.get()), button)) source.release();
}

COleDropSource* Gui_Container_List_Control::makeDropSource(const CRect& listRect) { return new Bse_Ole_Drop_Source(listRect, 0); }

LRESULT Gui_Container_List_Control::OnStartDrag(WPARAM wParam, LPARAM) {
    // Takes over the source posted by beginDrag before the first check, so the early returns free
    // it too.
    std::unique_ptr<Utl_Ole_Data_Source> source(reinterpret_cast<Utl_Ole_Data_Source*>(wParam));
    if (isReadOnly() || !source || !m_container) return 0;
    std::unique_ptr<Gfc_Contained> fresh(m_container->NewRecord());
    Gui_Drag_Interface* side = dynamic_cast<Gui_Drag_Interface*>(fresh.get());
    const DROPEFFECT allowed = side ? side->getAllowedDropEffects() : DROPEFFECT_NONE;
    if (allowed == DROPEFFECT_NONE) return 0;

    CPoint cursor;
    ::GetCursorPos(&cursor);
    CPoint client = cursor;
    ScreenToClient(&client);
    int row = HitTest(client);
    // The cursor may have left the rows since the message was posted; the first selected row then
    // supplies the image.
    if (row == -1) row = GetNextItem(-1, LVNI_SELECTED);
    CPoint imageOrigin;
    std::unique_ptr<CImageList> image(row != -1 ? CreateDragImage(row, &imageOrigin) : nullptr);
    if (image) {
        ClientToScreen(&imageOrigin);
        // The hot spot is the cursor's place inside the image: cursor (500, 300) and image origin
        // (480, 290) on the screen give (20, 10).
        image->BeginDrag(0, CPoint(cursor.x - imageOrigin.x, cursor.y - imageOrigin.y));
        CImageList::DragEnter(nullptr, cursor);
    }
    CRect listRect;
    GetWindowRect(&listRect);
    // Stays set while doDragDrop runs, because dragOver reads it to recognise a drag that began in
    // this list.
    m_draggingFromHere = true;
    std::unique_ptr<COleDropSource> dropSource(makeDropSource(listRect));
    const DROPEFFECT done = source->doDragDrop(allowed, nullptr, dropSource.get());
    m_draggingFromHere = false;
    if (image) {
        CImageList::DragLeave(nullptr);
        CImageList::EndDrag();
    }
    clearDropHighlight();
    // From the last row up, so that deleting one moves none still to be looked at.
    for (int at = GetItemCount() - 1; at >= 0; --at) {
        // The dragged rows lose their selection whatever the outcome; just a move also takes them
        // out of the table and the list.
        if (!(GetItemState(at, LVIS_SELECTED) & LVIS_SELECTED)) continue;
        SetItemState(at, 0, LVIS_SELECTED);
        if (done != DROPEFFECT_MOVE) continue;
        if (Gfc_Contained* record = getRecord(at)) m_container->Remove(record);
        deleteItem(at);
    }
    return 0;
}

void Gui_Container_List_Control::clearDropHighlight() {
    if (m_dropRow != -1 && m_hWnd) SetItemState(m_dropRow, 0, LVIS_DROPHILITED);
    m_dropRow = -1;
}

void Gui_Container_List_Control::dragEnter() { m_dropRow = -1; }

DROPEFFECT Gui_Container_List_Control::dragOver(int row, COleDataObject* data, DWORD keyState) {
    if (!m_container || isReadOnly()) return DROPEFFECT_NONE;
    // A drag from this list is refused unless the table is a shell container. Even then it needs a
    // row that accepts it, as the check near the end refuses the table as a whole.
    if (m_draggingFromHere && !m_container->IsShellContainer()) return DROPEFFECT_NONE;
    if (m_dropRow != row) clearDropHighlight();
    if (row != -1 && canDropOnRecords()) {
        // A selected row is part of what is being dragged, so it cannot be its own target.
        if (m_draggingFromHere && (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) return DROPEFFECT_NONE;
        if (Gui_Drop_Interface* side = dynamic_cast<Gui_Drop_Interface*>(getRecord(row))) {
            const DROPEFFECT effect = side->canDrop(data, keyState);
            if (effect != DROPEFFECT_NONE) {
                SetItemState(row, LVIS_DROPHILITED, LVIS_DROPHILITED);
                // drop relies on this row as its target, not on the row number it is given.
                m_dropRow = row;
                return effect;
            }
        }
    }
    if (m_draggingFromHere) return DROPEFFECT_NONE;
    return static_cast<DROPEFFECT>(m_container->CanAcceptDrop(data, keyState));
}

DROPEFFECT Gui_Container_List_Control::drop(int row, COleDataObject* data, DWORD keyState, DROPEFFECT dropEffect,
                                            DROPEFFECT allowed, CPoint point) {
    if (!m_container || isReadOnly()) return DROPEFFECT_NONE;
    if (row != -1 && m_dropRow != -1 && canDropOnRecords()) {
        // Kept in a local because clearDropHighlight sets m_dropRow back to -1.
        const int target = m_dropRow;
        clearDropHighlight();
        Gui_Drop_Interface* side = dynamic_cast<Gui_Drop_Interface*>(getRecord(target));
        if (!side) return DROPEFFECT_NONE;
        const DROPEFFECT effect = side->drop(data, dropEffect);
        side->afterDrop(effect, this, target);
        return effect;
    }
    clearDropHighlight();
    const int changed = m_container->DoDrop(data, keyState, dropEffect, allowed, point);
    m_container->NotifyViews(changed, this);
    return static_cast<DROPEFFECT>(changed);
}

void Gui_Container_List_Control::dragLeave() { clearDropHighlight(); }

// ---- Commands on the selection ----------------------------------------------------------------

BOOL Gui_Container_List_Control::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // With pHandlerInfo set, MFC just wants to know who would handle the command, so nothing may
    // be run from the tables.
    if (!pHandlerInfo && routeCommand(nID, nCode, pExtra)) return TRUE;
    return Gui_List_Control::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace {

// Asks the copy or runs it, as the code says; false disables the menu item.
template <class Command>
void AskOrRun(Command& command, int code, void* extra) {
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        CCmdUI* ui = static_cast<CCmdUI*>(extra);
        if (!command.isEnabled(ui) && ui) ui->Enable(FALSE);
        return;
    }
    if (code != static_cast<int>(CN_COMMAND)) return;
    // A CN_COMMAND that carries a pointer is treated as a question about the state: the item is
    // updated and nothing is executed.
    if (extra) {
        CCmdUI* ui = static_cast<CCmdUI*>(extra);
        if (!command.isEnabled(ui)) ui->Enable(FALSE);
        return;
    }
    // Asked again before running, since a command can arrive without its menu item having been
    // updated first.
    if (command.isEnabled(nullptr)) command.execute();
}

}  // namespace

// Plain commands are looked up before those on records. A command that is found counts as handled
// even when it is disabled, so the base class does not see it.
bool Gui_Container_List_Control::routeCommand(UINT nID, int nCode, void* pExtra) {
    if (nCode != static_cast<int>(CN_COMMAND) && nCode != static_cast<int>(CN_UPDATE_COMMAND_UI)) return false;
    if (std::unique_ptr<Gui_Command> command{Gui_Command_Table::Find(nID, true)}) {
        AskOrRun(*command, nCode, pExtra);
        return true;
    }
    if (std::unique_ptr<Gui_Contained_Command> command{Gui_Contained_Command_Table::Find(nID, true)}) {
        // This iterator is destroyed before the command is, so the command may use it in isEnabled
        // and execute but not in its destructor.
        Gui_List_Control_Iterator selection(this);
        command->setIterator(&selection);
        AskOrRun(*command, nCode, pExtra);
        return true;
    }
    return false;
}
