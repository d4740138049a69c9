/*
 * Connects a record to the window that shows it, and gives it operations on that window's
 * controls. The link is a pair, the host and its window, and setHost and setContained both change
 * it through setHosting. Control operations look the control up by id at each call and skip a
 * missing one, while the DDX functions apply the same test to the window of the exchange. Page,
 * sheet and wizard queries start from liveHost, so they answer null once the host's window is
 * gone.
 */
#include "classes/win32/gui/dialogs/gui_dialog_interface.h"

#include <cstdarg>

#include "classes/base/exc_logic.h"
#include "classes/win32/gui/dialogs/gui_dlgv.h"
#include "classes/win32/gui/dialogs/gui_property_sheet.h"

namespace {

// Asks the system as well as testing the handle, since a stored handle can outlive its window.
bool IsLiveWindow(const CWnd* window) { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }

HWND ControlOfExchange(CDataExchange* dx, UINT controlId) {
    if (!dx || !dx->m_pDlgWnd || !dx->m_pDlgWnd->m_hWnd) return nullptr;
    return ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, static_cast<int>(controlId));
}

// One exchange on the host at once; a refused value (the user has been told) gives false.
template <class Exchange>
bool ExchangeNow(CWnd* host, bool save, Exchange exchange) {
    // Without this test the exchange would run against a window that has no controls.
    if (!IsLiveWindow(host)) return false;
    // The exchange object is built by hand, so only the one control is exchanged and the host's
    // DoDataExchange does not run.
    CDataExchange dx(host, save ? TRUE : FALSE);
    try {
        exchange(&dx);
    } catch (CUserException* e) {
        // MFC throws its exceptions by pointer, so the handler must release this one. Exceptions
        // of other types pass on to the caller.
        e->Delete();
        return false;
    }
    return true;
}

}  // namespace

// ---- Overridables ------------------------------------------------------------------------------

UINT Gui_Dialog_Interface::getTemplateId() { return 0; }

// Runs at each exchange, so a record with several pages follows the page that is exchanging at
// that moment.
void Gui_Dialog_Interface::doDataExchange(CWnd* host, CDataExchange*) { setContained(host); }

BOOL Gui_Dialog_Interface::initDialog(CWnd*) { return TRUE; }

void Gui_Dialog_Interface::onOK() {}

UINT Gui_Dialog_Interface::getHelpContextId() { return 0; }

BOOL Gui_Dialog_Interface::onWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL Gui_Dialog_Interface::onMessage(CWnd*, UINT) { return TRUE; }

// ---- The host ------------------------------------------------------------------------------------

void Gui_Dialog_Interface::setHosting(const Hosting& hosting) {
    m_dialogHost = hosting.host;
    // The call is qualified on purpose: this class's own setContained calls setHosting, and an
    // unqualified call would recurse without end.
    Gui_Contained::setContained(hosting.host ? &hosting.host->hostWindow() : hosting.window);
}

Gui_Dialog_Interface::Hosting Gui_Dialog_Interface::setHost(Gui_Dialog_Host* host) {
    // Read before setHosting overwrites both halves of the pair.
    const Hosting previous = getHosting();
    setHosting({host, nullptr});
    return previous;
}

CWnd* Gui_Dialog_Interface::setContained(CWnd* host) {
    CWnd* previous = m_host;
    // Keeps the host only when the window is its own. With page A as host, setContained on A's
    // window changes nothing, while another window, or null, drops A and leaves just the plain
    // window or nothing.
    const bool hostsWindow = m_dialogHost && &m_dialogHost->hostWindow() == host;
    setHosting({hostsWindow ? m_dialogHost : nullptr, host});
    return previous;
}

Gui_Dialog_Host* Gui_Dialog_Interface::liveHost() const {
    // Only the window is tested; the host object itself must still exist, because hostWindow is
    // called on it.
    return m_dialogHost && IsLiveWindow(&m_dialogHost->hostWindow()) ? m_dialogHost : nullptr;
}

// ---- The host's controls -------------------------------------------------------------------------

HWND Gui_Dialog_Interface::controlOf(UINT controlId) const {
    if (!IsLiveWindow(m_host)) return nullptr;
    return ::GetDlgItem(m_host->m_hWnd, static_cast<int>(controlId));
}

