/*
 * Puts one entry's delivery settings on screen, as a single property page or as two wizard pages
 * that share one object, and writes the user's choices back to the record. Because a page holds
 * just part of the controls, the code tests which controls exist before it reads, stores or
 * enables them. Clicks are judged by the controls' present state laid over the record, while data
 * exchange moves that state into the record itself. The small dialogs change the record as soon as
 * they close with OK. Queue figures come from one container member, which is pointed at the
 * record's entry name before it is read.
 */
#include "settings_pages/aps_delivery_pages.h"

#include <afxcmn.h>
#include <afxdlgs.h>

#include "classes/win32/gui/dialogs/gui_cdpp.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "classes/win32/gui/dialogs/gui_contained_base.h"
#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "filters/aps_send_entry_skip_object.h"
#include "queue/aps_send_queue_throughput.h"
#include "settings/aps_user_info.h"

namespace {

using Fields = Aps_Instant_Delivery_Settings::Fields_Data;

// The local user's unique name as a proposed address (empty unless it is an e-mail address).
CString ProposedOwnAddress() {
    Aps_User_Info own;
    Aps_User_Info_Container users;
    // With no stored user there is no name to propose, and the address box is simply left empty.
    if (!Aps_LoadFirst(users, own)) return CString();
    return Aps_ProposedAddress(own.getUniqueName());
}

// One of the three notification dialogs over a copy of the fields. The success and failure
// dialogs edit a pop-up box, a mail box and its address; the other-person dialog the address
// alone. OK is enabled only while the choices can stand (the delivery rules).
class Notification_Dialog : public Gui_Dialog {
public:
    // The kind picks the template, the address field and the flags. The constructor and address()
    // treat whatever is neither Success nor Failure as OtherPerson, while DoDataExchange() treats
    // whatever is neither OtherPerson nor Success as Failure, so a new kind needs a branch in each
    // of them.
    enum Kind { Success, Failure, OtherPerson };

    // The fields are held by reference and written during data exchange, so they must outlive the
    // dialog. EditNotification() passes its local copy, which keeps a cancelled dialog from
    // touching the record.
    Notification_Dialog(Kind kind, Fields& fields, bool proposeOwnAddress, CWnd* parent)
        : Gui_Dialog(kind == Success   ? IDD_APS_SUCCESS_NOTIFICATION
                     : kind == Failure ? IDD_APS_FAILURE_NOTIFICATION
                                       : IDD_APS_OTHER_PERSON_NOTIFICATION,
                     parent),
          m_kind(kind), m_fields(fields), m_proposeOwnAddress(proposeOwnAddress) {}

protected:
    BOOL OnInitDialog() override {
        Gui_Dialog::OnInitDialog();
        SendDlgItemMessage(IDC_APS_NOTIFY_ADDRESS, EM_LIMITTEXT, kAddressLimit, 0);
        // Reads the check box and the address from the controls, so it has to follow the base
        // class's initialisation.
        updateEnabled();
        return TRUE;
    }

    void DoDataExchange(CDataExchange* dx) override {
        Gui_Dialog::DoDataExchange(dx);
        DDX_Text(dx, IDC_APS_NOTIFY_ADDRESS, address());
        // The other-person dialog exchanges nothing but its address, so the flags below are left
        // alone for it.
        if (m_kind == OtherPerson) return;
        exchangeFlag(dx, IDC_APS_NOTIFY_POPUP, m_kind == Success ? m_fields.successPopUp : m_fields.failurePopUp);
        exchangeFlag(dx, IDC_APS_NOTIFY_MAIL, m_kind == Success ? m_fields.successMail : m_fields.failureMail);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == IDC_APS_NOTIFY_MAIL && code == BN_CLICKED) {
            // A proposal goes in only where the box is blank, so a typed address is never
            // replaced. It is set before updateEnabled() so that OK is judged with the new text.
            if (mailChecked() && addressText().IsEmpty() && m_proposeOwnAddress)
                SetDlgItemText(IDC_APS_NOTIFY_ADDRESS, ProposedOwnAddress());
            updateEnabled();
        } else if (id == IDC_APS_NOTIFY_ADDRESS && code == EN_CHANGE) {
            updateEnabled();
        }
        // The command goes on to the base class even when it was handled above, so OK, Cancel and
        // the base's own handling still work.
        return Gui_Dialog::OnCommand(wParam, lParam);
    }

private:
    static constexpr int kAddressLimit = 256;

