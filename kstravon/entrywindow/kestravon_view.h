// KestravonView: an entry window's view. Its child (id 15205) is the entry's file collector,
// filling the view. Commands go first to the entry commands kept by id (each given the
// entry and run when enabled), then to the view's own (chat, disconnect, the entry's
// properties), then to the child.
#pragma once

#include <afxext.h>

#include "classes/win32/gui/frames/gui_view.h"

class Thd_Kestravon;

class KestravonView : public Gui_View {
public:
    static constexpr UINT kCollectorId = 15205;
    static constexpr UINT kCmdChat = 33635;
    static constexpr UINT kCmdDisconnect = 33552;
    static constexpr UINT kCmdDisconnectToo = 32786;
    static constexpr UINT kCmdProperties = 40032;
    static constexpr UINT kChatTextString = 40043;        // "&Chat with %s"
    static constexpr UINT kPropertiesTextString = 40044;  // "P&roperties for %s"

    // The entry's file collector, made as the view's child for the view's entry; null: the
    // view has none.
    using Collector_Maker = CWnd* (*)(CWnd* view, UINT id, const CString& entryKey);
    static Collector_Maker SetCollectorMaker(Collector_Maker maker);

    explicit KestravonView(Thd_Kestravon& thread);
    ~KestravonView() override;

    CWnd* GetCollector() const { return m_collector; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    void OnDraw(CDC*) override {}
    void PostNcDestroy() override { delete this; }
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnChat();
    afx_msg void OnUpdateChat(CCmdUI* pCmdUI);
    afx_msg void OnDisconnect();
    afx_msg void OnUpdateDisconnect(CCmdUI* pCmdUI);
    afx_msg void OnProperties();
    afx_msg void OnUpdateProperties(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    bool RunEntryCommand(UINT nID, int nCode, void* pExtra);

    Thd_Kestravon& m_thread;
    CWnd* m_collector = nullptr;  // a child window; deletes itself or is deleted with the view
};
