/*
 * Lets records that arrive on a worker thread appear in a list on the window's thread. The worker
 * calls addRecord, which queues a clone and posts a message; OnRecordsArrived empties the queue
 * and showArrivedRecords inserts the rows. m_queue and m_posted are shared by both threads and
 * guarded by m_queueLock. The list view at the end owns the list control, fills its own area with
 * it and passes focus and commands on to it.
 */
#include "classes/win32/gui/lists/gui_container_view.h"

#include "classes/base/exc_runtime.h"
#include "classes/records/gfcextup.h"

IMPLEMENT_DYNAMIC(Gui_Container_View, Gui_Focus_View)
IMPLEMENT_DYNCREATE(Gui_Container_List_Control_View, Gui_Container_View)

BEGIN_MESSAGE_MAP(Gui_Container_View, Gui_Focus_View)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_GUI_VIEW_RECORDS_ARRIVED, OnRecordsArrived)
END_MESSAGE_MAP()

Gui_Container_View::Gui_Container_View() = default;

Gui_Container_View::~Gui_Container_View() { stopExternalUpdates(); }

void Gui_Container_View::initialize(Frm_Container_Base* container) {
    if (!container)
        EXC_THROW(new Exc_Bad_Data("Gui_Container_List_Control_View::initialize", "Invalid mpContainer."));
    m_container = container;
}

bool Gui_Container_View::startExternalUpdates() {
    // A second call starts no second worker; it just reports that one is running.
    if (!m_container || m_updates) return m_updates != nullptr;
    std::unique_ptr<Gfc_Contained> fresh(m_container->NewRecord());
    if (!dynamic_cast<Gfc_External_Update_Interface*>(fresh.get())) return false;
    std::unique_ptr<Thd_External_Updates> worker(new Thd_External_Updates(this));
    if (!worker->start(fresh.release())) return false;
    // Kept just after a successful start, so a non-null m_updates means a started worker.
    m_updates = std::move(worker);
    return true;
}

void Gui_Container_View::stopExternalUpdates() {
    if (m_updates) {
        m_updates->Stop();
        // The worker never waits for this thread, so this wait ends.
        m_updates->WaitForDeath(INFINITE);
        m_updates.reset();
    }
    // Cleared after the worker has ended, so nothing can be added afterwards. A message still
    // waiting finds an empty queue, which OnRecordsArrived accepts.
    Osc_Lock lock(m_queueLock);
    m_queue.clear();
}

void Gui_Container_View::addRecord(const Gfc_Contained& record) {
    // Cloned before the lock is taken, to hold it briefly.
    std::unique_ptr<Gfc_Contained> copy(record.Clone(true));
    Osc_Lock lock(m_queueLock);
    m_queue.push_back(std::move(copy));
    // One message serves a whole burst: three records added before it is handled cause one post.
    // If posting fails, the flag stays false and the next record tries again.
    if (m_posted) return;
    m_posted = ::PostMessageA(m_hWnd, WM_GUI_VIEW_RECORDS_ARRIVED, 0, 0) != FALSE;
}

LRESULT Gui_Container_View::OnRecordsArrived(WPARAM, LPARAM) {
    std::vector<std::unique_ptr<Gfc_Contained>> arrived;
    {
        Osc_Lock lock(m_queueLock);
        // Swapping keeps the lock short, and the rows are inserted without it. m_posted is reset
        // under the same lock, so a record added right afterwards posts a new message.
        arrived.swap(m_queue);
        m_posted = false;
    }
    if (!arrived.empty()) showArrivedRecords(arrived);
    return 0;
}

void Gui_Container_View::showArrivedRecords(const std::vector<std::unique_ptr<Gfc_Contained>>& records) {
    Gui_Container_List_Control* list = getContainerListControl();
    if (!list || !list->m_hWnd) return;
    const int top = list->GetTopIndex();
    bool inserted = false;
    // insertRecord stands first in the condition, so it runs for each record even after one has
    // succeeded.
    for (const std::unique_ptr<Gfc_Contained>& record : records) inserted = list->insertRecord(*record) != -1 || inserted;
    if (!inserted) return;
    list->resort();
    if (list->isUserScrolled()) {
        // The rows the user scrolled to stay where they are.
        const int moved = list->GetTopIndex() - top;
        CRect row;
        // Scrolls back by the rows the top moved: from 10 to 12 with rows 17 pixels high gives
        // -34.
        if (moved != 0 && list->GetItemRect(0, &row, LVIR_BOUNDS))
            list->SendMessage(LVM_SCROLL, 0, static_cast<LPARAM>(-moved * row.Height()));
        return;
    }
    // Where the last arrival went in the order.
    const Gfc_Contained& last = *records.back();
    // The rows hold clones, so the record is found by Compare and not by its address; the first
    // equal row is brought into view.
    for (int at = 0; at < list->GetItemCount(); ++at) {
        const Gfc_Contained* shown = list->getRecord(at);
        if (shown && shown->Compare(last) == 0) {
            list->EnsureVisible(at, FALSE);
            break;
        }
    }
}

void Gui_Container_View::OnDestroy() {
    // The worker posts to this window, so it is stopped while the window still exists.
    stopExternalUpdates();
    Gui_Focus_View::OnDestroy();
}

// ---- The list view ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(Gui_Container_List_Control_View, Gui_Container_View)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

int Gui_Container_List_Control_View::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_Container_View::OnCreate(lpCreateStruct) == -1) return -1;
    // The size is provisional; OnSize fits the list to the view.
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 100, 100), this, kListId)) return -1;
    return 0;
}

void Gui_Container_List_Control_View::OnSize(UINT nType, int cx, int cy) {
    Gui_Container_View::OnSize(nType, cx, cy);
    if (m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy, TRUE);
}

void Gui_Container_List_Control_View::OnSetFocus(CWnd* pOldWnd) {
    Gui_Container_View::OnSetFocus(pOldWnd);
    if (m_list.m_hWnd) m_list.SetFocus();
}

void Gui_Container_List_Control_View::initialize(Frm_Container_Base* container) {
    Gui_Container_View::initialize(container);
    // The list gets its table and columns before the updates start, so arriving records find it
    // ready. A null table has already thrown in the base class.
    m_list.bindContainer(container);
    startExternalUpdates();
}

BOOL Gui_Container_List_Control_View::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The list is asked first, so commands on records reach its selection before the view's own
    // handlers.
    if (m_list.m_hWnd && m_list.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return Gui_Container_View::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
