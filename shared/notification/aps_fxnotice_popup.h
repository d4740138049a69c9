// The pop-up that tells the user a delivery to an entry has ended: the short dialog when every
// scheduled file was delivered, else the full one with all five groups. It runs in a thread of
// its own, so that whoever asked for it does not wait for the user.
#pragma once

#include <afxdisp.h>

#include "classes/win32/gui/dialogs/gui_dialog_interface.h"
#include "notification/aps_fileexchange_notification.h"

// The dialog's record side: a copy of the result, the entry's name and when it was shown.
class Aps_FxNotice_Dialog : public Gui_Dialog_Interface {
public:
    Aps_FxNotice_Dialog(const Aps_FileExchange_Notification& record, const CString& entryName,
                        const COleDateTime& shown);

    UINT getTemplateId() override;
    // The caption with the entry's name, the time, and each group's count and size.
    BOOL initDialog(CWnd* host) override;

private:
    Aps_FileExchange_Notification m_record;
    CString m_entryName;
    COleDateTime m_shown;
};

// Starts the pop-up's thread with a copy of the record; false when the thread could not start
// (the copy is gone again then).
bool Aps_FxNotice_ShowPopup(const Aps_FileExchange_Notification& record, const CString& entryName);
