// Aps_Help_Setup_Pages: the window side of the instructions for somebody else
// (Aps_Help_Setup), the new-entry wizard's "help someone else get set up" path. Its pages, in
// order: 529 the software the person has or gets, 530 how the person reaches this PC, 686 when
// this PC waits for calls, 531 the instructions (built from the answers, editable), 536 what
// Finish does. The sheet that hosts the record adds 529 and 530 (addSetupPages); addPages adds
// the other three. The pages show only while the path is taken (setActive).
//
// Coming to 531 from an earlier page writes the instructions again (discarding edits); coming
// back to it from 536 keeps the user's edits. On 536, Finish stays disabled while mailing is
// asked for without a recipient. At OK the instructions are finished (Help_FinishInstructions:
// clipboard, the file, printing and mail when asked) and the answers are stored as the one
// record of the help-setup table.
#pragma once

#include <afxwin.h>

#include "helpsetup/aps_help_setup.h"
#include "helpsetup/help_setup_finish.h"
#include "settings/aps_user_info.h"
#include "settings_pages/aps_record_pages.h"

class Aps_Help_Setup_Pages : public Aps_Record_Pages<Aps_Help_Setup_Pages, Aps_Help_Setup> {
public:
    static constexpr int kPageCount = 5;
    static constexpr int kTextLimit = 256;

    explicit Aps_Help_Setup_Pages(Aps_Help_Setup& record);
    ~Aps_Help_Setup_Pages() override;

    // Whether the path is taken: every page shows only while it is.
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    // The user's own information, which the instructions and page 530 give.
    void setUserInfo(const Aps_User_Info& user) { m_user = user; }
    // Where Finish prints and mails (the printing service and Simple MAPI when not set).
    void setOutput(const Help_Setup_Output& output) { m_output = output; }

    // Pages 529 and 530, for the sheet that hosts the record.
    void addSetupPages(CPropertySheet* sheet);

    // ---- Gui_Wizard_Interface -----------------------------------------------------------------
    // Pages 686, 531 and 536; every page included again.
    void addPages(CPropertySheet* sheet) override;
    CString getTitle() override { return "Help Someone Get Set Up"; }
    BOOL initDialog(CWnd* host) override;
    void doDataExchange(CWnd* host, CDataExchange* dx) override;
    BOOL onCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    bool isPageIncluded(UINT templateId) override;
    void onSetActive(UINT templateId, BOOL first) override;
    LRESULT onWizardBack(UINT templateId) override;
    // On the instructions' page: Finish, then the record stored.
    void onOK() override;

    // The instructions' edit (null until page 531 was made).
    HWND getInstructionsEdit() const { return m_edit; }

private:
    void updateTimesEdit(bool focus);
    void updateRendezvous();
    void updateFinishButtons();
    void showDifference();
    void storeRecord();

    bool m_active = true;
    int m_pageIncluded[kPageCount] = {1, 1, 1, 1, 1};
    bool m_keepEdits = false;
    HWND m_edit = nullptr;
    CFont m_font;
    Aps_User_Info m_user;
    Help_Setup_Output m_output;
};
