/*
 * Edits connection settings on property pages, wizard pages and dialogs, with one object serving
 * whichever of them is the current host. The display context picks the pages; initDialog and
 * doDataExchange fill the controls, and onCmdMsg writes clicks to the record at once and then
 * calls updateControls. In the wizard the same clicks also set page flags, which isPageIncluded
 * reads. onMessage checks single fields, and the two modem checks compare the stored devices with
 * the modems present. Because edits reach the record immediately, a dialog whose Cancel must undo
 * them is opened with a copy of the record at hand.
 */
#include "settings_pages/aps_connect_pages.h"

#include <afxdlgs.h>

#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "classes/win32/gui/dialogs/gui_contained_base.h"
#include "classes/win32/gui/dialogs/guicddlg.h"
#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "settings_pages/aps_page_messages.h"
#include "settings_pages/aps_table_walk.h"
#include "settings_pages/aps_text_limits.h"

namespace {

constexpr int kLongNameLimit = 256;
constexpr int kHighestPort = 32767;

// The index of a wizard page in the record's page flags; -1 for another template.
int WizardPageIndex(UINT templateId) {
    // The position in kWizardPages doubles as the index of the page's flag in the record, so
    // changing the order of that array changes which flag belongs to which page.
    for (int i = 0; i < 5; ++i)
        if (Aps_Connect_Pages::kWizardPages[i] == templateId) return i;
    return -1;
}

// The answer page's check list of modems, made in place of the template's list box the first
// time (the page keeps it); null when the host has no such list.
CCheckListBox* AnswerModemList(CWnd* host) {
    HWND control = ::GetDlgItem(host->GetSafeHwnd(), IDC_APS_ANSWER_MODEMS);
    if (!control) return nullptr;
    // FromHandlePermanent finds just those windows that already have a C++ object attached. A
    // later call therefore returns the list made earlier and does not replace the control again.
    if (CCheckListBox* list = dynamic_cast<CCheckListBox*>(CWnd::FromHandlePermanent(control))) return list;
    Gui_Contained_Base* base = dynamic_cast<Gui_Contained_Base*>(host);
    // CCheckListBox paints its own check boxes and needs an owner-drawn list; LBS_HASSTRINGS makes
    // the list keep the texts, which exchangeAnswerModems reads back as device names.
    return base ? base->createControlInPlaceOf<CCheckListBox>(host, IDC_APS_ANSWER_MODEMS, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS)
                : nullptr;
}

}  // namespace


Aps_Connect_Pages::Aps_Connect_Pages(Aps_Connect_Settings& record) : Aps_Record_Pages(record) {}

bool Aps_Connect_Pages::editAsDialog(CWnd* parent) {
    // An answer or wizard context does not suit the address dialog and is replaced by
    // EntryPageDefault. This happens before the copy is taken, so Cancel does not bring the former
    // context back.
    const int context = record().getDisplayContext();
    if (context != EntryPage && context != EntryPageDefault && context != NewEntryDefaults)
        record().setDisplayContext(EntryPageDefault);
    // The dialog's buttons edit the record at once: Cancel puts it back.
    const Aps_Connect_Settings before(record());
    Gui_Contained_Dialog dialog(this, IDD_APS_ADDRESS_DIALOG, parent, false);
    if (dialog.DoModal() == IDOK) return true;
    record() = before;
    return false;
}

namespace {

// "No Modem Installed": it comes to the foreground, since the answering side may ask while
// the program is in the background.
class No_Modem_Dialog : public Gui_Dialog {
public:
    explicit No_Modem_Dialog(CWnd* parent) : Gui_Dialog(IDD_APS_NO_MODEM, parent) {}

protected:
    BOOL OnInitDialog() override {
        Gui_Dialog::OnInitDialog();
        SetForegroundWindow();
        return TRUE;
    }
};

Cnt_Tapi_Settings LineDevice(const Aps_Modem& modem) {
    Cnt_Tapi_Settings device;
    device.m_permanentLineId = modem.lineId;
    device.m_deviceName = modem.name;
    return device;
}

}  // namespace

// Sees to it that the record names a modem that is present; false means there is none or the user
// cancelled. A single modem, or the wish for the first available one, is settled by taking the
// first without asking. With several modems a stored one that is still present is kept, and the
// dialog opens when it is not.
bool Aps_Connect_Pages::checkCallingModem(CWnd* parent) {
    const std::vector<Aps_Modem> modems = Aps_PresentModems();
    if (modems.empty()) {
        No_Modem_Dialog(parent).DoModal();
        return false;
    }
    Cnt_Tapi_Settings& modem = record().getTapiSettings();
    auto takeFirst = [&] {
        modem.m_permanentLineId = modems.front().lineId;
        modem.m_deviceName = modems.front().name;
    };
    if (modems.size() == 1 || record().getFirstAvailableModem()) {
        takeFirst();
        return true;
    }
    for (const Aps_Modem& present : modems)
        if (present.lineId == modem.m_permanentLineId) return true;
    const Aps_Connect_Settings before(record());
    Gui_Contained_Dialog dialog(this, IDD_APS_SELECT_CALLING_MODEM, parent, false);
    if (dialog.DoModal() != IDOK) {
        record() = before;
        return false;
    }
    // Line id 0 is the data of the "first available" row in the modem box, so an id of 0 after OK
    // counts as that choice and is replaced by the first modem present.
    if (record().getFirstAvailableModem() || record().getTapiSettings().m_permanentLineId == 0) {
        record().setFirstAvailableModem(true);
        takeFirst();
    }
    return true;
}

