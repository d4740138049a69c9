// Gui_Contained: the part of a record that a window shows. A record edits itself in whatever
// window hosts it (a dialog, a property page, a wizard page): the host keeps the record's
// interface, the record knows the host only through this one pointer, null while it is not
// shown. A host that takes a record over keeps the host it replaces (what setContained
// returns) and gives it back when it closes.
#pragma once

#include <afxwin.h>

class Gui_Contained {
public:
    Gui_Contained() = default;
    // Copies and assignments take the host along.
    Gui_Contained(const Gui_Contained& other) = default;
    Gui_Contained& operator=(const Gui_Contained& other) = default;

    // A command routed through the host: a page offers every command to each record it hosts
    // (their answers are not used), a sheet asks its records until one answers TRUE. FALSE.
    virtual BOOL onCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // A hook no host calls; FALSE.
    virtual BOOL onHook(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Makes the window the record's host (null: not shown) and returns the previous one.
    virtual CWnd* setContained(CWnd* host);
    virtual ~Gui_Contained();

    CWnd* getContained() const { return m_host; }

protected:
    CWnd* m_host = nullptr;
};
