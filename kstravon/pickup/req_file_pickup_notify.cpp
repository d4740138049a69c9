/*
 * Mails the other person of an entry that files are waiting, and tries again later if the user
 * wants that after a failure. Prepare looks up the address and Run counts the queue, builds the
 * text and passes both to the sender. How the sending ends decides whether the request leaves its
 * task or becomes pending again. Write puts out the entry's name but not the address, so a request
 * that was read needs Prepare before Run.
 */
#include "pickup/req_file_pickup_notify.h"

#include <utility>

#include "classes/base/exc_application.h"
#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/osc_hook.h"
#include "classes/base/stm_manip.h"
#include "classes/transport/link/request_ids.h"
#include "classes/win32/services/osc_mapi.h"
#include "queue/aps_send_entry_container.h"
#include "settings/aps_instant_delivery_settings.h"
#include "settings/aps_user_info.h"

namespace {

constexpr UINT kNoMailText = 33606;
constexpr UINT kTryLaterText = 33607;
constexpr UINT kSubjectText = 33608;
constexpr UINT kMessageText = 33609;
constexpr UINT kBadAddressText = 33610;

// When no sender is set here, Run uses SendThroughMapi.
Osc_Hook<Req_File_Pickup_Notify::Mail_Sender> g_sender;

// The built-in text stands in when the string resource cannot be loaded.
CString Loaded(UINT id, const char* builtIn) {
    CString text;
    return text.LoadString(id) ? text : CString(builtIn);
}

// The text with the entry's name in place of each %1.
CString WithName(UINT id, const char* builtIn, const CString& name) {
    CString rest = Loaded(id, builtIn);
    CString text;
    // Each round moves past the marker, so a %1 inside the name itself is not replaced again. With
    // the name Ann, "mail to %1." is found at 8, gives "mail to Ann" and leaves "." for the end.
    for (int at = rest.Find("%1"); at >= 0; at = rest.Find("%1")) {
        text += rest.Left(at) + name;
        rest = rest.Mid(at + 2);
    }
    return text + rest;
}

const char kBadAddressBuiltIn[] =
    "The EMail address for %1 is not valid or could not be resolved by your internet mail provider.\n\nPlease "
    "check the EMail address and internet mail settings and try again.";
const char kNoMailBuiltIn[] =
    "Kestravon is unable to send e-mail to %1.\n\nInternet Mail is either not installed or incorrectly setup.\n\n"
    "Please check your settings for internet mail and try again.  ";

const char kTryLaterBuiltIn[] =
    "An error occurred attempting to send e-mail mail to %1.\n\nWould you like Kestravon to try sending electronic "
    "mail to %1 later?";

// Exceptions are not caught here; Run tells the failures of the mail call from those of the system
// call.
void SendThroughMapi(const CString& to, const CString& subject, const CString& text) {
    Osc_Mapi mail;
    mail.Initialize();
    mail.SetRecipient(to);
    mail.SetSubject(subject);
    mail.SetNoteText(text);
    mail.Send(nullptr);
}

}  // namespace

Req_File_Pickup_Notify::Mail_Sender Req_File_Pickup_Notify::SetMailSender(Mail_Sender sender) {
    return g_sender.Set(std::move(sender));
}

Req_File_Pickup_Notify::Req_File_Pickup_Notify() : Req_Delayed_Task(kIntervalSeconds, false, false, true, true) {}

Req_File_Pickup_Notify::Req_File_Pickup_Notify(const CString& entryName)
    : Req_Delayed_Task(kIntervalSeconds, false, false, true, true), m_entryName(entryName) {}

Request_Base* Req_File_Pickup_Notify::Clone(bool copy) const {
    return copy ? new Req_File_Pickup_Notify(*this) : new Req_File_Pickup_Notify;
}

Request_Base::factoryId Req_File_Pickup_Notify::GetFactoryId() const { return Request_Id::FilePickupNotify; }

std::ostream& Req_File_Pickup_Notify::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << m_entryName << Stm_OutSeparator;
    return Req_Delayed_Task::Write(os);
}

std::istream& Req_File_Pickup_Notify::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    CString name;
    // The name's length is limited to kMaxNameLength. It goes into a copy with the rest of the
    // task's text, and this object changes only when everything was read.
    Gfc_ReadString(is, name, kMaxNameLength) >> Stm_InSeparator;
    if (!is) return is;
    Req_File_Pickup_Notify read(*this);
    read.Req_Delayed_Task::Read(is);
    if (!is) return is;
    read.m_entryName = name;
    *this = read;
    return is;
}