// Brings the answering side's device list in line with the modems present. With 5 and 8 stored and
// 8 and 9 present, 8 is kept without asking. The dialog opens just when several modems are
// present, some devices are stored and none of them matches. Returns false when there is no modem
// or the user cancels.
bool Aps_Connect_Pages::checkLineDevices(CWnd* parent) {
    const std::vector<Aps_Modem> modems = Aps_PresentModems();
    if (modems.empty()) {
        No_Modem_Dialog(parent).DoModal();
        return false;
    }
    const std::vector<Cnt_Tapi_Settings>& stored = record().getLineDevices();
    if (modems.size() == 1) {
        // A single stored device that already matches stays untouched with its other fields, since
        // LineDevice fills in just the id and the name.
        if (stored.size() != 1 || stored.front().m_permanentLineId != modems.front().lineId)
            record().setLineDevices({LineDevice(modems.front())});
        return true;
    }
    if (stored.empty()) {
        record().setLineDevices({LineDevice(modems.front())});
        return true;
    }
    std::vector<Cnt_Tapi_Settings> kept;
    // The outer loop runs over the stored devices, so those that are kept retain their order and
    // their own settings.
    for (const Cnt_Tapi_Settings& device : stored)
        for (const Aps_Modem& present : modems)
            if (present.lineId == device.m_permanentLineId) kept.push_back(device);
    if (!kept.empty()) {
        record().setLineDevices(kept);
        return true;
    }
    const Aps_Connect_Settings before(record());
    Gui_Contained_Dialog dialog(this, IDD_APS_SELECT_ANSWER_MODEMS, parent, false);
    if (dialog.DoModal() == IDOK) return true;
    record() = before;
    return false;
}

void Aps_Connect_Pages::addPages(CPropertySheet* sheet) {
    switch (context()) {
    case EntryPage:
    case EntryPageDefault:
    case NewEntryDefaults:
        sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_ADDRESS_PAGE, 0));
        break;
    case AnswerPage:
        sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_ANSWER_VIA_PAGE, 0));
        break;
    case NewEntryWizard:
        // The five pages are added whatever the record says; which of them take part is decided
        // later by isPageIncluded, since the answers given on the way change the flags.
        for (UINT page : {IDD_APS_OTHER_UNIQUE_NAME, IDD_APS_HOW_TO_CONNECT, IDD_APS_INTERNET_OR_INTRANET,
                          IDD_APS_USE_SKIFFLINE, IDD_APS_CONNECT_VIA_MODEM})
            sheet->AddPage(new Gui_Wizard_Page(this, page, 0));
        break;
    default:
        break;
    }
}

CString Aps_Connect_Pages::getTitle() {
    if (context() == AnswerPage) return "Answering Properties";
    if (context() == NewEntryWizard) return "New Entry Connection Settings";
    return "Properties";
}

