/*
 * Ties an entry's send queue to a list, three drop buttons and a status line. OnCreate points the
 * queue at the entry, fills the list and then loads the pickup flag; after that, changes come
 * through refresh or onListChanged, and both end in updateStatus, which recounts the queue.
 * Clicks, drops and menu choices do not deliver anything here: they are posted to the parent frame
 * as commands, and the frame's work comes back through the public methods.
 */
#include "filecollector/aps_file_collector_bar.h"

#include <memory>
#include <utility>

#include "classes/base/osc_sync.h"
#include "classes/win32/base/osc_resource_string.h"
#include "deliveryentry/entry_record_lock.h"
#include "entries/aps_kestravon_entry.h"
#include "entries/aps_kestravon_entry_container.h"
#include "filecollector/file_collector_ids.h"
#include "queue/aps_send_queue_throughput.h"
#include "queue/aps_span_text.h"
#include "settings/aps_queued_file_settings.h"

IMPLEMENT_DYNAMIC(Aps_File_Collector_Bar, Gui_Collector_Bar)

BEGIN_MESSAGE_MAP(Aps_File_Collector_Bar, Gui_Collector_Bar)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_COMMAND(ID_FILE_COLLECTOR_REFRESH, OnRefresh)
    ON_UPDATE_COMMAND_UI(ID_GUI_COLLECTOR_ICON, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_FILE_COLLECTOR_ICON_CHANGED, OnIconChanged)
END_MESSAGE_MAP()

namespace {

// Pane widths in average characters of the status line's font.
constexpr int kCountPaneChars = 25;
constexpr int kSizePaneChars = 15;

}  // namespace

Aps_File_Collector_Bar::Aps_File_Collector_Bar(const CString& entryKey) : m_entryKey(entryKey), m_queue(*this) {
    getIconButton().setDrawer(&m_iconDrawer);
}

Aps_File_Collector_Bar::~Aps_File_Collector_Bar() {
    // The buttons and the list let go of the queue before it goes.
    getIconButton().setTable(nullptr);
    getDeliverButton().setTable(nullptr);
    getQueueButton().setTable(nullptr);
    // The icon and its drawer are members of this class, while the button belongs to the base and
    // outlives them. Its window is destroyed here, while both still exist, so that it cannot paint
    // with either afterwards.
    if (getIconButton().m_hWnd) getIconButton().DestroyWindow();
}

int Aps_File_Collector_Bar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_Collector_Bar::OnCreate(lpCreateStruct) == -1) return -1;
    setCaption(IDS_FILE_COLLECTOR_CAPTION);
    enableCaptionHotTrack(false);

    static const UINT panes[] = {ID_FILE_COLLECTOR_COUNT_PANE, ID_FILE_COLLECTOR_SIZE_PANE,
                                 ID_FILE_COLLECTOR_ESTIMATE_PANE};
    CStatusBar* status = getStatusBar();
    // The order of the ids fixes the pane indexes 0 to 2 that updateStatus and getPaneText use.
    // Returning -1 makes the window's creation fail.
    if (!status || !status->SetIndicators(panes, 3)) return -1;
    {
        CClientDC dc(status);
        // The text metrics are those of the font selected into the DC, so the status line's own
        // font goes in first. At an average width of 6 pixels the first two panes get 25 * 6 = 150
        // and 15 * 6 = 90 pixels; the third stretches over the rest.
        CFont* old = dc.SelectObject(status->GetFont());
        TEXTMETRIC metrics = {};
        dc.GetTextMetrics(&metrics);
        if (old) dc.SelectObject(old);
        status->SetPaneInfo(0, ID_FILE_COLLECTOR_COUNT_PANE, SBPS_NORMAL, kCountPaneChars * metrics.tmAveCharWidth);
        status->SetPaneInfo(1, ID_FILE_COLLECTOR_SIZE_PANE, SBPS_NORMAL, kSizePaneChars * metrics.tmAveCharWidth);
        status->SetPaneInfo(2, ID_FILE_COLLECTOR_ESTIMATE_PANE, SBPS_STRETCH, 0);
    }

    // The qualifier selects the entry's queue, so it is set before the list is bound and loaded.
    m_queue.SetQualifier(m_entryKey);
    addViewButtons(GUI_BAR_VIEW_LARGE_ICONS | GUI_BAR_VIEW_LIST | GUI_BAR_VIEW_DETAILS);
    m_list.bindContainer(&m_queue);
    m_list.Reload();
    showEntryIcon();
    // The cast gives all three pointers one type, which the braced list needs.
    for (Gui_Drop_Button* button : {&getIconButton(), &getDeliverButton(), static_cast<Gui_Drop_Button*>(&getQueueButton())}) {
        button->setTable(&m_queue);
        button->setValue(ID_FILE_COLLECTOR_REFRESH);
    }
    // Must come before updateStatus, which clears a loaded flag if the queue turns out to be
    // empty.
    loadQueuedFlag();
    updateStatus();
    return 0;
}

