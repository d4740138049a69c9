// Aps_File_Collector_Bar: the "File Collector" of an entry's window: the entry's send queue as
// a file list, the "Deliver Now" and "Queue for Pickup" drop buttons, a button with the entry's
// icon, and a status line with the number of files collected, their total size and the time
// they are estimated to take.
//
// Files dropped on the list or on a button join the queue. A drop on the list then asks the
// frame for the accepted-drop command (33660, which picks what follows by the entry's delivery
// settings); a drop on "Deliver Now" that took every file asks for Deliver Now (40051), one on "Queue for Pickup"
// for Queue for Pickup (40052) unless the files already wait for pickup. The frame runs these
// as command objects on this bar (deliverycmds).
//
// The queued-for-pickup flag is the first flag of the entry's queued-file settings; the bar
// shows it as the queue button's pressed state and clears it when the queue runs empty.
//
// Threads: lives on the entry's window thread; other threads reach it by posted commands.
#pragma once

#include <afxwin.h>

#include "classes/base/exc_logic.h"
#include "classes/win32/base/gfc_time_span.h"
#include "classes/win32/files/utl_file_size.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/bars/gui_collector_bar.h"
#include "filters/aps_send_image_draw.h"
#include "kv_scoped_handle.h"
#include "queue/aps_send_entry_container.h"

class Aps_File_Collector_Bar : public Gui_Collector_Bar, public Gfc_Print_Parent_Interface {
    DECLARE_DYNAMIC(Aps_File_Collector_Bar)
public:
    // The commands the bar asks its frame for.
    static constexpr UINT kDeliverNowCommand = 40051;
    static constexpr UINT kQueueForPickupCommand = 40052;
    static constexpr UINT kAcceptedDropCommand = 33660;

    explicit Aps_File_Collector_Bar(const CString& entryKey);
    ~Aps_File_Collector_Bar() override;

    const CString& getEntryKey() const { return m_entryKey; }
    Aps_Send_Entry_Container& getQueue() { return m_queue; }

    // Stores the flag in the entry's queued-file settings and shows it on the queue button.
    void setQueuedForPickup(bool queued);
    bool isQueuedForPickup() const { return m_queuedForPickup != 0; }
    // The files waiting in the queue (as last counted).
    int getFileCount() const { return m_fileCount; }

    // Re-reads the queue into the list, then updates the status line. Command 574 also reads
    // the queued-for-pickup flag again.
    void refresh();
    // The status line from the queue: count, total size, estimate. An empty queue no longer
    // waits for pickup.
    void updateStatus();
    // The text of a status pane (0 to 2).
    CString getPaneText(int pane);
    // Rows deleted from the list (the queue's files taken out): the status line counts again.
    void onListChanged() override;

    // ---- Printing -------------------------------------------------------------------------------
    // The collected files' list under the main window's text and " - File Collector"; its
    // page set-up kept as "File Collector".
    CString getTitle() override;
    CString getPageSetupName() override;
    Gfc_Print_Child_Interface* getPrintChild() override { return getListControl(); }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The pop-up menu of the bar: "&Send Now" and "&Queue for Pickup".
    void onContextMenu(CWnd* pWnd, CPoint point) override;

protected:
    // The list's drop asks the frame for the accepted-drop command.
    class Collector_Queue : public Aps_Send_Entry_Container {
    public:
        explicit Collector_Queue(Aps_File_Collector_Bar& bar) : m_bar(bar) {}
        void NotifyViews(BOOL changed, CWnd* view) override;

    private:
        Aps_File_Collector_Bar& m_bar;
    };

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnRefresh();
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    afx_msg void OnIconChanged();
    DECLARE_MESSAGE_MAP()

private:
    // Posts the command to the frame; throws Exc_Bad_Parameter naming the handler when the
    // bar has no frame.
    void postToFrame(UINT command, const char* handler);
    void onSendNowDropped();
    void onQueueForPickupDropped();
    void loadQueuedFlag();
    void showEntryIcon();

    CString m_entryKey;
    Collector_Queue m_queue;
    Aps_Send_Image_Draw<Gui_Button> m_iconDrawer;
    unsigned char m_queuedForPickup = 0;
    int m_fileCount = 0;
    CString m_fileCountText;
    Utl_File_Size m_totalSize{Utl_File_Size::modeKilobytes, false};
    Gfc_Time_Span m_estimate;
    KvScopedIcon m_icon;  // the entry's icon on the icon button
};

// The collector of an entry's view: made as the view's child with the id, for the entry.
CWnd* Aps_MakeFileCollector(CWnd* view, UINT id, const CString& entryKey);