CString Aps_Connect_Pages::controlText(UINT controlId) {
    CString text;
    if (HWND control = controlOf(controlId)) {
        // The buffer needs one character more than the text for the closing zero, and
        // ReleaseBuffer then sets the string's length from it. A missing control gives the same
        // empty text as an empty field, so a caller to whom the difference matters must test
        // controlOf first, as onMessage does.
        const int length = ::GetWindowTextLengthA(control);
        ::GetWindowTextA(control, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer();
    }
    return text;
}

BOOL Aps_Connect_Pages::initDialog(CWnd* host) {
    Gui_Wizard_Interface::initDialog(host);
    // checkUniqueName puts this name back into the field when the user declines to use their own
    // unique name.
    m_previousUniqueName = record().getUniqueName();
    limitText(IDC_APS_UNIQUE_NAME, kLongNameLimit);
    limitText(IDC_APS_AREA_CODE, kLongNameLimit);
    limitText(IDC_APS_PHONE, kLongNameLimit);
    limitText(IDC_APS_SERVER_EDIT, Aps_Address_Text_Limit);
    limitComboText(IDC_APS_SERVER, Aps_Address_Text_Limit);
    limitComboText(IDC_APS_ADDRESS, Aps_Address_Text_Limit);
    if (context() == NewEntryDefaults) enableControl(IDC_APS_UNIQUE_NAME, false);
    // The advanced button marks the answer page here, so the record is set to the side that does
    // not place the call.
    if (controlOf(IDC_APS_ADVANCED_ANSWER)) record().setCallingSide(false);
    if (HWND spin = controlOf(IDC_APS_PORT_SPIN)) ::SendMessageA(spin, UDM_SETRANGE32, 0, kHighestPort);
    showStoredCountry();
    if (controlOf(IDC_APS_WIZARD_INTERNET)) {
        // The first choice follows the type: a modem call, else the Internet.
        const int choice = record().getConnectType() == Aps_Connect_Settings::ModemCall ? 1 : 0;
        // The choice and the page flags are set together. Any type but ModemCall, NotSure
        // included, starts with choice 0: the Internet and Skiffline pages are in and the modem
        // page is out.
        record().setWizardConnectChoice(choice);
        applyWizardChoice(choice);
    }
    if (controlOf(IDC_APS_THEIR_UNIQUE_NAME)) {
        setCheck(IDC_APS_THEIR_UNIQUE_NAME, BST_CHECKED);
        setCheck(IDC_APS_UNIQUE_NAME_NOT_SURE, BST_UNCHECKED);
        setControlFocus(IDC_APS_UNIQUE_NAME);
    }
    if (HWND hint = controlOf(IDC_APS_WIZARD_HINT))
        ::SetWindowTextA(hint, Aps_LoadPageString(IDS_APS_WIZARD_HINT_1) + " " + Aps_LoadPageString(IDS_APS_WIZARD_HINT_2));
    if (getDialog() && getDialog()->getTemplateId() == IDD_APS_SELECT_ANSWER_MODEMS) getDialog()->SetForegroundWindow();
    // The answer page is opened from answer mode in the tray, often while another program is
    // in front: its sheet comes to the front.
    if (controlOf(IDC_APS_ADVANCED_ANSWER) && host) {
        if (CWnd* sheet = host->GetTopLevelParent()) sheet->SetForegroundWindow();
    }
    if (getDialog() && getDialog()->getTemplateId() == IDD_APS_ADDRESS_DIALOG) {
        getDialog()->CenterWindow();
        getDialog()->ShowWindow(SW_SHOW);
        // The message is posted, not sent, so it is handled after the dialog has finished setting
        // itself up. onWindowMessage can then move the focus and show its message over the
        // finished dialog.
        getDialog()->PostMessage(kFindMissingFieldMessage);
    }
    return TRUE;
}

void Aps_Connect_Pages::doDataExchange(CWnd* host, CDataExchange* dx) {
    Gui_Wizard_Interface::doDataExchange(host, dx);
    Aps_Connect_Settings& r = record();
    Cnt_Socket_Ils_Settings& socket = r.getSocketSettings();
    Cnt_Tapi_Settings& modem = r.getTapiSettings();
    const HWND window = dx->m_pDlgWnd->GetSafeHwnd();

    // The type's group is the address page's (dynamic, permanent, modem); the wizard's pages
    // set the type through their own buttons.
    if (::GetDlgItem(window, IDC_APS_MODEM_CALL)) {
        // A type above ModemCall has no button in this group and becomes -1, which sets none. A
        // save that still finds -1 leaves the type in the record alone.
        int type = r.getConnectType() <= Aps_Connect_Settings::ModemCall ? r.getConnectType() : -1;
        DDX_Radio(dx, IDC_APS_DYNAMIC_ADDRESS, type);
        if (dx->m_bSaveAndValidate && type >= 0) r.setConnectType(type);
    }
    bool skiffline = r.getSkifflineFlag();
    DDX_Check(dx, IDC_APS_SKIFFLINE_BOX, skiffline);
    r.setSkifflineFlag(skiffline);
    DDX_Check(dx, IDC_APS_USE_COUNTRY_AND_AREA, modem.m_useDialingRules);
    DDX_CBString(dx, IDC_APS_ADDRESS, socket.m_host);
    DDX_Text(dx, IDC_APS_UNIQUE_NAME, socket.m_userId);
    // The server has two possible controls, this combo box and the plain edit field below, and
    // both exchange the same member. On a host with both, the edit field would win on a save
    // because it comes last.
    DDX_CBString(dx, IDC_APS_SERVER, socket.m_directoryServer);
    DDX_Text(dx, IDC_APS_SERVER_EDIT, socket.m_directoryServer);
    exchangeCountry(dx);
    DDX_Text(dx, IDC_APS_AREA_CODE, modem.m_areaCode);
    DDX_Text(dx, IDC_APS_PHONE, modem.m_phoneNumber);
    int via = r.getAnswerVia();
    DDX_Radio(dx, IDC_APS_ANSWER_VIA_MODEM, via);
    // -1 stands for a group in which no button is set and must not reach the record. The network
    // mode and the wizard's choice below are guarded in the same way.
    if (via >= 0) r.setAnswerVia(via);
    int network = r.getAnswerNetworkMode();
    DDX_Radio(dx, IDC_APS_NETWORK_AS_NEEDED, network);
    if (network >= 0) r.setAnswerNetworkMode(network);
    DDX_Text(dx, IDC_APS_PORT, socket.m_port);
    if (::GetDlgItem(window, IDC_APS_PORT) && dx->m_bSaveAndValidate) DDV_MinMaxUInt(dx, socket.m_port, 0, kHighestPort);
    exchangeAnswerModems(dx);
    exchangeCallingModem(dx);
    int choice = r.getWizardConnectChoice();
    DDX_Radio(dx, IDC_APS_WIZARD_INTERNET, choice);
    if (choice >= 0) r.setWizardConnectChoice(choice);
    // updateControls looks at the record, so on loading it runs last, when the values have been
    // shown. A save leaves the enabled states as they are.
    if (!dx->m_bSaveAndValidate) updateControls();
}

void Aps_Connect_Pages::exchangeAnswerModems(CDataExchange* dx) {
    CCheckListBox* list = AnswerModemList(dx->m_pDlgWnd);
    if (!list) return;
    Aps_Connect_Settings& r = record();
    if (dx->m_bSaveAndValidate) {
        std::vector<Cnt_Tapi_Settings> devices;
        for (int i = 0; i < list->GetCount(); ++i) {
            if (list->GetCheck(i) != BST_CHECKED) continue;
            Cnt_Tapi_Settings device;
            // The row's data holds the line id stored at loading time. The id is what ties a
            // device to a modem in the checks above; the name is just carried along.
            device.m_permanentLineId = static_cast<DWORD>(list->GetItemData(i));
            list->GetText(i, device.m_deviceName);
            devices.push_back(device);
        }
        // The new list is built from ticked rows, and rows exist just for modems that are present.
        // A device stored earlier whose modem is absent now is therefore not in it.
        r.setLineDevices(devices);
        return;
    }
    list->ResetContent();
    const std::vector<Aps_Modem> modems = Aps_PresentModems();
    const std::vector<Cnt_Tapi_Settings>& stored = r.getLineDevices();
    for (const Aps_Modem& modem : modems) {
        // The index returned by AddString is used for the data and the tick because a sorting list
        // may put the row somewhere other than at the end.
        const int index = list->AddString(modem.name);
        list->SetItemData(index, modem.lineId);
        // With nothing stored, a lone modem is ticked as the obvious choice; with two modems and
        // nothing stored, both stay clear and the user has to pick.
        bool ticked = stored.empty() && modems.size() == 1;
        for (const Cnt_Tapi_Settings& device : stored) ticked = ticked || device.m_permanentLineId == modem.lineId;
        list->SetCheck(index, ticked ? BST_CHECKED : BST_UNCHECKED);
    }
}

void Aps_Connect_Pages::fillCallingModems() {
    HWND combo = controlOf(IDC_APS_MODEM);
    if (!combo) return;
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const CString first = Aps_LoadPageString(IDS_APS_FIRST_AVAILABLE_MODEM);
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(first)));
    ::SendMessageA(combo, CB_SETITEMDATA, 0, 0);
    int selected = 0;
    const Cnt_Tapi_Settings& modem = record().getTapiSettings();
    for (const Aps_Modem& present : Aps_PresentModems()) {
        const LRESULT index = ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(present.name)));
        ::SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), present.lineId);
        if (!record().getFirstAvailableModem() && present.lineId == modem.m_permanentLineId) selected = static_cast<int>(index);
    }
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void Aps_Connect_Pages::exchangeCallingModem(CDataExchange* dx) {
    HWND combo = ::GetDlgItem(dx->m_pDlgWnd->GetSafeHwnd(), IDC_APS_MODEM);
    if (!combo) return;
    if (!dx->m_bSaveAndValidate) {
        fillCallingModems();
        return;
    }
    const LRESULT index = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // Without a selected row the record keeps the modem it had.
    if (index < 0) return;
    Cnt_Tapi_Settings& modem = record().getTapiSettings();
    modem.m_permanentLineId = static_cast<DWORD>(::SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    char name[256] = "";
    // The buffer holds 255 characters and the closing zero. A longer name is not fetched and the
    // device name becomes empty, while the line id set above still identifies the modem.
    if (::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < static_cast<LRESULT>(sizeof name))
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
    modem.m_deviceName = name;
    // The flag is derived from the id, as 0 belongs to the "first available" row alone; id and
    // flag thus cannot disagree after a save.
    record().setFirstAvailableModem(modem.m_permanentLineId == 0);
}

// Takes the enabled states from the record and not from the controls, so a handler has to store
// its change before it calls this. It can also change the record itself, where the answer page's
// network mode no longer fits.
void Aps_Connect_Pages::updateControls() {
    const Aps_Connect_Settings& r = record();
    const int type = r.getConnectType();
    const bool skiffline = r.getSkifflineFlag();
    enableControl(IDC_APS_ADDRESS, type == Aps_Connect_Settings::PermanentAddress);
    for (UINT id : {IDC_APS_SERVER_LABEL, IDC_APS_SERVER, IDC_APS_SKIFFLINE_BOX})
        enableControl(id, type == Aps_Connect_Settings::DynamicAddress);
    // A number is needed for a modem call and for a dynamic address with Skiffline. With a dynamic
    // address and the Skiffline box clear, the phone, country and area fields are all disabled;
    // ticking the box enables the phone field, and the other two as well if dialing rules are in
    // use.
    const bool phone = type == Aps_Connect_Settings::ModemCall || (type == Aps_Connect_Settings::DynamicAddress && skiffline);
    for (UINT id : {IDC_APS_PHONE, IDC_APS_PHONE_LABEL, IDC_APS_USE_COUNTRY_AND_AREA}) enableControl(id, phone);
    const bool countryAndArea = phone && r.getTapiSettings().m_useDialingRules;
    for (UINT id : {IDC_APS_COUNTRY, IDC_APS_COUNTRY_LABEL, IDC_APS_AREA_CODE, IDC_APS_AREA_LABEL})
        enableControl(id, countryAndArea);

    // The answer page.
    if (controlOf(IDC_APS_ANSWER_VIA_MODEM)) {
        const int via = r.getAnswerVia();
        const bool modems = via == Aps_Connect_Settings::ModemOnly || via == Aps_Connect_Settings::ModemAndNetwork;
        const bool network = via == Aps_Connect_Settings::NetworkOnly || via == Aps_Connect_Settings::ModemAndNetwork;
        for (UINT id : {IDC_APS_ANSWER_MODEMS, IDC_APS_ANSWER_MODEMS_LABEL}) enableControl(id, modems);
        for (UINT id : {IDC_APS_NETWORK_FULL_TIME, IDC_APS_NETWORK_PERMANENT, IDC_APS_SERVER_EDIT, IDC_APS_ADVANCED_ANSWER})
            enableControl(id, network);
        const bool asNeeded = via == Aps_Connect_Settings::ModemAndNetwork;
        enableControl(IDC_APS_NETWORK_AS_NEEDED, asNeeded);
        // Dialling as needed is offered just when both modem and network answer. On leaving that
        // choice the record would hold a mode whose button is disabled, so the record and the
        // three buttons move to PermanentNetwork together.
        if (!asNeeded && r.getAnswerNetworkMode() == Aps_Connect_Settings::DialUpAsNeeded) {
            record().setAnswerNetworkMode(Aps_Connect_Settings::PermanentNetwork);
            setCheck(IDC_APS_NETWORK_AS_NEEDED, BST_UNCHECKED);
            setCheck(IDC_APS_NETWORK_FULL_TIME, BST_UNCHECKED);
            setCheck(IDC_APS_NETWORK_PERMANENT, BST_CHECKED);
        }
    }

    // The preview of the number dialled.
    if (HWND preview = controlOf(IDC_APS_WILL_DIAL_AS)) {
        const Cnt_Tapi_Settings& modem = r.getTapiSettings();
        CString text = modem.m_phoneNumber;
        if (modem.m_useDialingRules) {
            // Country code 1, area code 555 and number 0100 show as "+1 (555) 0100". Without
            // dialing rules the number appears as it was typed.
            text.Format("+%lu (%s) %s", static_cast<unsigned long>(modem.m_countryCode),
                        static_cast<const char*>(modem.m_areaCode), static_cast<const char*>(modem.m_phoneNumber));
        }
        ::SetWindowTextA(preview, "Will dial as: " + text);
    }
}

void Aps_Connect_Pages::showStoredCountry() {
    HWND field = controlOf(IDC_APS_COUNTRY);
    if (!field) return;
    // Without a stored country the field shows the current location's; the record keeps none
    // until the user chooses one (a call without one dials from the current location).
    CString shown = record().getTapiSettings().m_countryText;
    Aps_Country current;
    if (shown.IsEmpty() && Aps_CurrentCountry(current)) shown = current.text;
    ::SetWindowTextA(field, shown);
}

void Aps_Connect_Pages::exchangeCountry(CDataExchange* dx) {
    if (!controlOf(IDC_APS_COUNTRY)) return;
    if (!dx->m_bSaveAndValidate) {
        showStoredCountry();
        return;
    }
    // A country chosen from the list is stored with its id and code; the field alone (the
    // stored country, or the location's shown in its place) changes nothing.
    chooseCountry();
}

void Aps_Connect_Pages::fillCountries() {
    HWND list = controlOf(IDC_APS_COUNTRY);
    // The list is filled when it is first dropped down; a box that already has rows is left alone,
    // so opening it again neither doubles the rows nor loses the selection.
    if (!list || ::SendMessageA(list, CB_GETCOUNT, 0, 0) > 0) return;
    // What the field shows stays: filling a drop-down combo box keeps its edit text.
    const CString shown = controlText(IDC_APS_COUNTRY);
    // chooseCountry uses the selected row as an index into m_countries, so the rows are added in
    // this very order and the box must not sort them.
    m_countries = Aps_TelephonyCountries();
    for (const Aps_Country& country : m_countries)
        ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(country.text)));
    // Starting at -1 searches the list from its first row. A match is selected so that the opened
    // list stands at the country shown; a text without a match gets no selection.
    const LRESULT stored = ::SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(static_cast<const char*>(shown)));
    if (stored != CB_ERR) ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(stored), 0);
}

