/*
 * Turns the result code of an ended delivery into what the user gets: a mailed report, the
 * dialog's texts, changes to the send queue and a follow-up in the entry's window. Apart from the
 * stream and compare members, the functions that do this are static and keep no state, so the
 * caller passes in code, settings and figures and sets the order: mail, dialog, ApplyChoice,
 * FollowUp. The stream form holds just the code and the choice.
 */
#include "resultnotice/aps_kestravon_sent_message.h"

#include <vector>

#include "classes/base/stm_manip.h"
#include "classes/win32/base/osc_resource_string.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/services/osc_mapi.h"
#include "queue/aps_send_entry_container.h"
#include "resultnotice/aps_sent_message_ids.h"
#include "settings/aps_instant_delivery_settings.h"
#include "settings/aps_record_io.h"

namespace {

// FormatMessage over numbered inserts (%1, %2!u!, %n), each insert given as text or number.
CString FormatInserts(const CString& format, const std::vector<DWORD_PTR>& inserts) {
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call store the address of a new buffer here, which
    // has to go back through LocalFree. The argument array carries no length, so a format must not
    // name a higher insert than the vector holds.
    char* buffer = nullptr;
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                         static_cast<const char*>(format), 0, 0, reinterpret_cast<char*>(&buffer), 0,
                         reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(inserts.data())));
    CString text;
    // A failed call returns length 0, and the caller then gets an empty string.
    if (length && buffer) text = buffer;
    if (buffer) ::LocalFree(buffer);
    return text;
}

// The result points into the string's own buffer, so the string must live until FormatInserts
// returns; the callers pass members of their figures, which do.
DWORD_PTR Text(const CString& text) { return reinterpret_cast<DWORD_PTR>(static_cast<const char*>(text)); }

}  // namespace

std::ostream& Aps_Kestravon_Sent_Message::Write(std::ostream& os) const {
    return os << Stm_OutVersion(kVersion) << Stm_OutOpen << m_resultCode << Stm_OutSeparator << m_choice
              << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_Kestravon_Sent_Message::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    // Both values go into locals and reach the members only when the whole record was read, so a
    // broken record leaves the object as it was. The choice is read with the bounds 0 and 2.
    int code = 0, choice = 0;
    is >> Stm_InOpen;
    Aps_ReadInt(is, code) >> Stm_InSeparator;
    Aps_ReadIntIn(is, choice, TryAgain, Discard);
    is >> Stm_InClose >> Stm_InLineEnd;
    if (is) {
        m_resultCode = code;
        m_choice = choice;
    }
    return is;
}

int Aps_Kestravon_Sent_Message::Compare(const Gfc_Contained& other) const {
    const auto& message = Gfc_Reference_Cast<const Aps_Kestravon_Sent_Message>(other);
    // The choice takes no part: two messages with the same code compare equal whatever was
    // answered.
    return m_resultCode < message.m_resultCode ? -1 : m_resultCode > message.m_resultCode ? 1 : 0;
}

UINT Aps_Kestravon_Sent_Message::DialogFor(int resultCode) {
    if (resultCode == Undelivered) return IDD_SENT_UNDELIVERED;
    if (resultCode == Delivered) return IDD_SENT_DELIVERED;
    return IDD_SENT_FAILED;
}

CString Aps_Kestravon_Sent_Message::ReasonText(int resultCode, const CString& deadline) {
    CString format;
    // The range is tested before loading because neighbouring strings follow the table: code 6
    // loads 32966, but code 16 would load 32976, the undefined-error format, and show it without
    // its number filled in.
    if (resultCode >= NoWaiting && resultCode <= LastKnownReason && format.LoadString(IDS_SENT_REASON_BASE + resultCode)) {
        // The text of code 6 alone is used as a format; the others are returned as loaded, so a
        // percent sign in them stays as it is.
        if (resultCode != MissedDeadline) return format;
        CString text;
        text.Format(format, static_cast<const char*>(deadline));
        return text;
    }
    format = Osc_ResourceString(IDS_SENT_UNDEFINED);
    // An empty resource string falls back to this text, so code 20 still reads "Undefined error
    // 20."
    if (format.IsEmpty()) format = "Undefined error %d.";
    CString text;
    text.Format(format, resultCode);
    return text;
}