// ---- The queue and the status line ---------------------------------------------------------------

void Aps_File_Collector_Bar::refresh() {
    if (m_list.m_hWnd) m_list.Reload();
    updateStatus();
}

void Aps_File_Collector_Bar::updateStatus() {
    Aps_Send_Entry_Iterator waiting(&m_queue);
    m_totalSize = waiting.GetTotalSize();
    m_fileCount = waiting.GetTotalCount();
    // This works one way only: emptying the queue stores the flag as false, and files added later
    // do not set it again. It runs before the check for a status window, so the flag and the
    // counts stay right without one.
    if (m_queuedForPickup && m_fileCount == 0) setQueuedForPickup(false);

    CString count;
    count.Format("%d", m_fileCount);
    // The number is turned into text first because the resource string has a %s, not a %d.
    m_fileCountText.Format(Osc_ResourceString(IDS_FILE_COLLECTOR_COUNT), static_cast<const char*>(count));
    Aps_SendQueue_SetEntry(m_entryKey);
    // Without an estimate the span is marked invalid, so m_estimate does not keep the time of an
    // earlier count.
    Gfc_Time_Span estimate;
    if (!Aps_SendQueue_Throughput().EstimateTimeRemaining(m_totalSize, estimate))
        estimate.SetStatus(COleDateTimeSpan::invalid);
    m_estimate = estimate;

    CStatusBar* status = getStatusBar();
    if (!status || !status->m_hWnd) return;
    status->SetPaneText(0, m_fileCountText);
    status->SetPaneText(1, m_totalSize.GetText());
    CString estimateText;
    estimateText.FormatMessage(IDS_FILE_COLLECTOR_ESTIMATE, static_cast<const char*>(Aps_SpanText(m_estimate)));
    status->SetPaneText(2, estimateText);
}

void Aps_File_Collector_Bar::onListChanged() { updateStatus(); }

CString Aps_File_Collector_Bar::getPaneText(int pane) {
    CStatusBar* status = getStatusBar();
    return status && status->m_hWnd ? status->GetPaneText(pane) : CString();
}

// ---- Queued for pickup ---------------------------------------------------------------------------

void Aps_File_Collector_Bar::loadQueuedFlag() {
    m_queuedForPickup = Aps_IsQueuedForPickup(m_entryKey) ? 1 : 0;
    // Goes through the setter to update the button as well, which also writes the value just read
    // back to the settings.
    setQueuedForPickup(m_queuedForPickup != 0);
}

void Aps_File_Collector_Bar::setQueuedForPickup(bool queued) {
    Aps_SetQueuedForPickup(m_entryKey, queued);
    m_queuedForPickup = queued ? 1 : 0;
    if (getQueueButton().m_hWnd) getQueueButton().setState(queued ? 1 : 0, true);
}

// ---- The entry's icon ----------------------------------------------------------------------------

void Aps_File_Collector_Bar::showEntryIcon() {
    // The record lock covers only the look-up and is released before the button is sent a message.
    // If the entry is not in the table or has no icon, the button keeps the one it has.
    KvScopedIcon icon;
    {
        Osc_Lock lock(Entry_RecordLock());
        Aps_Kestravon_Entry_Container table;
        if (table.containsName(m_entryKey)) icon.Reset(table.findByName(m_entryKey)->getIcon());
    }
    if (!icon || !getIconButton().m_hWnd) return;
    // A button shows the icon but never destroys it: it stays ours until the next replaces it.
    getIconButton().SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon.Get()));
    // Follows the BM_SETIMAGE message because the assignment lets go of the previous icon, which
    // the button was showing until then.
    m_icon = std::move(icon);
    getIconButton().Invalidate();
}

void Aps_File_Collector_Bar::OnIconChanged() { showEntryIcon(); }

// ---- Commands and drops --------------------------------------------------------------------------

void Aps_File_Collector_Bar::Collector_Queue::NotifyViews(BOOL changed, CWnd* view) {
    Aps_Send_Entry_Container::NotifyViews(changed, view);
    // Files the list took: what follows is the accepted-drop command's to decide.
    if (changed && view) m_bar.postToFrame(kAcceptedDropCommand, "onListDropped");
}

void Aps_File_Collector_Bar::postToFrame(UINT command, const char* handler) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        EXC_THROW(new Exc_Bad_Parameter("Aps_File_Collector_Bar", handler, "GetParentFrame", "returned a null value."));
    // Posted rather than sent, so the handler that asked returns before the frame acts. The zero
    // lParam marks it as a command and not a control's notification.
    frame->PostMessage(WM_COMMAND, command, 0);
}

void Aps_File_Collector_Bar::onSendNowDropped() {
    refresh();
    // Only a drop that took every file delivers: a cancelled or failed one leaves the queue
    // as the user sees it, to deliver when asked.
    if (m_queue.LastDropCompleted()) postToFrame(kDeliverNowCommand, "onSendNowDropped");
}