void Aps_Connect_Pages::chooseCountry() {
    HWND list = controlOf(IDC_APS_COUNTRY);
    if (!list) return;
    const LRESULT index = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    // Before the list has been filled there is no selected row, and a save then passes through
    // here without touching the stored country. The second test guards against a row that has no
    // partner in m_countries.
    if (index < 0 || static_cast<size_t>(index) >= m_countries.size()) return;
    const Aps_Country& country = m_countries[static_cast<size_t>(index)];
    Cnt_Tapi_Settings& modem = record().getTapiSettings();
    // Text, id and code of a row are stored together: the text fills the field, firstMissingField
    // looks at the id and the dialling preview uses the code.
    modem.m_countryText = country.text;
    modem.m_countryId = country.id;
    modem.m_countryCode = country.code;
}

void Aps_Connect_Pages::includePage(UINT templateId, bool include) {
    const int index = WizardPageIndex(templateId);
    if (index >= 0) record().setPageFlag(index, include ? 1 : 0);
}

// Sets the flags of the three follow-up pages in each branch, so nothing remains of an earlier
// answer. Going from choice 0 to choice 1 takes the Internet and Skiffline pages out and brings
// the modem page in.
void Aps_Connect_Pages::applyWizardChoice(int choice) {
    switch (choice) {
    case 0:  // through the Internet or an intranet
        includePage(IDD_APS_INTERNET_OR_INTRANET, true);
        includePage(IDD_APS_USE_SKIFFLINE, true);
        includePage(IDD_APS_CONNECT_VIA_MODEM, false);
        break;
    case 1:  // a modem call
        includePage(IDD_APS_INTERNET_OR_INTRANET, false);
        includePage(IDD_APS_USE_SKIFFLINE, false);
        includePage(IDD_APS_CONNECT_VIA_MODEM, true);
        break;
    default:  // not sure yet
        includePage(IDD_APS_INTERNET_OR_INTRANET, false);
        includePage(IDD_APS_USE_SKIFFLINE, false);
        includePage(IDD_APS_CONNECT_VIA_MODEM, false);
        break;
    }
}