CString Aps_Kestravon_Sent_Message::MailRecipient(int resultCode, const Aps_Instant_Delivery_Settings& delivery) {
    const auto& f = delivery.fields();
    // The switch for the outcome and its mail switch must both be on; codes other than 0 and 6
    // give no address.
    if (resultCode == Delivered && f.notifyOnSuccess && f.successMail) return f.successAddress;
    if (resultCode == MissedDeadline && f.notifyOnFailure && f.failureMail) return f.failureAddress;
    return CString();
}

bool Aps_Kestravon_Sent_Message::ShowsDialog(int resultCode, const Aps_Instant_Delivery_Settings& delivery) {
    const auto& f = delivery.fields();
    if (resultCode == Delivered) return f.notifyOnSuccess && f.successPopUp;
    if (resultCode == MissedDeadline) return f.notifyOnFailure && f.failurePopUp;
    // The settings can silence only a success and a missed deadline; a notice with another code
    // shows whatever they say.
    return true;
}

Aps_Kestravon_Sent_Message::Mail Aps_Kestravon_Sent_Message::BuildMail(int resultCode, const CString& recipient,
                                                                       const Figures& figures) {
    Mail mail;
    mail.recipient = recipient;
    if (resultCode == Delivered) {
        mail.subject = FormatInserts(Osc_ResourceString(IDS_SENT_MAIL_SUCCESS), {Text(figures.entryName)});
        // The single-file text takes no count; zero files go to the plural text, which is given
        // the number.
        if (figures.deliveredCount == 1) {
            // Format takes variable arguments, where a CString is not converted to a character
            // pointer by itself, hence the casts.
            mail.text.Format(Osc_ResourceString(IDS_SENT_MAIL_ONE_FILE), static_cast<const char*>(figures.deliveredSize),
                             static_cast<const char*>(figures.entryName), static_cast<const char*>(figures.time),
                             static_cast<const char*>(figures.userName));
        } else {
            mail.text.Format(Osc_ResourceString(IDS_SENT_MAIL_FILES), figures.deliveredCount,
                             static_cast<const char*>(figures.deliveredSize), static_cast<const char*>(figures.entryName),
                             static_cast<const char*>(figures.time), static_cast<const char*>(figures.userName));
        }
    } else {
        mail.subject = Osc_ResourceString(IDS_SENT_MAIL_FAILURE);
        // The list order is the insert numbering, %1 to %7. A count and a text must not change
        // places: a count of 3 in a text position would be read as the address 3.
        mail.text = FormatInserts(Osc_ResourceString(IDS_SENT_MAIL_REFUSED),
                                  {static_cast<DWORD_PTR>(figures.refusedCount), Text(figures.refusedSize),
                                   static_cast<DWORD_PTR>(figures.errorCount), Text(figures.errorSize),
                                   Text(figures.unsentReason), static_cast<DWORD_PTR>(figures.unsentCount),
                                   Text(figures.unsentSize)});
    }
    return mail;
}

void Aps_Kestravon_Sent_Message::BuildTexts(int resultCode, const Figures& figures, CString& title, CString& result) {
    const char* entry = figures.entryName;
    const char* time = figures.time;
    if (resultCode == Delivered) {
        title.Format(Osc_ResourceString(IDS_SENT_SUCCESS), entry, time);
        if (figures.deliveredCount == 1) {
            result.Format(Osc_ResourceString(IDS_SENT_ONE_FILE), static_cast<const char*>(figures.deliveredSize));
        } else {
            result = FormatInserts(Osc_ResourceString(IDS_SENT_SUMMARY),
                                   {Text(figures.entryName), Text(figures.time),
                                    static_cast<DWORD_PTR>(figures.scheduledCount), Text(figures.scheduledSize),
                                    static_cast<DWORD_PTR>(figures.deliveredCount), Text(figures.deliveredSize)});
        }
    } else if (resultCode == Undelivered) {
        title.Format(Osc_ResourceString(IDS_SENT_UNDELIVERED), entry, time);
        // The list dialog shows a total size and a file count of its own instead of a result text.
        result.Empty();
    } else {
        title.Format(Osc_ResourceString(IDS_SENT_FAILURE_TITLE), entry, time);
        result = ReasonText(resultCode, figures.deadline);
    }
}