    // Returns a reference, not a copy, because DDX_Text stores the typed text through it.
    CString& address() {
        return m_kind == Success   ? m_fields.successAddress
               : m_kind == Failure ? m_fields.failureAddress
                                   : m_fields.otherPersonAddress;
    }
    // DDX_Check works on an int while the fields are bytes, so the value passes through a local.
    // It is also brought to 0 or 1: a stored 5 becomes 1, shows as checked and is written back as
    // 1.
    static void exchangeFlag(CDataExchange* dx, int id, unsigned char& flag) {
        int value = flag ? 1 : 0;
        DDX_Check(dx, id, value);
        flag = value ? 1 : 0;
    }
    bool mailChecked() { return IsDlgButtonChecked(IDC_APS_NOTIFY_MAIL) == BST_CHECKED; }
    // Trimmed so that an address of blanks alone counts as empty, both for the proposal and for
    // enabling OK.
    CString addressText() {
        CString text;
        GetDlgItemText(IDC_APS_NOTIFY_ADDRESS, text);
        text.TrimLeft();
        text.TrimRight();
        return text;
    }
    // Brings the address box and OK in line with the present controls. It runs at the start and
    // after each change of the mail box or the address, so OK can't be clicked on a choice the
    // rules refuse. The other-person dialog is judged by its text alone.
    void updateEnabled() {
        const CString text = addressText();
        bool canClose = false;
        if (m_kind == OtherPerson) {
            canClose = Aps_OtherPersonDialogCanClose(text);
        } else {
            const bool mail = mailChecked();
            if (CWnd* field = GetDlgItem(IDC_APS_NOTIFY_ADDRESS)) field->EnableWindow(Aps_MailAddressEnabled(mail));
            canClose = Aps_MailDialogCanClose(mail, text);
        }
        if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(canClose);
    }

    Kind m_kind;
    Fields& m_fields;
    bool m_proposeOwnAddress;
};

// Runs a dialog over a copy of the fields; the copy is taken over on OK only.
bool EditNotification(Notification_Dialog::Kind kind, Fields& fields, bool proposeOwnAddress, CWnd* parent) {
    Fields copy = fields;
    Notification_Dialog dialog(kind, copy, proposeOwnAddress, parent);
    // A dialog that could not be opened also returns something other than IDOK and so leaves the
    // fields unchanged, just as Cancel does.
    if (dialog.DoModal() != IDOK) return false;
    // DDX_Text keeps the text as typed, whereas OK was judged on trimmed text. Trimming here makes
    // the stored address the one that was judged: "  abc " is kept as "abc".
    copy.successAddress.TrimLeft();
    copy.successAddress.TrimRight();
    copy.failureAddress.TrimLeft();
    copy.failureAddress.TrimRight();
    copy.otherPersonAddress.TrimLeft();
    copy.otherPersonAddress.TrimRight();
    fields = copy;
    return true;
}

// "Set Delivery Deadline" over a copy of the additional time: the present time, the estimate,
// the additional time (stepped by the spin control, never below the least allowed) and the
// deadline they give, recomputed after each accepted step.
class Deadline_Dialog : public Gui_Dialog {
public:
    // The additional time is changed through the reference at each step, before OK is clicked, so
    // the caller must pass a copy it can throw away. editDeadline() does so.
    Deadline_Dialog(COleDateTimeSpan& additional, const COleDateTimeSpan& estimate, CWnd* parent)
        : Gui_Dialog(IDD_APS_DELIVERY_DEADLINE, parent), m_additional(additional), m_estimate(estimate) {}

protected:
    BOOL OnInitDialog() override {
        Gui_Dialog::OnInitDialog();
        // Position 50 in a range of 0 to 100 leaves room to step both ways. As OnNotify() refuses
        // each change of position, the control never runs into an end of its range.
        SendDlgItemMessage(IDC_APS_DEADLINE_SPIN, UDM_SETRANGE32, 0, 100);
        SendDlgItemMessage(IDC_APS_DEADLINE_SPIN, UDM_SETPOS32, 0, 50);
        showTimes();
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->idFrom == IDC_APS_DEADLINE_SPIN && header->code == UDN_DELTAPOS) {
            // The structure may be read as NMUPDOWN only once the code is known to be
            // UDN_DELTAPOS; other notifications carry other data behind the same header.
            const auto* change = reinterpret_cast<NMUPDOWN*>(lParam);
            // iDelta is the change of position the control proposes, and its sign tells the
            // direction of the step.
            Aps_StepAdditionalTime(m_additional, change->iDelta);
            showTimes();
            // The control keeps its middle position: the steps are counted here.
            *pResult = 1;
            // TRUE makes MFC hand *pResult back to the control, and a nonzero result for
            // UDN_DELTAPOS refuses the change of position.
            return TRUE;
        }
        return Gui_Dialog::OnNotify(wParam, lParam, pResult);
    }

