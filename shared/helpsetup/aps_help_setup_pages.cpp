/*
 * Runs the wizard pages on which the user answers how somebody else gets set up, edits the
 * resulting letter and finishes it. All the pages share one record: initDialog fills in defaults,
 * doDataExchange moves values between controls and record, and onSetActive brings a page up to
 * date each time it is shown. The letter is written from the answers when its page is reached from
 * the earlier pages, but kept when the user comes back from the last page. onOK takes the edited
 * letter from its control, hands it to the output functions and stores the record.
 */
#include "helpsetup/aps_help_setup_pages.h"

#include <afxdlgs.h>

#include <vector>

#include "classes/base/exc_base.h"
#include "classes/win32/files/osc_file.h"
#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "helpsetup/aps_help_setup_ids.h"
#include "helpsetup/help_setup_print.h"
#include "program/aps_system_configuration.h"

namespace {

// The position in this table is also the page's index in m_pageIncluded, so both must keep the
// same order and length.
const UINT kPages[Aps_Help_Setup_Pages::kPageCount] = {IDD_APS_HELP_SOFTWARE, IDD_APS_HELP_REACH_ME,
                                                        IDD_APS_HELP_BEST_TIME, IDD_APS_HELP_INSTRUCTIONS,
                                                        IDD_APS_HELP_COMPLETE};

int PageIndex(UINT templateId) {
    for (int i = 0; i < Aps_Help_Setup_Pages::kPageCount; ++i)
        if (kPages[i] == templateId) return i;
    return -1;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The extra character is for the terminating zero: a text of 5 characters needs a buffer of 6.
// ReleaseBuffer then sets the string's length from that zero. A null window gives an empty text.
CString WindowText(HWND window) {
    CString text;
    if (!window) return text;
    const int length = ::GetWindowTextLengthA(window);
    ::GetWindowTextA(window, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
    return text;
}

// The program's folder with its trailing backslash.
CString ProgramFolder() {
    Aps_KV_System_Configuration configuration;
    return configuration.getProgramDir();
}

// The two editions side by side.
class Difference_Dialog : public CDialog {
public:
    explicit Difference_Dialog(CWnd* parent) : CDialog(IDD_APS_HELP_DIFFERENCE, parent) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Each column's text is two string resources joined without a separator, so any space or
        // line break between them must be in the resources.
        SetDlgItemText(IDC_APS_HELP_PLUS_TEXT, LoadText(IDS_APS_HELP_PLUS_FIRST) + LoadText(IDS_APS_HELP_PLUS_SECOND));
        SetDlgItemText(IDC_APS_HELP_FREE_TEXT, LoadText(IDS_APS_HELP_FREE_FIRST) + LoadText(IDS_APS_HELP_FREE_SECOND));
        return TRUE;
    }
};

}  // namespace

Aps_Help_Setup_Pages::Aps_Help_Setup_Pages(Aps_Help_Setup& record) : Aps_Record_Pages(record) {}

Aps_Help_Setup_Pages::~Aps_Help_Setup_Pages() = default;

// Adds the first two pages; addPages adds the other three. This one must be called first for the
// sheet to follow the order of kPages, and the caller may put pages of its own in between.
void Aps_Help_Setup_Pages::addSetupPages(CPropertySheet* sheet) {
    sheet->AddPage(new Gui_Wizard_Page(this, IDD_APS_HELP_SOFTWARE, 0));
    sheet->AddPage(new Gui_Wizard_Page(this, IDD_APS_HELP_REACH_ME, 0));
}

void Aps_Help_Setup_Pages::addPages(CPropertySheet* sheet) {
    sheet->AddPage(new Gui_Wizard_Page(this, IDD_APS_HELP_BEST_TIME, 0));
    sheet->AddPage(new Gui_Wizard_Page(this, IDD_APS_HELP_INSTRUCTIONS, 0));
    sheet->AddPage(new Gui_Wizard_Page(this, IDD_APS_HELP_COMPLETE, 0));
    // Covers all five pages, also the two that addSetupPages added.
    for (int& included : m_pageIncluded) included = 1;
}

bool Aps_Help_Setup_Pages::isPageIncluded(UINT templateId) {
    const int index = PageIndex(templateId);
    // A page that is not one of these five is not this class's to hide, so it counts as included.
    // The class's own pages need both their flag and m_active.
    if (index < 0) return true;
    return m_pageIncluded[index] != 0 && m_active;
}

// Defaults go into the record before the base class sets up the page, and only into empty fields,
// so an earlier answer is not overwritten.
BOOL Aps_Help_Setup_Pages::initDialog(CWnd* host) {
    Aps_Help_Setup& r = record();
    switch (getDialogTemplateId()) {
    case IDD_APS_HELP_REACH_ME:
        // What the person is told of this PC: the user's own settings.
        if (r.permanentAddress.IsEmpty()) r.permanentAddress = m_user.fields().ipAddress;
        limitText(IDC_APS_HELP_SERVER, kTextLimit);
        limitText(IDC_APS_HELP_SETUP_ADDRESS, kTextLimit);
        break;
    case IDD_APS_HELP_BEST_TIME:
        if (r.times.IsEmpty()) r.times = LoadText(IDS_APS_HELP_DEFAULT_TIMES);
        limitText(IDC_APS_HELP_TIMES, kTextLimit);
        break;
    case IDD_APS_HELP_INSTRUCTIONS:
        m_edit = controlOf(IDC_APS_HELP_TEXT);
        if (m_edit) {
            // The font is made once and used again if the page is set up anew. It is a member
            // because the edit control does not own the font it is given, which must outlive its
            // use there.
            if (!m_font.GetSafeHandle()) {
                // A negative height asks for the character height without internal leading. At 96
                // dots per inch, 8 * 96 / 72 is 10.67, which MulDiv rounds to 11, so lfHeight is
                // -11.
                LOGFONTA font = {};
                // 8 points on the screen.
                font.lfHeight = -::MulDiv(8, CClientDC(nullptr).GetDeviceCaps(LOGPIXELSY), 72);
                font.lfWeight = FW_NORMAL;
                font.lfCharSet = DEFAULT_CHARSET;
                lstrcpyA(font.lfFaceName, "Courier");
                m_font.CreateFontIndirect(&font);
            }
            ::SendMessageA(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
            // The display lines are the lines saved and mailed.
            ::SendMessageA(m_edit, EM_FMTLINES, TRUE, 0);
        }
        break;
    case IDD_APS_HELP_COMPLETE:
        // The unique name is sought only while the path is empty, so a path the user has changed
        // stays.
        if (r.savePath.IsEmpty()) r.savePath = Osc_MakeUniqueFileName(ProgramFolder() + Aps_Help_Setup::kSaveName);
        limitText(IDC_APS_HELP_SAVE_PATH, kTextLimit);
        limitText(IDC_APS_HELP_RECIPIENT, kTextLimit);
        break;
    default:
        break;
    }
    Aps_Record_Pages::initDialog(host);
    // These three show the user's own settings and have no counterpart in doDataExchange, so
    // nothing typed there reaches the record.
    if (getDialogTemplateId() == IDD_APS_HELP_REACH_ME) {
        ::SetDlgItemTextA(host->GetSafeHwnd(), IDC_APS_HELP_SETUP_UNIQUE_NAME, m_user.getUniqueName());
        ::SetDlgItemTextA(host->GetSafeHwnd(), IDC_APS_HELP_AREA_CODE, m_user.getAreaCode());
        ::SetDlgItemTextA(host->GetSafeHwnd(), IDC_APS_HELP_PHONE, m_user.getPhone());
    }
    // The defaults chosen above are shown even when the page's values were loaded before.
    if (getDialogTemplateId() == IDD_APS_HELP_BEST_TIME) exchangeText(IDC_APS_HELP_TIMES, r.times, false);
    if (getDialogTemplateId() == IDD_APS_HELP_REACH_ME) exchangeText(IDC_APS_HELP_SETUP_ADDRESS, r.permanentAddress, false);
    if (getDialogTemplateId() == IDD_APS_HELP_COMPLETE) {
        exchangeText(IDC_APS_HELP_SAVE_PATH, r.savePath, false);
        enableControl(IDC_APS_HELP_RECIPIENT, r.mail);
    }
    return TRUE;
}

// One exchange serves all the pages. A control that exists only on one page tells which page this
// is; without these tests MFC would throw for the controls the page does not have.
void Aps_Help_Setup_Pages::doDataExchange(CWnd* host, CDataExchange* dx) {
    Aps_Record_Pages::doDataExchange(host, dx);
    Aps_Help_Setup& r = record();
    const HWND page = dx->m_pDlgWnd->GetSafeHwnd();
    // DDX_Radio stores the position of the chosen button in its group, counted from 0, or -1 for
    // none. The buttons' order in the dialog must therefore match the enumeration; the same goes
    // for the two groups below.
    if (::GetDlgItem(page, IDC_APS_HELP_HAS_SOFTWARE)) DDX_Radio(dx, IDC_APS_HELP_HAS_SOFTWARE, r.software);
    if (::GetDlgItem(page, IDC_APS_HELP_DYNAMIC)) {
        DDX_Radio(dx, IDC_APS_HELP_DYNAMIC, r.connectMethod);
        DDX_Check(dx, IDC_APS_HELP_RENDEZVOUS, r.rendezvous);
        DDX_Text(dx, IDC_APS_HELP_SETUP_ADDRESS, r.permanentAddress);
        DDX_Text(dx, IDC_APS_HELP_SERVER, r.addressServer);
    }
    if (::GetDlgItem(page, IDC_APS_HELP_ALL_DAY)) {
        DDX_Radio(dx, IDC_APS_HELP_ALL_DAY, r.availability);
        DDX_Text(dx, IDC_APS_HELP_TIMES, r.times);
    }
    if (::GetDlgItem(page, IDC_APS_HELP_TEXT)) DDX_Text(dx, IDC_APS_HELP_TEXT, r.instructions);
    if (::GetDlgItem(page, IDC_APS_HELP_PRINT)) {
        DDX_Check(dx, IDC_APS_HELP_PRINT, r.print);
        DDX_Check(dx, IDC_APS_HELP_MAIL, r.mail);
        DDX_Text(dx, IDC_APS_HELP_RECIPIENT, r.mailRecipient);
        DDX_Text(dx, IDC_APS_HELP_SAVE_PATH, r.savePath);
    }
}

void Aps_Help_Setup_Pages::onSetActive(UINT templateId, BOOL first) {
    Aps_Record_Pages::onSetActive(templateId, first);
    // A page that is left out gets no values, focus or buttons from here.
    if (!isPageIncluded(templateId)) return;
    Aps_Help_Setup& r = record();
    switch (templateId) {
    case IDD_APS_HELP_SOFTWARE: {
        exchangeRadio(IDC_APS_HELP_HAS_SOFTWARE, r.software, false);
        const UINT radios[] = {IDC_APS_HELP_HAS_SOFTWARE, IDC_APS_HELP_GETS_SOFTWARE, IDC_APS_HELP_GIVEN_COPY};
        // The range test keeps a value such as -1, no button chosen, from reading outside the
        // array; the first button gets the focus then.
        setControlFocus(radios[r.software >= 0 && r.software < 3 ? r.software : 0]);
        break;
    }
    case IDD_APS_HELP_REACH_ME:
        exchangeRadio(IDC_APS_HELP_DYNAMIC, r.connectMethod, false);
        // Reads the radio button itself, so it must come after the exchange that sets it.
        updateRendezvous();
        setWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        break;
    case IDD_APS_HELP_BEST_TIME:
        updateTimesEdit(false);
        break;
    case IDD_APS_HELP_INSTRUCTIONS:
        // The flag holds for one showing: it is cleared here, so the next arrival from the earlier
        // pages writes the letter anew and replaces the user's edits.
        if (m_keepEdits) {
            m_keepEdits = false;
        } else if (m_edit) {
            // Coming from the earlier pages: the text is written again from the answers.
            ::SetWindowTextA(m_edit, "");
            r.instructions = r.buildInstructions(m_user);
            ::SetWindowTextA(m_edit, r.instructions);
        }
        setWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        break;
    case IDD_APS_HELP_COMPLETE:
        enableControl(IDC_APS_HELP_RECIPIENT, r.mail);
        updateFinishButtons();
        if (r.mail) setControlFocus(IDC_APS_HELP_RECIPIENT);
        break;
    default:
        break;
    }
}

LRESULT Aps_Help_Setup_Pages::onWizardBack(UINT templateId) {
    // Back from the last page keeps what the user made of the instructions.
    if (templateId == IDD_APS_HELP_COMPLETE) m_keepEdits = true;
    return Aps_Record_Pages::onWizardBack(templateId);
}

// Takes the state from the button and not from the record, which may still hold the earlier answer
// when a click arrives. Only a click moves the focus; showing the page passes false.
void Aps_Help_Setup_Pages::updateTimesEdit(bool focus) {
    const bool atTimes = getCheck(IDC_APS_HELP_AT_TIMES);
    enableControl(IDC_APS_HELP_TIMES, atTimes);
    if (atTimes && focus) setControlFocus(IDC_APS_HELP_TIMES);
}

void Aps_Help_Setup_Pages::updateRendezvous() { enableControl(IDC_APS_HELP_RENDEZVOUS, getCheck(IDC_APS_HELP_DYNAMIC)); }

// Finish is disabled in one case only: mail is checked and the recipient is empty. With mail
// unchecked the recipient does not matter.
void Aps_Help_Setup_Pages::updateFinishButtons() {
    const bool mail = getCheck(IDC_APS_HELP_MAIL);
    const bool recipient = ::GetWindowTextLengthA(controlOf(IDC_APS_HELP_RECIPIENT)) > 0;
    setWizardButtons(mail && !recipient ? (PSWIZB_BACK | PSWIZB_DISABLEDFINISH) : (PSWIZB_BACK | PSWIZB_FINISH));
}

void Aps_Help_Setup_Pages::showDifference() {
    Difference_Dialog dialog(getContained());
    dialog.DoModal();
}

BOOL Aps_Help_Setup_Pages::onCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // With pHandlerInfo set, MFC only asks who would handle the command, so nothing may be carried
    // out. FALSE here and below leaves the command to other handlers.
    if (pHandlerInfo || !getContained()) return FALSE;
    switch (nID) {
    case IDC_APS_HELP_ALL_DAY:
    case IDC_APS_HELP_AT_TIMES:
    case IDC_APS_HELP_BY_ARRANGEMENT:
        if (nCode != BN_CLICKED) return FALSE;
        updateTimesEdit(true);
        return TRUE;
    case IDC_APS_HELP_DYNAMIC:
    case IDC_APS_HELP_PERMANENT:
    case IDC_APS_HELP_MODEM:
        if (nCode != BN_CLICKED) return FALSE;
        updateRendezvous();
        return TRUE;
    case IDC_APS_HELP_MAIL:
        if (nCode != BN_CLICKED) return FALSE;
        // The control is enabled before it gets the focus, since a disabled window cannot take it.
        enableControl(IDC_APS_HELP_RECIPIENT, getCheck(IDC_APS_HELP_MAIL));
        if (getCheck(IDC_APS_HELP_MAIL)) setControlFocus(IDC_APS_HELP_RECIPIENT);
        updateFinishButtons();
        return TRUE;
    case IDC_APS_HELP_RECIPIENT:
        if (nCode != EN_CHANGE) return FALSE;
        updateFinishButtons();
        return TRUE;
    case IDC_APS_HELP_DIFFERENCE:
        if (nCode != BN_CLICKED) return FALSE;
        showDifference();
        return TRUE;
    default:
        return FALSE;
    }
}

void Aps_Help_Setup_Pages::onOK() {
    Aps_Record_Pages::onOK();
    // Past the base class's part, the work is done only in the call for the instructions page, and
    // only while its edit control still exists. This keeps calls for other pages from printing,
    // mailing or saving.
    if (!m_active || getDialogTemplateId() != IDD_APS_HELP_INSTRUCTIONS || !m_edit || !::IsWindow(m_edit)) return;
    // With EM_FMTLINES on, the text read back has a break wherever the control wrapped a line, so
    // the record holds the lines as displayed.
    record().instructions = WindowText(m_edit);
    CWnd* owner = getContained() ? getContained()->GetParent() : nullptr;
    // The defaults below go into a copy, so m_output still shows which functions were set from
    // outside.
    Help_Setup_Output output = m_output;
    if (!output.print) {
        const HWND ownerWindow = owner ? owner->GetSafeHwnd() : nullptr;
        // The window handle is captured by value, so the function does not depend on the local
        // variable owner.
        output.print = [ownerWindow](const CString& title, const std::vector<CString>& lines) {
            Help_PrintInstructions(title, lines, ownerWindow);
        };
    }
    if (!output.mail) output.mail = &Help_MailThroughMapi;
    // FromHandle may return a temporary object that MFC deletes when idle, so the pointer is used
    // for this call and not kept.
    Help_FinishInstructions(*static_cast<CEdit*>(CWnd::FromHandle(m_edit)), record(), owner, output);
    // The record is stored after the output, so an exception thrown there leaves the table
    // unchanged.
    storeRecord();
}

void Aps_Help_Setup_Pages::storeRecord() {
    // One record: updated when the table holds one, inserted into an empty table.
    Aps_Help_Setup_Container table;
    // Only what Aps_Help_Setup::Write puts out lasts in the text form. The letter, the server, the
    // permanent address and the save path are not among it.
    Aps_Help_Setup stored(record());
    if (table.GetCount() > 0) {
        table.GetFirst();
        table.Update(&stored);
    } else {
        table.Insert(&stored);
    }
}
