// "Authentication Error": why the calling side failed to authenticate the other PC, with the
// method, provider and provider version of both sides. The failed authentication sets the
// data on its conversation thread; the entry window shows the dialog later, when the
// connection has ended, on its own thread.
#pragma once

#include <afx.h>

#include "classes/base/osc_sync.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "conversations/security_info_exchange.h"

class Authenticate_Error_Dlg : public Gui_Dialog {
public:
    explicit Authenticate_Error_Dlg(CWnd* parent = nullptr);

    // Keeps the reason's text and both sides' records for the next showing; the dialog is
    // pending until it has shown them.
    void setError(const CString& text, const Security_Info_Exchange& own, const Security_Info_Exchange& peer);
    bool isPending() const;
    // The window the next showing stands over (the entry's progress dialog or frame of then).
    void setParent(CWnd* parent) { m_pParentWnd = parent; }

protected:
    BOOL OnInitDialog() override;

private:
    mutable Osc_CriticalSection m_lock;
    CString m_text OSC_GUARDED_BY(m_lock);
    Security_Info_Exchange m_own OSC_GUARDED_BY(m_lock);
    Security_Info_Exchange m_peer OSC_GUARDED_BY(m_lock);
    bool m_pending OSC_GUARDED_BY(m_lock) = false;
    bool m_filled OSC_GUARDED_BY(m_lock) = false;
};