Gui_Contained_Dialog* Gui_Dialog_Interface::getDialog() const {
    Gui_Dialog_Host* host = liveHost();
    return host ? host->hostDialog() : nullptr;
}

void Gui_Dialog_Interface::enableControl(UINT controlId, bool enable) {
    if (HWND control = controlOf(controlId)) ::EnableWindow(control, enable ? TRUE : FALSE);
}

void Gui_Dialog_Interface::showControl(UINT controlId, bool show) {
    if (HWND control = controlOf(controlId)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void Gui_Dialog_Interface::enableControlIfText(UINT sourceId, UINT targetId) {
    HWND source = controlOf(sourceId);
    // When the source is missing, the target keeps its state and is not disabled.
    if (source) enableControl(targetId, ::GetWindowTextLengthA(source) > 0);
}

void Gui_Dialog_Interface::setControlFocus(UINT controlId) {
    if (HWND control = controlOf(controlId)) ::SetFocus(control);
}

void Gui_Dialog_Interface::setCheck(UINT controlId, int state) {
    if (HWND control = controlOf(controlId)) ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

bool Gui_Dialog_Interface::getCheck(UINT controlId) {
    HWND control = controlOf(controlId);
    return control && ::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Gui_Dialog_Interface::limitComboText(UINT controlId, int maximum) {
    if (HWND control = controlOf(controlId)) ::SendMessageA(control, CB_LIMITTEXT, static_cast<WPARAM>(maximum), 0);
}

void Gui_Dialog_Interface::limitText(UINT controlId, int maximum) {
    if (HWND control = controlOf(controlId)) ::SendMessageA(control, EM_LIMITTEXT, static_cast<WPARAM>(maximum), 0);
}

bool Gui_Dialog_Interface::updateData(bool save) {
    // Unlike the exchange functions below, this runs the host's whole DoDataExchange.
    return IsLiveWindow(m_host) && m_host->UpdateData(save ? TRUE : FALSE) != FALSE;
}

bool Gui_Dialog_Interface::exchangeText(UINT controlId, CString& value, bool save) {
    // Inside the class the name DDX_Text finds the guarded member, not MFC's function. A control
    // missing from a live host therefore leaves the value as it was and still gives true; only a
    // refused value or a missing window gives false.
    return ExchangeNow(m_host, save, [&](CDataExchange* dx) { DDX_Text(dx, controlId, value); });
}

bool Gui_Dialog_Interface::exchangeText(UINT controlId, int& value, bool save) {
    return ExchangeNow(m_host, save, [&](CDataExchange* dx) { DDX_Text(dx, controlId, value); });
}

bool Gui_Dialog_Interface::exchangeCheck(UINT controlId, int& value, bool save) {
    return ExchangeNow(m_host, save, [&](CDataExchange* dx) { DDX_Check(dx, controlId, value); });
}

bool Gui_Dialog_Interface::exchangeCheck(UINT controlId, bool& value, bool save) {
    // Picks the bool overload of the guarded DDX_Check, which converts through an int.
    return ExchangeNow(m_host, save, [&](CDataExchange* dx) { DDX_Check(dx, controlId, value); });
}

bool Gui_Dialog_Interface::exchangeRadio(UINT controlId, int& value, bool save) {
    return ExchangeNow(m_host, save, [&](CDataExchange* dx) { DDX_Radio(dx, controlId, value); });
}

bool Gui_Dialog_Interface::exchangeCBString(UINT controlId, CString& value, bool save) {
    return ExchangeNow(m_host, save, [&](CDataExchange* dx) { DDX_CBString(dx, controlId, value); });
}

void Gui_Dialog_Interface::enableValidation(bool enable) {
    // Needs a host but not a live window, so validation can be switched before the window is
    // created or after it is gone.
    if (m_dialogHost) m_dialogHost->hostValidation().enableValidation(enable);
}

void Gui_Dialog_Interface::addValidatedControl(int controlId, ...) {
    // A plain window has no validation; the ids are then read and dropped.
    Gui_Dialog_Validation* validation = m_dialogHost ? &m_dialogHost->hostValidation() : nullptr;
    va_list args;
    va_start(args, controlId);
    // At most as many ids as one call of the validation takes are read.
    for (int id = controlId, n = 0; id != Gui_Dialog_Validation::kEndOfIds; id = va_arg(args, int), ++n) {
        if (n == Gui_Dialog_Validation::kMostExemptIdsPerCall) break;
        // A variable argument list cannot be passed on as it stands, so each id goes in a call of
        // its own with its own end mark. Ids 10 and 11 followed by kEndOfIds make two calls.
        if (validation) validation->addValidatedControls(id, Gui_Dialog_Validation::kEndOfIds);
    }
    va_end(args);
}

// ---- Guarded exchange ----------------------------------------------------------------------------

void Gui_Dialog_Interface::DDX_Text(CDataExchange* dx, UINT controlId, int& value) {
    // The leading :: selects MFC's function; without it this would call itself. The guard matters
    // because MFC throws when the control does not exist.
    if (ControlOfExchange(dx, controlId)) ::DDX_Text(dx, static_cast<int>(controlId), value);
}

void Gui_Dialog_Interface::DDX_Text(CDataExchange* dx, UINT controlId, UINT& value) {
    if (ControlOfExchange(dx, controlId)) ::DDX_Text(dx, static_cast<int>(controlId), value);
}

void Gui_Dialog_Interface::DDX_Text(CDataExchange* dx, UINT controlId, CString& value) {
    if (ControlOfExchange(dx, controlId)) ::DDX_Text(dx, static_cast<int>(controlId), value);
}

void Gui_Dialog_Interface::DDX_Check(CDataExchange* dx, UINT controlId, int& value) {
    if (ControlOfExchange(dx, controlId)) ::DDX_Check(dx, static_cast<int>(controlId), value);
}

void Gui_Dialog_Interface::DDX_Check(CDataExchange* dx, UINT controlId, bool& value) {
    if (!ControlOfExchange(dx, controlId)) return;
    // MFC exchanges a check as an int from 0 to 2. Loading true sets 1; saving turns 1 (ticked)
    // and 2 (indeterminate) into true and 0 into false.
    int wide = value ? 1 : 0;
    ::DDX_Check(dx, static_cast<int>(controlId), wide);
    value = wide != 0;
}

void Gui_Dialog_Interface::DDX_Radio(CDataExchange* dx, UINT controlId, int& value) {
    if (ControlOfExchange(dx, controlId)) ::DDX_Radio(dx, static_cast<int>(controlId), value);
}

void Gui_Dialog_Interface::DDX_Radio(CDataExchange* dx, UINT controlId, bool& value) {
    if (!ControlOfExchange(dx, controlId)) return;
    // MFC exchanges a radio group as the zero-based index of the chosen button, so controlId must
    // be the group's first button. False stands for the first button and true for the second.
    int wide = value ? 1 : 0;
    ::DDX_Radio(dx, static_cast<int>(controlId), wide);
    value = wide != 0;
}

void Gui_Dialog_Interface::DDX_CBString(CDataExchange* dx, UINT controlId, CString& value) {
    if (ControlOfExchange(dx, controlId)) ::DDX_CBString(dx, static_cast<int>(controlId), value);
}

void Gui_Dialog_Interface::DDX_CBIndex(CDataExchange* dx, UINT controlId, int& value) {
    if (ControlOfExchange(dx, controlId)) ::DDX_CBIndex(dx, static_cast<int>(controlId), value);
}

void Gui_Dialog_Interface::DDX_CBItemData(CDataExchange* dx, UINT controlId, DWORD& value) {
    HWND combo = ControlOfExchange(dx, controlId);
    if (!combo) return;
    const LRESULT selection = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // With no selected item there is nothing to read or write, and the value stays as it was. When
    // loading, the selection must therefore be made before this call, for example by DDX_CBIndex.
    if (selection == CB_ERR) return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<DWORD>(::SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
    else
        ::SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(selection), static_cast<LPARAM>(value));
}

void Gui_Dialog_Interface::DDX_Icon(CDataExchange* dx, UINT controlId, HICON icon) {
    HWND control = ControlOfExchange(dx, controlId);
    // Saving is skipped because an icon is output only and has nothing to read back.
    if (control && !dx->m_bSaveAndValidate) ::SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void Gui_Dialog_Interface::DDX_Icon(CDataExchange* dx, CWnd& control, HICON icon) {
    // Takes the control object itself, so the test is on its own window and not on an id in the
    // exchange's window.
    if (dx && !dx->m_bSaveAndValidate && IsLiveWindow(&control))
        control.SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void Gui_Dialog_Interface::DDX_Control(CDataExchange* dx, UINT controlId, CWnd& control, bool reattach) {
    // Saving moves no data here, as the attachment is made when loading.
    if (!ControlOfExchange(dx, controlId) || dx->m_bSaveAndValidate) return;
    // MFC attaches only an object that has no window yet. One still attached from an earlier
    // showing would keep its old window, so it is released first; without reattach it is left as
    // it is.
    if (control.m_hWnd && reattach) control.UnsubclassWindow();
    ::DDX_Control(dx, static_cast<int>(controlId), control);
}

// ---- Property pages ------------------------------------------------------------------------------

bool Gui_Property_Interface::apply() { return false; }

void Gui_Property_Interface::onSetActive(UINT, BOOL) {}

void Gui_Property_Interface::onKillActive(UINT) {}

Gui_Contained_Property_Page* Gui_Property_Interface::getPropertyPage() const {
    // Goes through liveHost, so a page object whose window has been destroyed is not reported.
    Gui_Dialog_Host* host = liveHost();
    return host ? host->hostPage() : nullptr;
}

Gui_Property_Sheet* Gui_Property_Interface::getPropertySheet() const {
    Gui_Dialog_Host* host = liveHost();
    return host ? host->hostSheet() : nullptr;
}

void Gui_Property_Interface::setSheetData(Gui_Sheet_Data* data, bool owns) {
    // Without a sheet the data is not taken over even when owns is true, so the caller still holds
    // it.
    if (Gui_Property_Sheet* sheet = getPropertySheet()) sheet->setSheetData(data, owns);
}

Gui_Sheet_Data* Gui_Property_Interface::getSheetData() const {
    Gui_Property_Sheet* sheet = getPropertySheet();
    return sheet ? sheet->getSheetData() : nullptr;
}

void Gui_Property_Interface::setSheetValue(DWORD value) {
    if (Gui_Property_Sheet* sheet = getPropertySheet()) sheet->setSheetValue(value);
}

DWORD Gui_Property_Interface::getSheetValue() const {
    Gui_Property_Sheet* sheet = getPropertySheet();
    // A stored 0 and a missing sheet look the same to the caller.
    return sheet ? sheet->getSheetValue() : 0;
}

UINT Gui_Property_Interface::getDialogTemplateId() const {
    if (Gui_Dialog_Host* host = liveHost()) return host->hostTemplateId();
    // A missing host throws here, because 0 is also what getTemplateId gives for a record without
    // a template.
    EXC_THROW(new Exc_Invalid_State("Gui_Property_Interface::getDialogTemplateId", "m_hWnd=0"));
}

// ---- Wizards ------------------------------------------------------------------------------------------

bool Gui_Wizard_Interface::isPageIncluded(UINT) { return true; }

LRESULT Gui_Wizard_Interface::onWizardNext(UINT) { return 0; }

LRESULT Gui_Wizard_Interface::onWizardBack(UINT) { return 0; }

void Gui_Wizard_Interface::onShownByWizard(Gui_Wizard*) {}

Gui_Wizard* Gui_Wizard_Interface::getWizard() const {
    Gui_Property_Sheet* sheet = getPropertySheet();
    // An ordinary property sheet answers null here, which is how a record can tell whether it is
    // shown in a wizard.
    return sheet ? sheet->wizard() : nullptr;
}

void Gui_Wizard_Interface::setWizardButtons(DWORD flags) {
    Gui_Property_Sheet* sheet = getPropertySheet();
    // The message is sent, not posted, so the sheet has handled the flags when this returns. The
    // wizard test keeps it away from ordinary sheets.
    if (sheet && sheet->wizard()) sheet->SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

void Gui_Wizard_Interface::onSetActive(UINT templateId, BOOL first) {
    Gui_Property_Interface::onSetActive(templateId, first);
    // An override that wants its own buttons should call this version first and then
    // setWizardButtons, or the update here replaces its flags.
    if (Gui_Property_Sheet* sheet = getPropertySheet()) sheet->updateWizardButtons();
}