void Aps_File_Collector_Bar::onQueueForPickupDropped() {
    refresh();
    // Files added to a collection already queued wait with the others.
    if (!m_queuedForPickup) postToFrame(kQueueForPickupCommand, "onQueueForPickupDropped");
}

BOOL Aps_File_Collector_Bar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A control's notification carries its window in lParam, its id in the low word of wParam and
    // the code in the high word; commands from menus have lParam 0 and go on to the base class.
    if (lParam != 0 && code == FILE_COLLECTOR_DROP_NOTIFICATION) {
        if (id == ID_GUI_COLLECTOR_DELIVER) {
            onSendNowDropped();
            return TRUE;
        }
        if (id == ID_GUI_COLLECTOR_QUEUE) {
            onQueueForPickupDropped();
            return TRUE;
        }
        if (id == ID_GUI_COLLECTOR_ICON) {
            // A drop on the icon button updates the list and status line, but this branch asks the
            // frame for nothing.
            refresh();
            return TRUE;
        }
    }
    if (lParam != 0 && code == BN_CLICKED) {
        // The buttons' clicks are the frame's delivery commands.
        if (id == ID_GUI_COLLECTOR_DELIVER) {
            postToFrame(kDeliverNowCommand, "OnCommand");
            return TRUE;
        }
        if (id == ID_GUI_COLLECTOR_QUEUE) {
            // The button shows the flag, not its own toggling.
            getQueueButton().setState(m_queuedForPickup, true);
            postToFrame(kQueueForPickupCommand, "OnCommand");
            return TRUE;
        }
    }
    return Gui_Collector_Bar::OnCommand(wParam, lParam);
}

BOOL Aps_File_Collector_Bar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return Gui_Collector_Bar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void Aps_File_Collector_Bar::OnRefresh() {
    // The flag may have been set elsewhere (the delivery wizard's thread stores it).
    loadQueuedFlag();
    // Comes second so that a flag just read is cleared again when the queue is empty.
    refresh();
}

// MFC disables a command it finds no handler for, and this message map has none for the icon
// button's click; answering the update keeps the button usable.
void Aps_File_Collector_Bar::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void Aps_File_Collector_Bar::OnSetFocus(CWnd* pOldWnd) {
    Gui_Collector_Bar::OnSetFocus(pOldWnd);
    // Passes the keyboard focus on to the files.
    if (m_list.m_hWnd) m_list.SetFocus();
}

void Aps_File_Collector_Bar::onContextMenu(CWnd*, CPoint point) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, kDeliverNowCommand, Osc_ResourceString(15241));
    menu.AppendMenu(MF_STRING, kQueueForPickupCommand, Osc_ResourceString(IDS_GUI_COLLECTOR_QUEUE));
    // The menu belongs to the drop button under the point: its commands go where the
    // button's go.
    CRect deliver;
    getDeliverButton().GetWindowRect(&deliver);
    // The point is in screen coordinates, as are the button's rectangle and the menu position. A
    // point anywhere outside the deliver button makes the queue button the owner.
    CWnd& owner = deliver.PtInRect(point) ? static_cast<CWnd&>(getDeliverButton()) : getQueueButton();
    // TPM_RETURNCMD hands back the chosen id instead of sending it to the owner. The items' ids
    // are the frame's commands, so the result is posted unchanged; 0 means that nothing was
    // chosen.
    const UINT chosen = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, &owner);
    menu.DestroyMenu();
    if (chosen) postToFrame(chosen, "onContextMenu");
}

// ---- Printing ------------------------------------------------------------------------------------

CString Aps_File_Collector_Bar::getTitle() {
    CString title;
    // Without a main window the title is the suffix alone; with the text "Office" it is "Office -
    // File Collector".
    if (CWnd* main = AfxGetMainWnd()) main->GetWindowText(title);
    return title + Osc_ResourceString(IDS_FILE_COLLECTOR_PRINT_TITLE);
}

CString Aps_File_Collector_Bar::getPageSetupName() { return Osc_ResourceString(IDS_FILE_COLLECTOR_PRINT_NAME); }

// ---- The entry's view ----------------------------------------------------------------------------

CWnd* Aps_MakeFileCollector(CWnd* view, UINT id, const CString& entryKey) {
    auto bar = std::make_unique<Aps_File_Collector_Bar>(entryKey);
    // Until creation succeeds the unique_ptr owns the bar and deletes it on failure. Auto-delete
    // is switched on only afterwards, as a failed creation destroys the window and would otherwise
    // delete the bar a second time.
    if (!bar->Create(view, "File Collector", WS_CHILD | WS_VISIBLE, 0, id)) return nullptr;
    // The bar goes with its window.
    bar->m_bAutoDelete = TRUE;
    return bar.release();
}