private:
    // The clock is read once per call, so the present time and the deadline shown belong together.
    // Both move on only when a step calls this again, not by themselves.
    void showTimes() {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        SetDlgItemText(IDC_APS_DEADLINE_NOW, Aps_TimeAndDateText(now));
        SetDlgItemText(IDC_APS_DEADLINE_ESTIMATE, Aps_SpanText(m_estimate));
        SetDlgItemText(IDC_APS_DEADLINE_ADDITIONAL, Aps_SpanText(m_additional));
        SetDlgItemText(IDC_APS_DEADLINE_WHEN, Aps_TimeAndDateText(Aps_DeliveryDeadline(now, m_estimate, m_additional)));
    }

    COleDateTimeSpan& m_additional;
    // A copy, so the estimate stays as it was when the dialog opened, while m_additional refers to
    // the caller's span.
    COleDateTimeSpan m_estimate;
};

// Ties a check box to its field in the record. Exactly one of the two member pointers is set, and
// isInt tells which; a row where they disagree would make the code go through a null member
// pointer.
struct Flag_Control {
    UINT control;
    bool isInt;  // an int field, else a byte
    int Fields::*intField;
    unsigned char Fields::*byteField;
};

// Read by both doDataExchange() and shownFields(), so a new check box is stored and previewed once
// it has a row here. Its enabling and its click handling are separate, in updateEnabled() and
// onCmdMsg().
const Flag_Control kFlagControls[] = {
    {IDC_APS_KEEP_ON_TOP, true, &Fields::keepOnTop, nullptr},
    {IDC_APS_SKIP_WIZARD, true, &Fields::skipWizard, nullptr},
    {IDC_APS_SHOW_PROGRESS, false, nullptr, &Fields::showProgress},
    {IDC_APS_PROMPT_COVER_NOTE, true, &Fields::promptForCoverNote, nullptr},
    {IDC_APS_NOTIFY_SUCCESS, false, nullptr, &Fields::notifyOnSuccess},
    {IDC_APS_NOTIFY_FAILURE, false, nullptr, &Fields::notifyOnFailure},
    {IDC_APS_NOTIFY_OTHER, false, nullptr, &Fields::notifyOtherPerson},
};

}  // namespace

Aps_Delivery_Pages::Aps_Delivery_Pages(Aps_Instant_Delivery_Settings& record, Aps_Delivery_Context context)
    : Aps_Record_Pages(record), m_context(context) {}

// Both wizard pages are given this same object, so the methods below serve two templates and tell
// them apart by template id or by the controls present.
void Aps_Delivery_Pages::addPages(CPropertySheet* sheet) {
    if (m_context == Aps_Delivery_Context::Wizard) {
        sheet->AddPage(new Gui_Wizard_Page(this, IDD_APS_DELIVERY_WIZARD_FILES, 0));
        sheet->AddPage(new Gui_Wizard_Page(this, IDD_APS_DELIVERY_WIZARD_CHOICES, 0));
        return;
    }
    sheet->AddPage(new Gui_Contained_Property_Page(this, IDD_APS_DELIVERY, 0));
}

