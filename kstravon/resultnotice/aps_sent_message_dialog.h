// The result notice's dialog: 196 after a failure (the reason, the three choices, "View
// File(s) Not Delivered..." for codes 6 and above, which opens 198 over the queue), 197 after
// a success, 198 the list of the files not delivered (the entry's queue in a report list, its
// total size and number of files). Each shows the entry's icon; Help asks for the topic of the
// result code (code + 0x10000). Ends with OK (the choice taken) or Cancel (the choice left as
// it was).
#pragma once

#include <afxdlgs.h>

#include <memory>

#include "resultnotice/aps_kestravon_sent_message.h"

class Aps_Send_Entry_Container;
class Gui_Container_List_Control;

class Aps_Sent_Message_Dialog : public CDialog {
public:
    // The help topics of the notice: the result code plus this.
    static constexpr DWORD kHelpContextBase = 0x10000;

    // queue: the entry's queue the list shows (198) and "View File(s) Not Delivered..." opens
    // (196); may be null. icon: the entry's icon (not owned; may be null).
    Aps_Sent_Message_Dialog(Aps_Kestravon_Sent_Message& message, const Aps_Kestravon_Sent_Message::Figures& figures,
                            CWnd* parent, Aps_Send_Entry_Container* queue = nullptr, HICON icon = nullptr);
    ~Aps_Sent_Message_Dialog() override;

    BOOL OnInitDialog() override;
    // The list of 198 (null on the others, and before the dialog is shown).
    Gui_Container_List_Control* getList() const { return m_list.get(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHelp();
    afx_msg void OnViewFiles();
    DECLARE_MESSAGE_MAP()

private:
    void fillUndeliveredList();

    Aps_Kestravon_Sent_Message& m_message;
    Aps_Kestravon_Sent_Message::Figures m_figures;
    Aps_Send_Entry_Container* m_queue;
    HICON m_icon;
    int m_choice;
    CString m_title;
    CString m_result;
    CString m_totalSize;
    CString m_fileCount;
    std::unique_ptr<Gui_Container_List_Control> m_list;
};

// Shows the notice after a delivery: mails the report when the entry asks for it, shows the
// dialog when it should show, and after OK applies the choice to the entry's queue (after a
// failure) and lets the entry's window follow up (window; may be null). The choice taken (the
// earlier one when the dialog was cancelled or not shown).
int Aps_ShowSentMessage(Aps_Kestravon_Sent_Message& message, const Aps_Instant_Delivery_Settings& delivery,
                        const Aps_Kestravon_Sent_Message::Figures& figures, Aps_Send_Entry_Container& queue,
                        const Aps_Kestravon_Sent_Message::Mail_Sender& send, CWnd* parent,
                        Aps_Kestravon_Sent_Message::Window* window = nullptr, HICON icon = nullptr);
