// Views of one record table. Gui_Container_View holds the table and, when its records also
// arrive from other processes (Gfc_External_Update_Interface), runs a Thd_External_Updates
// worker that adds each arriving record to the view. Gui_Container_List_Control_View fills its
// client area with a container list, which sees the commands first.
//
// Records arrive on the worker's thread: they are queued and the window's thread adds them
// (posted), so the window's thread may stop and wait for the worker at any time. A closing
// view stops the worker and waits for its end before anything goes.
#pragma once

#include <memory>
#include <vector>

#include "classes/base/osc_sync.h"
#include "classes/records/frmbase.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "classes/win32/gui/frames/gui_focus_view.h"
#include "classes/win32/gui/lists/thd_external_updates.h"

// Posted to the view when records are waiting in its queue.
#define WM_GUI_VIEW_RECORDS_ARRIVED (WM_USER + 0x1F0)

class Gui_Container_View : public Gui_Focus_View, public Thd_External_Updates_Target {
    DECLARE_DYNAMIC(Gui_Container_View)
public:
    Gui_Container_View();
    ~Gui_Container_View() override;

    // The list of the view's records; none here.
    virtual Gui_Container_List_Control* getContainerListControl() { return nullptr; }
    // Keeps the table (not owned); a null table throws Exc_Bad_Data and leaves the view as it
    // was.
    virtual void initialize(Frm_Container_Base* container);
    // Starts the worker when the table's records arrive from elsewhere; whether one runs.
    virtual bool startExternalUpdates();
    // From the worker: the record is queued and the window told.
    void addRecord(const Gfc_Contained& record) override;

    Frm_Container_Base* getContainer() const { return m_container; }
    bool isReceivingUpdates() const { return m_updates != nullptr; }
    CWnd* getListControl() override { return getContainerListControl(); }

protected:
    // On the window's thread: a row for each record at the end, the stored order again, and
    // the last new row in view unless the user scrolled away (then the rows shown stay).
    virtual void showArrivedRecords(const std::vector<std::unique_ptr<Gfc_Contained>>& records);
    // Stops the worker and waits for its end; drops records not shown yet.
    void stopExternalUpdates();

    void OnDraw(CDC*) override {}
    afx_msg void OnDestroy();
    afx_msg LRESULT OnRecordsArrived(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    Frm_Container_Base* m_container = nullptr;
    std::unique_ptr<Thd_External_Updates> m_updates;
    Osc_CriticalSection m_queueLock;
    std::vector<std::unique_ptr<Gfc_Contained>> m_queue OSC_GUARDED_BY(m_queueLock);
    bool m_posted OSC_GUARDED_BY(m_queueLock) = false;
};

class Gui_Container_List_Control_View : public Gui_Container_View {
    DECLARE_DYNCREATE(Gui_Container_List_Control_View)
public:
    static constexpr UINT kListId = 50000;

    Gui_Container_List_Control_View() = default;
    Gui_Container_List_Control* getContainerListControl() override { return &m_list; }
    // The table, then the list bound to it, then the worker when its records arrive from
    // elsewhere.
    void initialize(Frm_Container_Base* container) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    Gui_Container_List_Control m_list;
};