void Aps_Connect_Pages::updateUniqueNamePageButtons() {
    if (!inWizard() || !controlOf(IDC_APS_THEIR_UNIQUE_NAME)) return;
    // Without the not-sure button the page still works: only a name lets the user on.
    const bool named = getCheck(IDC_APS_THEIR_UNIQUE_NAME);
    enableControl(IDC_APS_UNIQUE_NAME, named);
    // Next is offered once a name has been typed or the not-sure button is set; with the name
    // button set and the field empty, Back alone remains. This runs again on each change of the
    // text or the buttons.
    const bool canGoOn = named ? !controlText(IDC_APS_UNIQUE_NAME).IsEmpty() : getCheck(IDC_APS_UNIQUE_NAME_NOT_SURE);
    setWizardButtons(canGoOn ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK);
}

// Deals with the country list first, then with typed text, then with clicks, and returns FALSE for
// what it does not know. A click that breaks out of the switch ends in updateControls; the cases
// that open a dialog return directly. As elsewhere in MFC, a set pHandlerInfo is a mere search for
// a handler and must have no effect.
BOOL Aps_Connect_Pages::onCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (pHandlerInfo || !getContained()) return FALSE;
    Aps_Connect_Settings& r = record();
    if (nID == IDC_APS_COUNTRY && nCode == CBN_DROPDOWN) {
        fillCountries();
        return TRUE;
    }
    if (nID == IDC_APS_COUNTRY && nCode == CBN_SELCHANGE) {
        chooseCountry();
        updateControls();
        return TRUE;
    }
    if (nCode == EN_CHANGE) {
        switch (nID) {
        case IDC_APS_AREA_CODE:
            // The record follows each change of the text, so that updateControls can show the
            // number to be dialled while the user types.
            r.setAreaCode(controlText(nID));
            updateControls();
            return TRUE;
        case IDC_APS_PHONE:
            r.setPhoneNumber(controlText(nID));
            updateControls();
            return TRUE;
        case IDC_APS_UNIQUE_NAME:
            updateUniqueNamePageButtons();
            return TRUE;
        default:
            return FALSE;
        }
    }
    if (nCode != BN_CLICKED) return FALSE;
    switch (nID) {
    case IDC_APS_DYNAMIC_ADDRESS:
        r.setConnectType(Aps_Connect_Settings::DynamicAddress);
        // The address page's Skiffline box keeps what it shows; the wizard asks on its own page.
        if (controlOf(IDC_APS_SKIFFLINE_BOX)) r.setSkifflineFlag(getCheck(IDC_APS_SKIFFLINE_BOX));
        if (inWizard()) {
            r.setInternetNotSure(false);
            // Skiffline goes with a dynamic address alone, so its page joins the wizard here and
            // is taken out again when the permanent address is chosen.
            includePage(IDD_APS_USE_SKIFFLINE, true);
        }
        break;
    case IDC_APS_PERMANENT_ADDRESS:
        r.setConnectType(Aps_Connect_Settings::PermanentAddress);
        setControlFocus(IDC_APS_ADDRESS);
        if (inWizard()) {
            r.setInternetNotSure(false);
            includePage(IDD_APS_USE_SKIFFLINE, false);
        }
        break;
    case IDC_APS_MODEM_CALL:
        r.setConnectType(Aps_Connect_Settings::ModemCall);
        break;
    case IDC_APS_SKIFFLINE_BOX:
        r.setSkifflineFlag(getCheck(nID));
        break;
    case IDC_APS_USE_COUNTRY_AND_AREA:
        r.getTapiSettings().m_useDialingRules = getCheck(nID);
        break;
    case IDC_APS_WIZARD_INTERNET:
    case IDC_APS_WIZARD_MODEM:
    case IDC_APS_WIZARD_NOT_SURE: {
        const int choice = nID == IDC_APS_WIZARD_INTERNET ? 0 : nID == IDC_APS_WIZARD_MODEM ? 1 : 2;
        r.setWizardConnectChoice(choice);
        // The Internet choice starts out as a permanent address; the Internet page or the
        // Skiffline page that follows can still turn it into a dynamic one.
        r.setConnectType(choice == 0 ? Aps_Connect_Settings::PermanentAddress
                         : choice == 1 ? Aps_Connect_Settings::ModemCall
                                       : Aps_Connect_Settings::NotSure);
        // A definite choice clears the mark left by the modem page's not-sure button; the wizard's
        // own not-sure choice leaves that mark as it is.
        if (choice != 2) r.setModemNotSure(false);
        applyWizardChoice(choice);
        break;
    }
    case IDC_APS_INTERNET_NOT_SURE:
        includePage(IDD_APS_USE_SKIFFLINE, false);
        r.setInternetNotSure(true);
        break;
    case IDC_APS_USE_SKIFFLINE:
    case IDC_APS_NO_SKIFFLINE:
        // Both buttons arrive here, so the state of the first one gives the answer. A yes also
        // makes the address dynamic, the one type that updateControls combines with Skiffline; a
        // no leaves the type unchanged.
        r.setSkifflineFlag(getCheck(IDC_APS_USE_SKIFFLINE));
        if (r.getSkifflineFlag()) {
            r.setConnectType(Aps_Connect_Settings::DynamicAddress);
            r.setSkifflineFlag(true);
            setControlFocus(IDC_APS_AREA_CODE);
        }
        break;
    case IDC_APS_CALL_NUMBER:
    case IDC_APS_MODEM_NOT_SURE:
        // Both buttons arrive here and the checked one decides, whichever sent the click. Type and
        // not-sure mark change together so that they do not contradict each other.
        if (getCheck(IDC_APS_CALL_NUMBER)) {
            r.setConnectType(Aps_Connect_Settings::ModemCall);
            r.setModemNotSure(false);
            setControlFocus(IDC_APS_AREA_CODE);
        } else {
            r.setModemNotSure(true);
            r.setConnectType(Aps_Connect_Settings::NotSure);
        }
        break;
    case IDC_APS_THEIR_UNIQUE_NAME:
    case IDC_APS_UNIQUE_NAME_NOT_SURE:
        updateUniqueNamePageButtons();
        break;
    case IDC_APS_ANSWER_VIA_MODEM:
    case IDC_APS_ANSWER_VIA_NETWORK:
    case IDC_APS_ANSWER_VIA_BOTH:
        // The subtraction gives 0, 1 or 2, which must be the record's values for modem, network
        // and both. The three control ids therefore have to be consecutive and in this order,
        // matching the positions that DDX_Radio exchanges.
        r.setAnswerVia(static_cast<int>(nID - IDC_APS_ANSWER_VIA_MODEM));
        break;
    case IDC_APS_NETWORK_AS_NEEDED:
        r.setAnswerNetworkMode(Aps_Connect_Settings::DialUpAsNeeded);
        break;
    case IDC_APS_NETWORK_FULL_TIME:
        r.setAnswerNetworkMode(Aps_Connect_Settings::DialUpFullTime);
        break;
    case IDC_APS_NETWORK_PERMANENT:
        r.setAnswerNetworkMode(Aps_Connect_Settings::PermanentNetwork);
        break;
    case IDC_APS_ADVANCED_ADDRESS:
    case IDC_APS_ADVANCED_ANSWER: {
        // The advanced settings in a dialog of their own; the page is the record's host again
        // afterwards.
        Gui_Contained_Dialog dialog(this, nID == IDC_APS_ADVANCED_ADDRESS ? IDD_APS_ADVANCED_ADDRESS : IDD_APS_ADVANCED_ANSWER_VIA,
                                    getContained(), false);
        dialog.DoModal();
        return TRUE;
    }
    case IDC_APS_HELP_UNIQUE_NAME:
    case IDC_APS_HELP_SKIFFLINE:
    case IDC_APS_HELP_ADDRESS:
        Aps_ShowHelpDialog(nID == IDC_APS_HELP_UNIQUE_NAME ? IDD_APS_HELP_UNIQUE_NAME
                           : nID == IDC_APS_HELP_SKIFFLINE ? IDD_APS_HELP_SKIFFLINE
                                                           : IDD_APS_HELP_ADDRESS,
                           getContained());
        return TRUE;
    default:
        return FALSE;
    }
    updateControls();
    return TRUE;
}

