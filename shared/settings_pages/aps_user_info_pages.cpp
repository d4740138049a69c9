/*
 * Puts the user's own information on two property pages that share one record and one helper
 * object. The two start-up choices take a longer path than the other fields: they are loaded from
 * the shortcut when the dialog opens, kept in the record during data exchange, and saved to the
 * shortcut on OK. Because the same methods serve both pages, steps for one page's controls first
 * check that the control or the template is the right one. The unique name is checked separately,
 * against the entries' names, when its control is reported.
 */
#include "settings_pages/aps_user_info_pages.h"

#include <afxdlgs.h>

#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings_pages/aps_page_messages.h"
#include "settings_pages/aps_table_walk.h"
#include "settings_pages/aps_text_limits.h"

namespace {

// Also sizes the buffer in onMessage, so the text a field accepts and the text that is checked
// stay the same length.
constexpr int kLongTextLimit = 256;

}  // namespace

Aps_User_Info_Pages::Aps_User_Info_Pages(Aps_User_Info& record) : Aps_Record_Pages(record) {}

Aps_User_Info_Pages::~Aps_User_Info_Pages() = default;

// Without a shortcut from the caller, one is created on first use and kept for the life of this
// object. Later calls return the same one, so loading and saving work on the same shortcut.
Aps_Startup_Shortcut& Aps_User_Info_Pages::shortcut() {
    if (!m_shortcut) {
        m_ownShortcut.reset(new Aps_Startup_Shortcut);
        m_shortcut = m_ownShortcut.get();
    }
    return *m_shortcut;
}

void Aps_User_Info_Pages::addPages(CPropertySheet* sheet) {
    sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_GENERAL, 0));
    sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_MY_NAME_AND_ADDRESS, 0));
}

BOOL Aps_User_Info_Pages::initDialog(CWnd* host) {
    Aps_Record_Pages::initDialog(host);
    limitText(IDC_APS_MY_UNIQUE_NAME, kLongTextLimit);
    limitText(IDC_APS_MY_IP_ADDRESS, Aps_Address_Text_Limit);
    limitText(IDC_APS_MY_AREA_CODE, kLongTextLimit);
    limitText(IDC_APS_MY_PHONE, kLongTextLimit);
    if (HWND help = controlOf(IDC_APS_MY_NAME_HELP))
        ::SetWindowTextA(help, "When you place or answer calls, this name uniquely identifies you to the other PC. "
                               "If you change this name, everyone you exchange files with will need to change it in "
                               "their software as well.  Use your Internet e-mail address, if you have one.  Otherwise, "
                               "make up a name.");
    if (HWND version = controlOf(IDC_APS_VERSION_TEXT)) ::SetWindowTextA(version, Aps_LoadPageString(IDS_APS_VERSION_TEXT));
    if (controlOf(IDC_APS_START_WAITING)) {
        // The shortcut must be read into the record first, since the getters below only return
        // what the record holds.
        record().loadStartupChoices(shortcut());
        bool wait = record().getWaitForCallsAtStartup();
        bool show = record().getShowInTaskbar();
        exchangeCheck(IDC_APS_START_WAITING, wait, false);
        exchangeCheck(IDC_APS_SHOW_IN_TASKBAR, show, false);
    }
    return TRUE;
}

void Aps_User_Info_Pages::doDataExchange(CWnd* host, CDataExchange* dx) {
    Aps_Record_Pages::doDataExchange(host, dx);
    Aps_User_Info::Fields_Data& fields = record().fields();
    DDX_Text(dx, IDC_APS_MY_UNIQUE_NAME, fields.uniqueName);
    DDX_Text(dx, IDC_APS_MY_IP_ADDRESS, fields.ipAddress);
    DDX_Text(dx, IDC_APS_MY_AREA_CODE, fields.areaCode);
    DDX_Text(dx, IDC_APS_MY_PHONE, fields.phone);
    if (::GetDlgItem(dx->m_pDlgWnd->GetSafeHwnd(), IDC_APS_START_WAITING)) {
        // The choices pass through local variables because the record offers them only by getters
        // and setters. When the exchange fills the page, the setters just store the same values
        // again.
        bool wait = record().getWaitForCallsAtStartup();
        bool show = record().getShowInTaskbar();
        DDX_Check(dx, IDC_APS_START_WAITING, wait);
        DDX_Check(dx, IDC_APS_SHOW_IN_TASKBAR, show);
        record().setWaitForCallsAtStartup(wait);
        record().setShowInTaskbar(show);
    }
}

BOOL Aps_User_Info_Pages::onMessage(CWnd*, UINT controlId) {
    HWND control = controlOf(IDC_APS_MY_UNIQUE_NAME);
    if (controlId != IDC_APS_MY_UNIQUE_NAME || !control) return TRUE;
    // One place more than the limit, for the terminating zero: 256 characters fit whole.
    char text[kLongTextLimit + 1] = "";
    ::GetWindowTextA(control, text, sizeof text);
    const CString name = text;
    if (name.IsEmpty()) {
        Aps_ShowPageMessage(getContained(), Aps_UniqueNameRequiredText(), MB_OK | MB_ICONINFORMATION);
        setControlFocus(IDC_APS_MY_UNIQUE_NAME);
        return FALSE;
    }
    Aps_Kestravon_Entry_Container entries;
    CString holder;
    Aps_WalkTable(entries, [&](Aps_Kestravon_Entry& entry) {
        // Case is ignored, so "Ann" clashes with an entry using "ANN". Returning false ends the
        // walk at the first match, the entry the message then names.
        if (entry.getUniqueName().CompareNoCase(name) != 0) return true;
        holder = entry.getName();
        return false;
    });
    if (!holder.IsEmpty()) {
        // Format takes variable arguments, so the name is passed as a plain character pointer;
        // holder must stay unchanged until the message is built.
        const char* entryName = holder;
        CString message;
        message.Format("The unique name entered here should identify you.  The unique name you entered is already being "
                       "used by the Kestravon+ entry named %s.  Please enter another name or change the unique name "
                       "used by %s.",
                       entryName, entryName);
        Aps_ShowPageMessage(getContained(), message, MB_OK | MB_ICONINFORMATION);
        setControlFocus(IDC_APS_MY_UNIQUE_NAME);
        return FALSE;
    }
    return TRUE;
}

void Aps_User_Info_Pages::onOK() {
    Aps_Record_Pages::onOK();
    // Only the General page writes the shortcut; OK on the other page leaves it alone.
    if (getDialogTemplateId() == IDD_APS_GENERAL) record().saveStartupChoices(shortcut());
}
