/*
 * Passes a property page's events on to a list of records, in the order they were added. The
 * records are borrowed pointers and must outlive the page's use of them. Activation sets the page
 * as their host and a successful deactivation clears it; data exchange and OK set it anew, since
 * the page may not be the current one by then. Commands reach all records, while window messages
 * and verify stop at the first record that claims them.
 */
#include "classes/win32/gui/dialogs/gui_cdpp.h"

#include "classes/base/exc_logic.h"
#include "classes/win32/gui/dialogs/gui_property_sheet.h"

IMPLEMENT_DYNAMIC(Gui_Contained_Property_Page, Gui_Property_Page)

namespace {

// Posted to the page: give the control with the id in wParam the focus.
constexpr UINT kPostedFocusMessage = WM_USER + 0x100;

// The ids the sheet's own buttons have (Apply Now, Back, Next, Finish and the one between).
constexpr UINT kFirstSheetButton = 0x3021;
constexpr UINT kLastSheetButton = 0x3025;
// Ids below this are the system's (OK, Cancel, Help and their kind).
constexpr UINT kFirstPageButton = 16;

}  // namespace

BEGIN_MESSAGE_MAP(Gui_Contained_Property_Page, Gui_Property_Page)
    ON_COMMAND(ID_HELP, onHelp)
    ON_MESSAGE(kPostedFocusMessage, onPostedFocus)
END_MESSAGE_MAP()

Gui_Contained_Property_Page::Gui_Contained_Property_Page(Gui_Property_Interface* record, UINT templateId, UINT captionId)
    : Gui_Property_Page(templateId, captionId) {
    if (record) m_records.push_back(record);
}

Gui_Contained_Property_Page::~Gui_Contained_Property_Page() = default;

void Gui_Contained_Property_Page::addInterface(Gui_Property_Interface* record) {
    if (record) m_records.push_back(record);
}

void Gui_Contained_Property_Page::postSetFocus(UINT controlId) {
    // Posted rather than set directly, so the focus change waits its turn in the queue;
    // onPostedFocus looks the control up again because it may be gone by then.
    if (m_hWnd && ::GetDlgItem(m_hWnd, static_cast<int>(controlId))) PostMessage(kPostedFocusMessage, controlId);
}

LRESULT Gui_Contained_Property_Page::onPostedFocus(WPARAM wParam, LPARAM) {
    if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(wParam))) ::SetFocus(control);
    return 0;
}

bool Gui_Contained_Property_Page::MarksModified(UINT controlId, UINT notifyCode) {
    switch (notifyCode) {
    case EN_CHANGE:
    case CBN_EDITCHANGE:
    case CBN_SELENDOK:
        return true;
    case BN_CLICKED:
        // Id 2 (Cancel) and 0x3021 (Apply Now) give false, 1001 gives true.
        return controlId >= kFirstPageButton && (controlId < kFirstSheetButton || controlId > kLastSheetButton);
    default:
        return false;
    }
}

BOOL Gui_Contained_Property_Page::OnInitDialog() {
    // The host is set before the base class initialises the page, so records reached during that
    // step already have it; initDialog follows once the base has finished.
    for (Gui_Property_Interface* record : m_records) record->setHost(this);
    Gui_Property_Page::OnInitDialog();
    for (Gui_Property_Interface* record : m_records) record->initDialog(this);
    return TRUE;
}

BOOL Gui_Contained_Property_Page::OnSetActive() {
    // Read first, because the base class's OnSetActive clears the flag.
    const BOOL first = m_bFirstSetActive;
    for (Gui_Property_Interface* record : m_records) record->setHost(this);
    if (!Gui_Property_Page::OnSetActive()) return FALSE;
    for (Gui_Property_Interface* record : m_records) record->onSetActive(getTemplateId(), first);
    return TRUE;
}

BOOL Gui_Contained_Property_Page::OnKillActive() {
    // Both refusals come before the loop, so a page that stays current keeps its records hosted.
    if (hasInvalidControl()) return FALSE;
    if (!Gui_Property_Page::OnKillActive()) return FALSE;
    for (Gui_Property_Interface* record : m_records) {
        record->onKillActive(getTemplateId());
        record->setHost(nullptr);
    }
    return TRUE;
}

void Gui_Contained_Property_Page::DoDataExchange(CDataExchange* dx) {
    if (!dx)
        EXC_THROW(new Exc_Bad_Parameter("Gui_Contained_Property_Page", "DoDataExchange", "pDX", "cannot be null."));
    for (Gui_Property_Interface* record : m_records) {
        // A record shared by several pages may last have been hosted by another one, or by none.
        record->setHost(this);
        record->doDataExchange(this, dx);
    }
}

Gui_Property_Sheet* Gui_Contained_Property_Page::hostSheet() {
    Gui_Property_Sheet* sheet = DYNAMIC_DOWNCAST(Gui_Property_Sheet, GetSheet());
    return sheet && ::IsWindow(sheet->m_hWnd) ? sheet : nullptr;
}

void Gui_Contained_Property_Page::OnOK() {
    for (Gui_Property_Interface* record : m_records) {
        record->setHost(this);
        record->onOK();
        record->setHost(nullptr);
    }
    Gui_Property_Page::OnOK();
}

BOOL Gui_Contained_Property_Page::OnApply() {
    // The first refusal ends the loop: earlier records have applied by then, later ones are not
    // asked.
    for (Gui_Property_Interface* record : m_records)
        if (!record->apply()) return FALSE;
    return TRUE;
}

bool Gui_Contained_Property_Page::verify(UINT controlId) {
    for (Gui_Property_Interface* record : m_records)
        if (record->onMessage(this, controlId)) return true;
    return false;
}

BOOL Gui_Contained_Property_Page::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The records' answers are not used; the normal routing follows in any case.
    for (Gui_Property_Interface* record : m_records) record->onCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL Gui_Contained_Property_Page::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A record that claims a message also answers for pResult. A claimed WM_COMMAND never reaches
    // OnCommand, so it does not mark the page modified.
    for (Gui_Property_Interface* record : m_records)
        if (record->onWindowMessage(message, wParam, lParam, pResult)) return TRUE;
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL Gui_Contained_Property_Page::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A control's notification while the controls are being loaded is no edit of the user's.
    const bool fromControl = lParam != 0 && !(m_nFlags & WF_NOTIFYLOCKOUT);
    // Menu commands have no control handle in lParam and a high word of 0, which would otherwise
    // read as BN_CLICKED.
    if (fromControl && MarksModified(LOWORD(wParam), HIWORD(wParam))) SetModified(TRUE);
    return Gui_Property_Page::OnCommand(wParam, lParam);
}

void Gui_Contained_Property_Page::onHelp() {
    // The first record alone decides the topic; without a record or a context id the help's topic
    // finder opens.
    const UINT context = m_records.empty() ? 0 : m_records.front()->getHelpContextId();
    const UINT command = context != 0 ? HELP_CONTEXT : HELP_FINDER;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(context, command);
    else
        WinHelp(context, command);
}