// Outside the wizard a page is not filtered. Inside it a page needs its own flag and the record's
// overall wish for wizard pages; a template that is not among the wizard's five has no flag and
// counts as included.
bool Aps_Connect_Pages::isPageIncluded(UINT templateId) {
    if (!inWizard()) return true;
    const int index = WizardPageIndex(templateId);
    if (index < 0) return true;
    return record().getPageFlag(index) != 0 && record().getWizardPagesWanted() != 0;
}

void Aps_Connect_Pages::onSetActive(UINT templateId, BOOL first) {
    Gui_Wizard_Interface::onSetActive(templateId, first);
    // A page that is left out must not touch the record or the other pages' flags, so it stops
    // here. For an included page the buttons are set anew from the record each time, since answers
    // on earlier pages may have changed the type.
    if (!inWizard() || !isPageIncluded(templateId)) return;
    Aps_Connect_Settings& r = record();
    switch (templateId) {
    case IDD_APS_OTHER_UNIQUE_NAME:
        exchangeText(IDC_APS_UNIQUE_NAME, r.getSocketSettings().m_userId, false);
        updateUniqueNamePageButtons();
        break;
    case IDD_APS_HOW_TO_CONNECT:
        setCheck(IDC_APS_WIZARD_INTERNET, r.getWizardConnectChoice() == 0);
        setCheck(IDC_APS_WIZARD_MODEM, r.getWizardConnectChoice() == 1);
        setCheck(IDC_APS_WIZARD_NOT_SURE, r.getWizardConnectChoice() == 2);
        break;
    case IDD_APS_CONNECT_VIA_MODEM: {
        setWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        const bool modem = r.getConnectType() == Aps_Connect_Settings::ModemCall;
        setCheck(IDC_APS_CALL_NUMBER, modem);
        setCheck(IDC_APS_MODEM_NOT_SURE, !modem);
        if (modem) setControlFocus(IDC_APS_AREA_CODE);
        break;
    }
    case IDD_APS_INTERNET_OR_INTRANET: {
        const int type = r.getConnectType();
        setCheck(IDC_APS_DYNAMIC_ADDRESS, type == Aps_Connect_Settings::DynamicAddress);
        setCheck(IDC_APS_PERMANENT_ADDRESS, type == Aps_Connect_Settings::PermanentAddress);
        setCheck(IDC_APS_INTERNET_NOT_SURE, type != Aps_Connect_Settings::DynamicAddress &&
                                                type != Aps_Connect_Settings::PermanentAddress);
        if (type == Aps_Connect_Settings::PermanentAddress) {
            // Setting the buttons above sends no click, so the Skiffline page's flag is adjusted
            // here as a click on the address buttons would do it.
            includePage(IDD_APS_USE_SKIFFLINE, false);
            setControlFocus(IDC_APS_ADDRESS);
        } else if (type == Aps_Connect_Settings::DynamicAddress) {
            includePage(IDD_APS_USE_SKIFFLINE, true);
        } else {
            // A type such as ModemCall, left from an earlier answer, has no button on this page.
            // The record is set to NotSure so that it agrees with the not-sure button checked
            // above.
            r.setConnectType(Aps_Connect_Settings::NotSure);
        }
        break;
    }
    case IDD_APS_USE_SKIFFLINE:
        // A permanent address has no branch here, since choosing it clears this page's flag and
        // the page is then passed over.
        if (r.getConnectType() == Aps_Connect_Settings::DynamicAddress) {
            setCheck(IDC_APS_USE_SKIFFLINE, r.getSkifflineFlag());
            setCheck(IDC_APS_NO_SKIFFLINE, !r.getSkifflineFlag());
            setControlFocus(IDC_APS_AREA_CODE);
        } else if (r.getConnectType() == Aps_Connect_Settings::NotSure) {
            setCheck(IDC_APS_USE_SKIFFLINE, false);
            setCheck(IDC_APS_NO_SKIFFLINE, true);
        }
        break;
    default:
        break;
    }
    updateControls();
}

