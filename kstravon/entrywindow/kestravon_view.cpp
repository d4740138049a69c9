/*
 * Builds an entry window's view and routes its commands. Creating the view also creates the
 * collector child, if a maker is set, and each resize stretches the child over the view. A command
 * or menu update passes through OnCmdMsg, which stops at the first taker: the factory's entry
 * commands, the message map, the child. Handlers reach the connection and the task queue through
 * the entry's thread, which must outlive the view.
 */
#include "entrywindow/kestravon_view.h"

#include <atomic>
#include <memory>

#include "chat/request_task_chat.h"
#include "classes/base/gfcfact.h"
#include "classes/gui/gui_contained_command.h"
#include "commands/cmd_entry_property.h"
#include "connection/cnt_kv.h"
#include "entries/aps_kestravon_entry.h"
#include "entrywindow/thd_kestravon.h"

namespace {

// Atomic because each entry window runs on its own thread and may load the maker while it is being
// swapped.
std::atomic<KestravonView::Collector_Maker> g_collectorMaker{nullptr};

}  // namespace

BEGIN_MESSAGE_MAP(KestravonView, Gui_View)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND(kCmdChat, OnChat)
    ON_UPDATE_COMMAND_UI(kCmdChat, OnUpdateChat)
    ON_COMMAND(kCmdDisconnect, OnDisconnect)
    ON_UPDATE_COMMAND_UI(kCmdDisconnect, OnUpdateDisconnect)
    ON_COMMAND(kCmdDisconnectToo, OnDisconnect)
    ON_UPDATE_COMMAND_UI(kCmdDisconnectToo, OnUpdateDisconnect)
    ON_COMMAND(kCmdProperties, OnProperties)
    ON_UPDATE_COMMAND_UI(kCmdProperties, OnUpdateProperties)
END_MESSAGE_MAP()

KestravonView::Collector_Maker KestravonView::SetCollectorMaker(Collector_Maker maker) {
    // Hands back the previous maker so that a caller can restore it; views already created keep
    // the collector they have.
    return g_collectorMaker.exchange(maker);
}

KestravonView::KestravonView(Thd_Kestravon& thread) : m_thread(thread) {}

KestravonView::~KestravonView() = default;

int KestravonView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_View::OnCreate(lpCreateStruct) == -1) return -1;
    // The base class goes first because the child needs an existing parent window. One load serves
    // both the test and the call, so a swap to null in between does no harm.
    if (Collector_Maker maker = g_collectorMaker.load()) m_collector = maker(this, kCollectorId, m_thread.GetEntryName());
    return 0;
}

void KestravonView::OnSize(UINT nType, int cx, int cy) {
    Gui_View::OnSize(nType, cx, cy);
    if (m_collector && m_collector->GetSafeHwnd()) m_collector->MoveWindow(0, 0, cx, cy);
}

bool KestravonView::RunEntryCommand(UINT nID, int nCode, void* pExtra) {
    if (nCode != static_cast<int>(CN_COMMAND) && nCode != static_cast<int>(CN_UPDATE_COMMAND_UI)) return false;
    std::unique_ptr<Gui_Contained_Command> command(Gfc_Factory<Gui_Contained_Command, UINT>::Find(nID, true));
    if (!command) return false;
    Aps_Kestravon_Entry entry;
    // The entry is read afresh for each command; if the phonebook no longer has it, the command
    // falls through to the view's own handlers.
    if (!Thd_Kestravon::GetCallerEntry(entry)) return false;
    command->setItem(&entry);
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        if (!command->isEnabled(ui)) ui->Enable(FALSE);
        return true;
    }
    // A disabled command still returns true, so its id does not go on to the message map or the
    // child.
    if (command->isEnabled(nullptr)) command->execute();
    return true;
}

BOOL KestravonView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A non-null pHandlerInfo means the framework only asks who would handle the id, so nothing
    // may run then.
    if (!pHandlerInfo && RunEntryCommand(nID, nCode, pExtra)) return TRUE;
    if (Gui_View::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_collector && m_collector->GetSafeHwnd() && m_collector->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void KestravonView::OnChat() { m_thread.GetDeployTask().Submit(Request_Task_Chat(CString())); }

void KestravonView::OnUpdateChat(CCmdUI* pCmdUI) {
    CString format, text;
    // m_pMenu is null for toolbar buttons, which keep their text. In a menu, "&Chat with %s" for
    // an entry named Office becomes "&Chat with Office".
    if (pCmdUI->m_pMenu && format.LoadString(kChatTextString)) {
        text.Format(format, static_cast<const char*>(m_thread.GetEntryName()));
        pCmdUI->SetText(text);
    }
    pCmdUI->Enable(TRUE);
}

void KestravonView::OnDisconnect() {
    // The manager is null until InitInstance makes it, which is after the frame and its menu are
    // loaded.
    if (Cnt_KV* connection = m_thread.GetConnection()) connection->HangUp();
}

void KestravonView::OnUpdateDisconnect(CCmdUI* pCmdUI) { pCmdUI->Enable(m_thread.IsConnected()); }

void KestravonView::OnProperties() {
    Aps_Kestravon_Entry entry;
    if (!Thd_Kestravon::GetCallerEntry(entry)) return;
    // The entry's sheet; what it refuses (a rename onto an open window) the framework shows.
    Cmd_Entry_Property properties;
    properties.setItem(&entry);
    // OnUpdateProperties enables the item unconditionally, so the command's own check is made
    // here.
    if (properties.isEnabled(nullptr)) properties.execute();
}

void KestravonView::OnUpdateProperties(CCmdUI* pCmdUI) {
    CString format, text;
    if (pCmdUI->m_pMenu && format.LoadString(kPropertiesTextString)) {
        text.Format(format, static_cast<const char*>(m_thread.GetEntryName()));
        pCmdUI->SetText(text);
    }
    pCmdUI->Enable(TRUE);
}