void Aps_Kestravon_Sent_Message::ApplyChoice(Aps_Send_Entry_Container& queue, int choice) {
    // Going down keeps the indexes still to be visited valid: removing record 3 of 0 to 4 can
    // shift only record 4, which was already handled.
    for (int index = queue.GetCount() - 1; index >= 0; --index) {
        Aps_Send_Entry* record = queue.GetAt(index);
        if (!record) continue;
        const int state = record->getState();
        bool remove = false;
        int newState = state;
        switch (state) {
            case Aps_Send_Entry::State8: remove = true; break;
            case Aps_Send_Entry::State4:
                if (choice == Discard) remove = true;
                else newState = choice == Retain ? Aps_Send_Entry::Waiting : Aps_Send_Entry::BeingSent;
                break;
            // With TryAgain neither branch applies, so the record stays BeingSent and is not
            // written back.
            case Aps_Send_Entry::BeingSent:
                if (choice == Discard) remove = true;
                else if (choice == Retain) newState = Aps_Send_Entry::Waiting;
                break;
            case Aps_Send_Entry::Waiting:
                // The files a delivery failed to send wait again: discarding the selection
                // takes them too.
                if (choice == Discard) remove = true;
                break;
            // A state not listed here leaves the record alone, even when the choice is Discard.
            default: break;
        }
        if (remove) {
            // The removal works on the record the GetAt above selected, so no other GetAt may come
            // between them.
            queue.RemoveCurrent();
        } else if (newState != state) {
            // The new state is set on a copy; the record in the queue keeps its old state until
            // Update.
            Aps_Send_Entry changed(*record);
            changed.setState(newState);
            // The returned pointer is not needed: the call selects the record again for the Update
            // that follows.
            queue.GetAt(index);
            queue.Update(&changed);
        }
    }
}

void Aps_Kestravon_Sent_Message::FollowUp(int resultCode, int choice, Window& window) {
    window.RefreshCollector();
    // The code must be tested too, because a message's choice starts as TryAgain and the success
    // dialog has no choice to change it: without the test, OK after a success would start the
    // wizard.
    const bool again = choice == TryAgain && resultCode != Delivered;
    // The flag is set before the wizard starts, so the wizard can already find it.
    window.SetNewDelivery(again);
    if (again) window.StartDeliveryWizard();
}

void Aps_Kestravon_Sent_Message::SendThroughMapi(const Mail& mail) {
    // Nothing is caught here: an exception from one step skips the rest and goes to the caller,
    // which in MailIfAsked turns it into a message box.
    Osc_Mapi mapi;
    mapi.Initialize();
    mapi.SetRecipient(mail.recipient);
    mapi.SetSubject(mail.subject);
    mapi.SetNoteText(mail.text);
    mapi.Send();
}

bool Aps_Kestravon_Sent_Message::MailIfAsked(int resultCode, const Aps_Instant_Delivery_Settings& delivery,
                                             const Figures& figures, const Mail_Sender& send, HWND owner) {
    const bool asked = (resultCode == Delivered && delivery.fields().notifyOnSuccess && delivery.fields().successMail) ||
                       (resultCode == MissedDeadline && delivery.fields().notifyOnFailure && delivery.fields().failureMail);
    // With an empty sender no mail goes out and no box appears, even when the settings ask for a
    // report.
    if (asked && send) {
        try {
            send(BuildMail(resultCode, MailRecipient(resultCode, delivery), figures));
        } catch (CException* e) {
            e->Delete();
            CString text;
            text.Format("The delivery report could not be mailed to %s.",
                        static_cast<const char*>(MailRecipient(resultCode, delivery)));
            Gui_Message_Box(text, "", MB_OK | MB_ICONEXCLAMATION).show(owner);
        }
    }
    return ShowsDialog(resultCode, delivery);
}