void Aps_Connect_Pages::onKillActive(UINT templateId) {
    // The picture is settled when the page is left, because the user may change the choice as
    // often as they like while it is shown. Choice 2 and any other value share the not-sure
    // picture.
    if (templateId == IDD_APS_HOW_TO_CONNECT && inWizard()) {
        switch (record().getWizardConnectChoice()) {
        case 0:
            m_wizardPicture = IDB_APS_WIZARD_INTERNET;
            break;
        case 1:
            m_wizardPicture = IDB_APS_WIZARD_MODEM;
            break;
        default:
            m_wizardPicture = IDB_APS_WIZARD_NOT_SURE;
            break;
        }
    }
    // The advice for users without a name to enter appears on leaving the page. Its result is not
    // used, so it informs and does not hold the user back.
    if (templateId == IDD_APS_OTHER_UNIQUE_NAME && inWizard() && getCheck(IDC_APS_UNIQUE_NAME_NOT_SURE)) {
        const CString text = Aps_LoadPageString(IDS_APS_NOT_SURE_NAME_1) + Aps_LoadPageString(IDS_APS_NOT_SURE_NAME_2) +
                             Aps_LoadPageString(IDS_APS_NOT_SURE_NAME_3) + Aps_LoadPageString(IDS_APS_NOT_SURE_NAME_4);
        Aps_ShowPageMessage(getContained(), text, MB_OK | MB_ICONINFORMATION);
    }
}

// The result is always false, so a check can return this call directly as its refusal. The focus
// is set after the message because the message box takes it away while it is open.
bool Aps_Connect_Pages::refuse(UINT controlId, const CString& message) {
    Aps_ShowPageMessage(getContained(), message, MB_OK | MB_ICONINFORMATION);
    setControlFocus(controlId);
    return false;
}

