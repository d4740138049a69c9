/*
 * Tallies the outcome of one delivery, stores and reloads the tally as text, and tells the user
 * about it. While files are sent, the Add methods raise a group's count and its size together.
 * Afterwards the mail's subject and text compare the scheduled with the delivered count to choose
 * between a plain success and a full account. Notify shows the pop-up first and then sends the
 * mail, turning a mail failure into a message. Write and Read mirror each other field by field, so
 * a change to one needs the same change in the other.
 */
#include "notification/aps_fileexchange_notification.h"

#include <mapi.h>

#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/stm_manip.h"
#include "classes/transport/transfer/xfr_status.h"
#include "classes/win32/services/osc_mapi.h"
#include "notification/aps_fxnotice_popup.h"
#include "notification/aps_notification_ids.h"

Aps_FileExchange_Notification::Aps_FileExchange_Notification()
    : m_scheduledSize(Utl_File_Size::modeReadable, false), m_deliveredSize(Utl_File_Size::modeReadable, false),
      m_refusedSize(Utl_File_Size::modeGrouped, false), m_errorSize(Utl_File_Size::modeGrouped, false),
      m_unsentSize(Utl_File_Size::modeGrouped, false) {}

std::ostream& Aps_FileExchange_Notification::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion);
    os << static_cast<long>(m_deliveredCount) << Stm_OutSeparator << static_cast<long>(m_refusedCount)
       << Stm_OutSeparator << static_cast<long>(m_errorCount) << Stm_OutSeparator
       << static_cast<long>(m_unsentCount) << Stm_OutSeparator;
    // Read takes the sizes back by position alone, so this order is part of the stored format. The
    // scheduled size is stored although its count is not.
    for (const Utl_File_Size* size : {&m_scheduledSize, &m_deliveredSize, &m_refusedSize, &m_errorSize, &m_unsentSize})
        os << *size << Stm_OutSeparator;
    os << m_unsentReason << Stm_OutSeparator;
    return os << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_FileExchange_Notification::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    // Reading goes into a copy, so a text that breaks off halfway leaves this record untouched.
    Aps_FileExchange_Notification read(*this);
    long delivered = 0, refused = 0, errors = 0, unsent = 0;
    is >> delivered >> Stm_InSeparator >> refused >> Stm_InSeparator >> errors >> Stm_InSeparator >> unsent >>
        Stm_InSeparator;
    for (Utl_File_Size* size : {&read.m_scheduledSize, &read.m_deliveredSize, &read.m_refusedSize, &read.m_errorSize,
                                &read.m_unsentSize})
        is >> *size >> Stm_InSeparator;
    is >> read.m_unsentReason >> Stm_InSeparator >> Stm_InClose >> Stm_InLineEnd;
    // One test is enough for the whole chain, because a stream that has failed stays failed
    // through the later reads.
    if (!is) return is;
    // The scheduled count is not stored.
    read.m_scheduledCount = 0;
    read.m_deliveredCount = static_cast<int>(delivered);
    read.m_refusedCount = static_cast<int>(refused);
    read.m_errorCount = static_cast<int>(errors);
    read.m_unsentCount = static_cast<int>(unsent);
    *this = read;
    return is;
}

int Aps_FileExchange_Notification::Compare(const Gfc_Contained&) const { return 0; }

// Callers may add files in several batches. Each file must be counted once, since a delivery is
// complete only when this count equals the delivered one.
void Aps_FileExchange_Notification::AddScheduled(int count, const Gfc_uInt64& size) {
    m_scheduledCount += count;
    m_scheduledSize += Utl_File_Size(size);
}

void Aps_FileExchange_Notification::AddUnsent(int count, const Gfc_uInt64& size) {
    m_unsentCount += count;
    m_unsentSize += Utl_File_Size(size);
}

// Called once per file. With four files scheduled, the codes 3, 3, 11 and 9 give two delivered,
// one refused and one error. A code outside the cases changes neither count nor size, so that file
// shows only as a gap between scheduled and delivered.
void Aps_FileExchange_Notification::AddResult(int code, const Gfc_uInt64& size) {
    switch (code) {
    case 3:
        ++m_deliveredCount;
        m_deliveredSize += Utl_File_Size(size);
        break;
    case 11:
    case 12:
        ++m_refusedCount;
        m_refusedSize += Utl_File_Size(size);
        break;
    case 8:
    case 9:
    case 10:
    case 13:
        ++m_errorCount;
        m_errorSize += Utl_File_Size(size);
        break;
    default:
        break;
    }
}

namespace {

// FormatMessage over a template of ours: %n ends a line, %k!u! is an unsigned count.
CString FormatFromTemplate(const char* text, const std::vector<DWORD_PTR>& arguments) {
    char* formatted = nullptr;
    // With the allocate flag the system stores its own buffer's address in formatted, hence the
    // cast of a pointer to a pointer. The argument array flag makes it read plain DWORD_PTR slots,
    // %1 being the first. Nothing checks their number, so each insert in the template needs its
    // slot.
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY, text, 0, 0,
        reinterpret_cast<LPSTR>(&formatted), 0, reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(arguments.data())));
    CString result;
    // Copied before the system's buffer is released; a failed call gives an empty string.
    if (length > 0 && formatted) result = CString(formatted, static_cast<int>(length));
    if (formatted) ::LocalFree(formatted);
    return result;
}

