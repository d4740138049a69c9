// Aps_Call_Settings_Pages: the program's options sheet ("Kestravon+ Options") over the call
// settings (Aps_Call_Settings): the user's "General" and "My Name and Address" pages, "Placing
// Calls" (the retry rules, the Skiffline threshold, when the program shows itself for calls the
// user places), "Waiting for Calls" (which callers answer mode admits and for how long, when it
// shows itself) and the answering side's "Answer Via".
//
// The retry rules are edited in a working copy of their table; OK writes every rule back.
// storeOptions keeps the whole configuration in its tables.
#pragma once

#include <afxwin.h>

#include <vector>

#include "settings/aps_call_settings.h"
#include "settings_pages/aps_connect_pages.h"
#include "settings_pages/aps_page_ids.h"
#include "settings_pages/aps_record_pages.h"
#include "settings_pages/aps_user_info_pages.h"

class Aps_Call_Settings_Pages : public Aps_Record_Pages<Aps_Call_Settings_Pages, Aps_Call_Settings> {
public:
    explicit Aps_Call_Settings_Pages(Aps_Call_Settings& record);

    Aps_User_Info_Pages& userPages() { return m_user; }
    Aps_Connect_Pages& answerPages() { return m_answer; }
    // The rules as the "Placing Calls" page edits them.
    const std::vector<Cnt_Retry_Setting>& retryRules() const { return m_rules; }

    void addPages(CPropertySheet* sheet) override;
    CString getTitle() override;
    BOOL initDialog(CWnd* host) override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
    BOOL onCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void onOK() override;

    // Stores the call settings with the records they embed, each in its table.
    static void StoreOptions(const Aps_Call_Settings& settings);

private:
    // The rule shown (m_selected: its place in m_rules, -1 for none); null for none.
    Cnt_Retry_Setting* selectedRule();
    void loadRules();
    // Enables the two limits' edits by their boxes.
    void updateLimitControls();

    Aps_User_Info_Pages m_user;
    Aps_Connect_Pages m_answer;
    std::vector<Cnt_Retry_Setting> m_rules;
    int m_selected = -1;
};