// Puts the typed name through several tests: an empty one passes, the user's own name needs a
// confirmation and a name held by another entry is refused. A non-empty name that passes is
// remembered in m_previousUniqueName, so a later refusal to use one's own name goes back to the
// last accepted one.
bool Aps_Connect_Pages::checkUniqueName() {
    const CString name = controlText(IDC_APS_UNIQUE_NAME);
    if (inWizard() && name.IsEmpty()) return true;
    if (!name.IsEmpty()) {
        Aps_User_Info own;
        Aps_User_Info_Container users;
        if (Aps_LoadFirst(users, own) && own.getUniqueName().CompareNoCase(name) == 0) {
            if (Aps_ShowPageMessage(getContained(), Aps_LoadPageString(IDS_APS_OWN_UNIQUE_NAME),
                                    MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) {
                m_previousUniqueName = name;
                return true;
            }
            if (HWND control = controlOf(IDC_APS_UNIQUE_NAME)) ::SetWindowTextA(control, m_previousUniqueName);
            setControlFocus(IDC_APS_UNIQUE_NAME);
            return false;
        }
        Aps_Kestravon_Entry_Container entries;
        CString holder;
        Aps_WalkTable(entries, [&](Aps_Kestravon_Entry& entry) {
            // Returning true continues the walk. The entry being edited is passed over by its
            // name, since it may keep the unique name it has; the first other entry with that name
            // ends the search.
            if (entry.getName().CompareNoCase(m_entryName) == 0 || entry.getUniqueName() != name) return true;
            holder = entry.getName();
            return false;
        });
        if (!holder.IsEmpty()) {
            CString message;
            // The loaded text serves as the format, so it has to take exactly one string argument,
            // the name of the entry that holds the unique name.
            message.Format(Aps_LoadPageString(IDS_APS_UNIQUE_NAME_OF_ENTRY), static_cast<const char*>(holder));
            return refuse(IDC_APS_UNIQUE_NAME, message + Aps_LoadPageString(IDS_APS_UNIQUE_NAME_OF_ENTRY_2));
        }
    }
    m_previousUniqueName = name;
    return true;
}

BOOL Aps_Connect_Pages::onMessage(CWnd*, UINT controlId) {
    // A check the page posted as its field lost the focus may arrive while a dialog of the
    // page's own (Advanced...) hosts the settings: that dialog has no such field, and its
    // empty text is not the user's. The page checks the field again on its OK.
    if (!controlOf(controlId)) return TRUE;
    if (controlId == IDC_APS_UNIQUE_NAME) return checkUniqueName();
    // In the wizard and for the defaults of new entries an address may stay incomplete, so nothing
    // beyond the unique name is checked there.
    if (context() == NewEntryWizard || context() == NewEntryDefaults) return TRUE;
    const Aps_Connect_Settings& r = record();
    const int type = r.getConnectType();
    const CString missing = Aps_LoadPageString(IDS_APS_ADDRESS_MISSING);
    // This is the condition by which updateControls enables the number field, so a field that is
    // disabled there is not demanded here.
    const bool phone = type == Aps_Connect_Settings::ModemCall || (type == Aps_Connect_Settings::DynamicAddress && r.getSkifflineFlag());
    switch (controlId) {
    case IDC_APS_ANSWER_MODEMS: {
        CCheckListBox* list = AnswerModemList(getContained());
        // The ticks are read from the list and not from the record, because the record receives
        // the devices just when exchangeAnswerModems saves. Without a modem in use, an empty
        // choice is fine.
        if (!list || !r.usesModem()) return TRUE;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetCheck(i) == BST_CHECKED) return TRUE;
        return refuse(controlId, Aps_LoadPageString(IDS_APS_SELECT_ANSWER_MODEM));
    }
    case IDC_APS_SERVER:
        // A field counts as missing only if the current type needs it: an empty server is refused
        // for a dynamic address and passes for a permanent one. The text comes from the control,
        // as the record may not have it yet.
        if (type == Aps_Connect_Settings::DynamicAddress && controlText(controlId).IsEmpty()) return refuse(controlId, missing);
        return TRUE;
    case IDC_APS_ADDRESS:
        if (type == Aps_Connect_Settings::PermanentAddress && controlText(controlId).IsEmpty()) return refuse(controlId, missing);
        return TRUE;
    case IDC_APS_AREA_CODE:
        if (phone && r.getTapiSettings().m_useDialingRules && controlText(controlId).IsEmpty()) return refuse(controlId, missing);
        return TRUE;
    case IDC_APS_PHONE:
        if (phone && controlText(controlId).IsEmpty()) return refuse(controlId, missing);
        return TRUE;
    default:
        return TRUE;
    }
}

// Works on the record and returns the control of the first value still to be filled in, or 0 when
// nothing is missing, which is what onWindowMessage tests for. The order of the tests is the order
// in which the user is led through the fields.
UINT Aps_Connect_Pages::firstMissingField() {
    Aps_Connect_Settings& r = record();
    if (r.getUniqueName().IsEmpty()) return IDC_APS_UNIQUE_NAME;
    const int type = r.getEffectiveType();
    const bool server = !r.getAddressServer().IsEmpty();
    switch (type) {
    case Aps_Connect_Settings::DynamicAddress:
        return server ? 0 : IDC_APS_SERVER;
    case Aps_Connect_Settings::PermanentAddress:
        return r.getAddress().IsEmpty() ? IDC_APS_ADDRESS : 0;
    case Aps_Connect_Settings::Skiffline:
        // Skiffline needs a server as well as a number, so once the server is there it goes on to
        // the tests for a modem call.
        if (!server) return IDC_APS_SERVER;
        [[fallthrough]];
    case Aps_Connect_Settings::ModemCall:
        if (r.getTapiSettings().m_countryId == 0) return IDC_APS_AREA_CODE;
        return r.getPhoneNumber().IsEmpty() ? IDC_APS_PHONE : 0;
    default:
        // Not sure yet: the dynamic address, which needs the server.
        r.setConnectType(Aps_Connect_Settings::DynamicAddress);
        // This branch changes the type as well as looking for gaps. The buttons do not follow the
        // record by themselves, so they are set to match before updateControls enables the
        // server's controls.
        setCheck(IDC_APS_DYNAMIC_ADDRESS, BST_CHECKED);
        setCheck(IDC_APS_PERMANENT_ADDRESS, BST_UNCHECKED);
        setCheck(IDC_APS_MODEM_CALL, BST_UNCHECKED);
        updateControls();
        return server ? 0 : IDC_APS_SERVER;
    }
}

BOOL Aps_Connect_Pages::onWindowMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
    // The message concerns just the address dialog, which posts it to itself in initDialog; for
    // any other host it is reported as not handled.
    if (message != kFindMissingFieldMessage || !getDialog() || getDialog()->getTemplateId() != IDD_APS_ADDRESS_DIALOG)
        return FALSE;
    if (const UINT field = firstMissingField()) {
        setControlFocus(field);
        Aps_ShowPageMessage(getContained(), Aps_LoadPageString(IDS_APS_ADDRESS_MISSING), MB_OK | MB_ICONINFORMATION);
        // The message box took the focus from the field, so it is set once more and the user can
        // type the missing value at once.
        setControlFocus(field);
    }
    *result = 0;
    return TRUE;
}