// Passing through unsigned keeps a 64-bit slot free of sign extension.
DWORD_PTR Count(int count) { return static_cast<DWORD_PTR>(static_cast<unsigned>(count)); }
// The slot holds only a pointer into the string, so the string must outlive the formatting call
// and stay unchanged until then.
DWORD_PTR Text(const CString& text) { return reinterpret_cast<DWORD_PTR>(static_cast<const char*>(text)); }

// A message of the program's strings with the entry's name for %1.
CString EntryMessage(UINT id, const CString& entryName) {
    CString text;
    // If the string cannot be loaded, the text stays empty and so does the message.
    text.LoadString(id);
    return Aps_FxNotice_Fill(text, entryName);
}

void ShowMessage(const Aps_FxNotice_Outlets& outlets, const CString& text) {
    if (outlets.showMessage)
        outlets.showMessage(text);
    else
        ::MessageBoxA(nullptr, text, AfxGetAppName() ? AfxGetAppName() : "", MB_OK | MB_ICONEXCLAMATION);
}

// Errors are not caught here; they reach Notify, which picks the message for them.
void SendMailThroughMapi(const CString& recipient, const CString& subject, const CString& text) {
    Osc_Mapi mail;
    mail.Initialize();
    mail.SetRecipient(recipient);
    mail.SetSubject(subject);
    mail.SetNoteText(text);
    mail.Send();
}

}  // namespace

CString Aps_FxNotice_Fill(const CString& text, const CString& value) {
    // For "Unsent (%1):" the marker is found at 8, so the text before it and the text from 10 on
    // are joined around the value. The value is not searched again, so a "%1" inside an entry's
    // name stays as it is.
    const int at = text.Find("%1");
    return at < 0 ? text : text.Left(at) + value + text.Mid(at + 2);
}

CString Aps_FileExchange_Notification::MailSubject(const CString& entryName) const {
    // Counts decide, not sizes: 5 scheduled and 4 delivered give the failure subject, while 0 and
    // 0 pass as completed.
    if (m_scheduledCount != m_deliveredCount) return "Kestravon+ was unable to deliver one or more files.";
    CString subject;
    subject.Format("Kestravon+ delivery to %s has completed.", static_cast<const char*>(entryName));
    return subject;
}

CString Aps_FileExchange_Notification::UnsentLabel() const {
    return Aps_FxNotice_Fill("Unsent (%1):", Xfr_FormatStatusMessage(m_unsentReason, CString()));
}

CString Aps_FileExchange_Notification::MailText(const CString& entryName, const COleDateTime& ended) const {
    // These texts are kept in named strings because the argument list holds only pointers to them.
    const CString when = ended.Format();
    const CString scheduled = ScheduledSizeText(), delivered = DeliveredSizeText();
    CString text = FormatFromTemplate(
        "A Kestravon+ delivery to %1 completed at %2. Here are the results.%n%nScheduled for delivery: %3!u! files "
        "totaling %4%nSuccessfully delivered: %5!u! files totaling %6%n",
        {Text(entryName), Text(when), Count(m_scheduledCount), Text(scheduled),
         Count(m_deliveredCount), Text(delivered)});
    // The three problem groups are added only when the counts differ. They form a template of
    // their own, so its inserts start again at %1.
    if (m_scheduledCount != m_deliveredCount) {
        const CString reason = Xfr_FormatStatusMessage(m_unsentReason, CString());
        const CString refused = RefusedSizeText(), errors = ErrorSizeText(), unsent = UnsentSizeText();
        text += FormatFromTemplate(
            "Refused because files already existed: %1!u! files totaling %2%nNot sent because of file errors: %3!u! "
            "files totaling %4%nUnsent (%5): %6!u! files totaling %7%n",
            {Count(m_refusedCount), Text(refused), Count(m_errorCount),
             Text(errors), Text(reason), Count(m_unsentCount), Text(unsent)});
    }
    return text;
}

void Aps_FileExchange_Notification::Notify(const CString& entryName, const Aps_FxNotice_Choices& choices,
                                           const Aps_FxNotice_Outlets& outlets) const {
    // This one choice switches off both the pop-up and the mail, whatever the other choices say.
    if (!choices.notifyOnSuccess) return;
    try {
        // An MFC exception from the pop-up goes to the outer handler, so the mail is then not
        // tried.
        if (choices.popup) {
            if (outlets.showPopup)
                outlets.showPopup(*this, entryName);
            else
                Aps_FxNotice_ShowPopup(*this, entryName);
        }
        if (choices.mail) {
            try {
                const CString subject = MailSubject(entryName);
                const CString text = MailText(entryName, COleDateTime::GetCurrentTime());
                if (outlets.sendMail)
                    outlets.sendMail(choices.mailAddress, subject, text);
                else
                    SendMailThroughMapi(choices.mailAddress, subject, text);
            } catch (Exc_Bad_Mapi_Call* e) {
                // The code is taken before the exception is given to EXC_END, because it still has
                // to choose the message: a bad recipient has its own text, and other codes share a
                // general one.
                const long code = e->GetPrimaryError();
                EXC_END(e);
                ShowMessage(outlets, EntryMessage(code == MAPI_E_UNKNOWN_RECIPIENT || code == MAPI_E_INVALID_RECIPS
                                                      ? IDS_APS_FX_BAD_MAIL_ADDRESS
                                                      : IDS_APS_FX_MAIL_FAILED,
                                                  entryName));
            } catch (Exc_Bad_System_Call* e) {
                EXC_END(e);
                ShowMessage(outlets, EntryMessage(IDS_APS_FX_NO_MAIL, entryName));
            }
        }
    } catch (CException* e) {
        // Reading the settings or showing the pop-up failed: the notice ends here.
        EXC_END(e);
    }
}