bool Req_File_Pickup_Notify::Prepare() {
    Aps_Instant_Delivery_Container table;
    table.SetQualifier(m_entryName);
    CString address;
    if (table.GetCount() > 0)
        if (Aps_Instant_Delivery_Settings* settings = table.GetFirst()) address = settings->fields().otherPersonAddress;
    // No settings record and an empty address end the same way, in an exception whose text names
    // the entry. m_address is set only after this check.
    if (address.IsEmpty()) EXC_THROW(new Exc_Application(WithName(kBadAddressText, kBadAddressBuiltIn, m_entryName)));
    m_address = address;
    return true;
}

CString Req_File_Pickup_Notify::MessageText(int fileCount, const CString& sizeText, const COleDateTime& now,
                                            const CString& userName) {
    // Turns the 24-hour clock into a 12-hour one: 13 becomes 1, while 0 and 12 both give 0 and are
    // shown as 12. Seven minutes past midnight on 5 March 2004 reads "3/5/04 12:07 AM".
    int hour = now.GetHour() % 12;
    if (hour == 0) hour = 12;
    CString time;
    time.Format("%d/%d/%02d %d:%02d %s", now.GetMonth(), now.GetDay(), now.GetYear() % 100, hour, now.GetMinute(),
                now.GetHour() < 12 ? "AM" : "PM");
    CString text;
    // A loaded text must take the same arguments in the same order: an int, then three strings for
    // size, time and user name. The casts are there because Format takes variable arguments and
    // cannot convert them itself.
    text.Format(Loaded(kMessageText, "I have %d file(s) for you to pick up with a total size of %s. It is now %s, and "
                                     "I am waiting for you to call.\n\nRegards,\n\n%s "),
                fileCount, static_cast<const char*>(sizeText), static_cast<const char*>(time),
                static_cast<const char*>(userName));
    return text;
}

bool Req_File_Pickup_Notify::Run() {
    SetPending(false);
    Deploy_Task_Interface* task = GetTask();
    Aps_Send_Entry_Container queue;
    // The qualifier is set before the iterator is made, so the totals cover this entry's queue
    // alone.
    queue.SetQualifier(m_entryName);
    Aps_Send_Entry_Iterator waiting(&queue);
    Utl_File_Size size = waiting.GetTotalSize();
    const int count = waiting.GetTotalCount();
    Aps_User_Info user;
    Aps_User_Info_Container users;
    // Without a stored user the message is signed with the name of a default Aps_User_Info.
    if (users.GetCount() > 0) user = *users.GetFirst();
    const CString text = MessageText(count, size.GetText(), COleDateTime::GetCurrentTime(), user.getName());
    Mail_Sender send = g_sender.Get();
    if (!send) send = SendThroughMapi;
    try {
        send(m_address, Loaded(kSubjectText, "Kestravon Files ready for pickup"), text);
    } catch (Exc_Bad_Mapi_Call* e) {
        // The code is read first, because the exception is handed to Exc_EndException next and is
        // not used after that.
        const long code = e->GetPrimaryError();
        Exc_EndException(e, __FILE__, __LINE__);
        // A bad address is only reported, as another try would use the same one. For other errors
        // Yes keeps the request, while No and Cancel both go on to remove it.
        if (code == MAPI_E_INVALID_RECIPS || code == MAPI_E_UNKNOWN_RECIPIENT) {
            AfxMessageBox(WithName(kBadAddressText, kBadAddressBuiltIn, m_entryName), MB_OK | MB_ICONEXCLAMATION);
        } else if (AfxMessageBox(WithName(kTryLaterText, kTryLaterBuiltIn, m_entryName), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES) {
            // Tried again once the interval has passed.
            SetPending(true);
            return true;
        }
        task->RemoveRequest(GetId());
        return true;
    } catch (Exc_Bad_System_Call* e) {
        Exc_EndException(e, __FILE__, __LINE__);
        // The system error is replaced by one whose text tells the user to check the mail
        // settings.
        EXC_THROW(new Exc_Application(WithName(kNoMailText, kNoMailBuiltIn, m_entryName)));
    }
    task->RemoveRequest(GetId());
    return true;
}