BOOL Aps_Delivery_Pages::initDialog(CWnd* host) {
    Aps_Record_Pages::initDialog(host);
    showFailureLabel();
    if (controlOf(IDC_APS_DELIVERY_FILES)) {
        // The files page: the entry's picture and name over the list of its waiting files.
        m_queue.SetQualifier(record().getName());
        if (auto* base = dynamic_cast<Gui_Contained_Base*>(host)) {
            if (auto* list = base->createControlInPlaceOf<Gui_Container_List_Control>(host, IDC_APS_DELIVERY_FILES)) {
                // The type bits are cleared as a group before LVS_LIST is set, since the list view
                // types are values of one field and not independent flags.
                list->ModifyStyle(LVS_TYPEMASK, LVS_LIST);
                list->bindContainer(&m_queue);
                list->Reload();
            }
        }
        ::SetWindowTextA(controlOf(IDC_APS_DELIVERY_ENTRY_NAME), record().getName());
        // The source is tested first because calling an empty std::function throws. With no
        // source, or no icon from it, the picture control is left as it is.
        if (HICON icon = m_iconSource ? m_iconSource() : nullptr) {
            // A picture control shows the icon but never destroys it: it stays ours.
            m_icon.Reset(icon);
            ::SendMessageA(controlOf(IDC_APS_DELIVERY_ENTRY_ICON), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        }
    }
    updateEnabled();
    return TRUE;
}

// The property page passes an empty deadline to the label rule. Elsewhere the deadline is worked
// out from the present time, so the text grows old until the next call; showQueue() and
// editDeadline() renew it.
void Aps_Delivery_Pages::showFailureLabel() {
    HWND label = controlOf(IDC_APS_NOTIFY_FAILURE);
    if (!label) return;
    CString deadline;
    if (m_context != Aps_Delivery_Context::PropertyPage) {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        deadline = Aps_TimeAndDateText(Aps_DeliveryDeadline(now, estimate(), record().fields().additionalTime));
    }
    ::SetWindowTextA(label, Aps_FailureLabel(m_context, deadline));
}

int Aps_Delivery_Pages::deliverableCount() {
    // Set in every query, not just in initDialog(), which does it for the files page alone. The
    // counts therefore hold on the choices page too.
    m_queue.SetQualifier(record().getName());
    Aps_Send_Entry_Skip_Object<Aps_Send_Entry> deliverable(Aps_Send_Entry::Waiting | Aps_Send_Entry::BeingSent);
    Frm_Skip_Iterator<Aps_Send_Entry> records(&m_queue, &deliverable);
    int count = 0;
    for (records.First(); !records.IsDone(); records.Next()) ++count;
    return count;
}

// The total comes from another iterator than the one deliverableCount() walks, without its skip
// object, so the two figures need not cover the same records.
Utl_File_Size Aps_Delivery_Pages::queuedSize() {
    m_queue.SetQualifier(record().getName());
    Aps_Send_Entry_Iterator waiting(&m_queue);
    return waiting.GetTotalSize();
}

// The result starts as invalid and is replaced only when the throughput can give an estimate. The
// measured span is kept apart until then, so a failed estimate can't leave a half-written value in
// the result.
Gfc_Time_Span Aps_Delivery_Pages::estimate() {
    Gfc_Time_Span span;
    span.SetStatus(COleDateTimeSpan::invalid);
    // The send queue is told which entry is meant before its throughput is asked about that
    // entry's size.
    Aps_SendQueue_SetEntry(record().getName());
    const Utl_File_Size size = queuedSize();
    Gfc_Time_Span measured;
    if (Aps_SendQueue_Throughput().EstimateTimeRemaining(size, measured)) span = measured;
    return span;
}

void Aps_Delivery_Pages::showQueue() {
    if (controlOf(IDC_APS_DELIVERY_FILES)) {
        // FromHandlePermanent finds only windows with a lasting CWnd object, such as the list made
        // in initDialog(). If the placeholder was never replaced, the cast gives null and there is
        // nothing to reload.
        if (auto* list = dynamic_cast<Gui_Container_List_Control*>(
                CWnd::FromHandlePermanent(controlOf(IDC_APS_DELIVERY_FILES))))
            list->Reload();
        Utl_File_Size size = queuedSize();
        size.SetMode(Utl_File_Size::modeKilobytes);
        ::SetWindowTextA(controlOf(IDC_APS_DELIVERY_TOTAL_SIZE), size.GetText());
        ::SetWindowTextA(controlOf(IDC_APS_DELIVERY_ESTIMATE), Aps_SpanText(estimate()));
    }
    // Called on either page: it returns at once where the failure box does not exist.
    showFailureLabel();
}

// The size and move flags make the zeros in the call meaningless, so only the stacking order
// changes, and SWP_NOACTIVATE keeps the window from taking the focus.
void Aps_Delivery_Pages::keepWizardOnTop(bool onTop) {
    Gui_Wizard* wizard = m_context == Aps_Delivery_Context::Wizard ? getWizard() : nullptr;
    if (!wizard) return;
    ::SetWindowPos(wizard->GetSafeHwnd(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Aps_Delivery_Pages::onSetActive(UINT templateId, BOOL first) {
    Aps_Record_Pages::onSetActive(templateId, first);
    if (m_context != Aps_Delivery_Context::Wizard) return;
    // Whichever page the wizard opens on, it stands above other programs' windows as the
    // entry asks (the choice is on the files page).
    keepWizardOnTop(shownFields().keepOnTop != 0);
    showQueue();
    // Counted afresh on each activation, so the buttons follow the queue as it is now. With two
    // files the first page gets Next and the second Back and Finish; with none the first page gets
    // no button and the second Back with a disabled Finish.
    const bool files = deliverableCount() > 0;
    if (templateId == IDD_APS_DELIVERY_WIZARD_FILES)
        setWizardButtons(files ? PSWIZB_NEXT : 0);
    else if (templateId == IDD_APS_DELIVERY_WIZARD_CHOICES)
        setWizardButtons(PSWIZB_BACK | (files ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

BOOL Aps_Delivery_Pages::onWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return Aps_Record_Pages::onWindowMessage(message, wParam, lParam, result);
}

void Aps_Delivery_Pages::doDataExchange(CWnd* host, CDataExchange* dx) {
    Aps_Record_Pages::doDataExchange(host, dx);
    Fields& f = record().fields();
    const HWND window = dx->m_pDlgWnd->GetSafeHwnd();
    for (const Flag_Control& flag : kFlagControls) {
        // The controls are spread over two wizard pages, and DDX_Check fails on a control that
        // isn't there, so rows for the other page are passed over and their fields stay as they
        // are.
        if (!::GetDlgItem(window, static_cast<int>(flag.control))) continue;
        // Any nonzero field counts as checked. A stored 7 is shown as 1, and the assignment below
        // writes that 1 back even when the page is only being filled.
        int value = flag.isInt ? (f.*flag.intField != 0) : (f.*flag.byteField != 0);
        DDX_Check(dx, flag.control, value);
        if (flag.isInt)
            f.*flag.intField = value;
        else
            f.*flag.byteField = static_cast<unsigned char>(value);
    }
    if (::GetDlgItem(window, IDC_APS_DELIVER_NOW)) {
        // The radio index is stored as the mode itself, so the values of the two modes have to
        // match the order of the buttons: 0 for the first, 1 for the second.
        int mode = f.deliveryMode == Aps_Instant_Delivery_Settings::QueueForPickup ? 1 : 0;
        DDX_Radio(dx, IDC_APS_DELIVER_NOW, mode);
        // DDX_Radio gives -1 when no button is chosen; the stored mode is then kept.
        if (mode >= 0) f.deliveryMode = mode;
    }
    // Filling the controls sends no clicks, so the enabling is renewed here. Saving changes no
    // control and doesn't need it.
    if (!dx->m_bSaveAndValidate) updateEnabled();
}

// Starts from the record and overlays the controls that exist. On the choices page, for example,
// the keep-on-top value comes from the record, because its box is on the other page.
Aps_Instant_Delivery_Settings::Fields_Data Aps_Delivery_Pages::shownFields() {
    Fields shown = record().fields();
    for (const Flag_Control& flag : kFlagControls) {
        if (!controlOf(flag.control)) continue;
        const bool checked = getCheck(flag.control);
        if (flag.isInt)
            shown.*flag.intField = checked ? 1 : 0;
        else
            shown.*flag.byteField = checked ? 1 : 0;
    }
    // Only the second button is asked: if neither is chosen this reads as DeliverNow, whereas
    // doDataExchange() keeps the stored mode.
    if (controlOf(IDC_APS_QUEUE_FOR_PICKUP))
        shown.deliveryMode = getCheck(IDC_APS_QUEUE_FOR_PICKUP) ? Aps_Instant_Delivery_Settings::QueueForPickup
                                                                : Aps_Instant_Delivery_Settings::DeliverNow;
    return shown;
}

void Aps_Delivery_Pages::updateEnabled() {
    // A page with neither of these controls has nothing for the enabling rules to act on.
    if (!controlOf(IDC_APS_SKIP_WIZARD) && !controlOf(IDC_APS_DELIVER_NOW)) return;
    // The rules get the shown state, not the record, because a click must take effect before the
    // page is stored.
    const Fields shown = shownFields();
    const Aps_Delivery_Enabled enabled = Aps_DeliveryEnabled(shown, m_context, shown.skipWizard != 0);
    enableControl(IDC_APS_SHOW_PROGRESS, enabled.showProgress);
    enableControl(IDC_APS_NOTIFY_OTHER, enabled.notifyOther);
    enableControl(IDC_APS_OTHER_NOTIFICATION, enabled.otherNotification);
    enableControl(IDC_APS_SUCCESS_NOTIFICATION, enabled.successNotification);
    enableControl(IDC_APS_FAILURE_NOTIFICATION, enabled.failureNotification);
    enableControl(IDC_APS_SET_DEADLINE, enabled.setDeadline);
    enableControl(IDC_APS_DELIVER_NOW, enabled.deliverNow);
    enableControl(IDC_APS_QUEUE_FOR_PICKUP, enabled.queueForPickup);
}

// Checking "notify the other person" without an address asks for one at once; without an
// address given the box cannot stay checked.
void Aps_Delivery_Pages::onNotifyOtherChecked() {
    Fields& f = record().fields();
    // Unchecking the box, or checking it with an address already stored, asks for nothing.
    if (!getCheck(IDC_APS_NOTIFY_OTHER) || !f.otherPersonAddress.IsEmpty()) return;
    // Outside the entry's own page the other person's unique name is the likely address.
    if (m_context != Aps_Delivery_Context::PropertyPage) f.otherPersonAddress = Aps_ProposedAddress(m_otherUniqueName);
    // The dialog copies its address from the record, which is why the proposal was put there
    // first. After Cancel it has to be emptied again, or the next click would find an address and
    // check the box without asking.
    if (!editOtherPersonNotification(getContained())) {
        setCheck(IDC_APS_NOTIFY_OTHER, BST_UNCHECKED);
        f.otherPersonAddress.Empty();
    }
}

BOOL Aps_Delivery_Pages::onCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A handler info pointer means MFC is only asking whether a handler exists, so nothing may be
    // carried out. FALSE lets the command travel on to other targets.
    if (pHandlerInfo || !getContained() || nCode != BN_CLICKED) return FALSE;
    switch (nID) {
    case IDC_APS_NOTIFY_OTHER:
        onNotifyOtherChecked();
        // Follows onNotifyOtherChecked(), which may have unchecked the box again.
        updateEnabled();
        return TRUE;
    case IDC_APS_KEEP_ON_TOP:
        // Acts on the window alone; the field in the record changes when the page's data is
        // exchanged.
        keepWizardOnTop(getCheck(IDC_APS_KEEP_ON_TOP));
        return TRUE;
    case IDC_APS_SKIP_WIZARD:
    case IDC_APS_DELIVER_NOW:
    case IDC_APS_QUEUE_FOR_PICKUP:
    case IDC_APS_NOTIFY_SUCCESS:
    case IDC_APS_NOTIFY_FAILURE:
        updateEnabled();
        return TRUE;
    case IDC_APS_SUCCESS_NOTIFICATION:
        editSuccessNotification(getContained());
        return TRUE;
    case IDC_APS_FAILURE_NOTIFICATION:
        editFailureNotification(getContained());
        return TRUE;
    case IDC_APS_OTHER_NOTIFICATION:
        editOtherPersonNotification(getContained());
        return TRUE;
    case IDC_APS_SET_DEADLINE:
        editDeadline(getContained());
        return TRUE;
    default:
        return FALSE;
    }
}

// The user's own address is offered only on the property page; in the other contexts the address
// box stays empty until something is typed.
bool Aps_Delivery_Pages::editSuccessNotification(CWnd* parent) {
    return EditNotification(Notification_Dialog::Success, record().fields(),
                            m_context == Aps_Delivery_Context::PropertyPage, parent);
}

bool Aps_Delivery_Pages::editFailureNotification(CWnd* parent) {
    return EditNotification(Notification_Dialog::Failure, record().fields(),
                            m_context == Aps_Delivery_Context::PropertyPage, parent);
}

bool Aps_Delivery_Pages::editOtherPersonNotification(CWnd* parent) {
    // The user's own address is never offered here, since the notice goes to someone else.
    // onNotifyOtherChecked() puts its own proposal into the record beforehand.
    return EditNotification(Notification_Dialog::OtherPerson, record().fields(), false, parent);
}

bool Aps_Delivery_Pages::editDeadline(CWnd* parent) {
    // The dialog steps this local span, so Cancel leaves the record's time as it was.
    COleDateTimeSpan additional = record().fields().additionalTime;
    Deadline_Dialog dialog(additional, estimate(), parent);
    if (dialog.DoModal() != IDOK) return false;
    record().fields().additionalTime = additional;
    // Comes after the new time is stored, because the label is worked out from the record.
    showFailureLabel();
    return true;
}
