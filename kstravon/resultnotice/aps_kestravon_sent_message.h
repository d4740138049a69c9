// Aps_Kestravon_Sent_Message: the notice the entry's window gives when a delivery to the entry
// has ended, and the small record of its last answer ("\Kestravon File Failure"). The result
// code picks the dialog: -1 the list of files not delivered (198), 0 delivered (197), any
// other code a failure (196) whose reason comes from a table of codes 1 to 15 ("Undefined
// error %d." for any other). The entry's delivery settings say whether a report is mailed
// (after a success, or after a deadline was missed: code 6) and whether the dialog shows.
// After OK on a failure, the user's choice is applied to the entry's queue; after OK on any
// notice the entry's window refreshes its collector and, when the user chose to try a failed
// delivery again, opens the delivery wizard (FollowUp).
//
// Text form (registry stream): < 1 >(result code ,choice)<line end>
#pragma once

#include <afx.h>

#include <functional>
#include <istream>
#include <ostream>

#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_Instant_Delivery_Settings;
class Aps_Send_Entry_Container;

class Aps_Kestravon_Sent_Message : public Aps_Registry_Record<Aps_Kestravon_Sent_Message> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Kestravon File Failure";
    enum Result { Undelivered = -1, Delivered = 0, NoWaiting = 1, MissedDeadline = 6, LastKnownReason = 15 };
    enum Choice { TryAgain = 0, Retain = 1, Discard = 2 };

    explicit Aps_Kestravon_Sent_Message(int resultCode = Undelivered) : m_resultCode(resultCode) {}
    Aps_Kestravon_Sent_Message(const Aps_Kestravon_Sent_Message& other) = default;
    Aps_Kestravon_Sent_Message& operator=(const Aps_Kestravon_Sent_Message& other) = default;
    ~Aps_Kestravon_Sent_Message() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // By result code, smaller first.
    int Compare(const Gfc_Contained& other) const override;

    int getResultCode() const { return m_resultCode; }
    int getChoice() const { return m_choice; }
    void setChoice(int choice) { m_choice = choice; }

    // The dialog for the result code (196, 197 or 198).
    static UINT DialogFor(int resultCode);
    // The reason of a failure code; code 6 names the deadline.
    static CString ReasonText(int resultCode, const CString& deadline);
    // Whether the "View File(s) Not Delivered..." button shows on the failure dialog.
    static bool ShowsViewFiles(int resultCode) { return resultCode >= MissedDeadline; }

    // Whether a report is mailed, and to whom (empty: none), for the entry's settings.
    static CString MailRecipient(int resultCode, const Aps_Instant_Delivery_Settings& delivery);
    // Whether the dialog shows.
    static bool ShowsDialog(int resultCode, const Aps_Instant_Delivery_Settings& delivery);

    // The figures of a delivery the texts name.
    struct Figures {
        CString entryName;
        CString time;      // when it ended, as text
        CString deadline;  // code 6
        CString userName;  // the sender, who signs the mail
        int scheduledCount = 0;
        CString scheduledSize;
        int deliveredCount = 0;
        CString deliveredSize;
        int refusedCount = 0;
        CString refusedSize;
        int errorCount = 0;
        CString errorSize;
        CString unsentReason;
        int unsentCount = 0;
        CString unsentSize;
    };
    struct Mail {
        CString recipient, subject, text;
    };
    // The report for code 0 (string 32993) or code 6 (32994).
    static Mail BuildMail(int resultCode, const CString& recipient, const Figures& figures);
    // Sends a report through Simple MAPI; throws the mail service's exception when it cannot.
    typedef std::function<void(const Mail&)> Mail_Sender;
    static void SendThroughMapi(const Mail& mail);
    // Mails the report when the entry's settings ask for it; a mail that fails is told in a
    // box (over owner) that names the recipient, and the notice goes on. Whether the dialog
    // then shows.
    static bool MailIfAsked(int resultCode, const Aps_Instant_Delivery_Settings& delivery, const Figures& figures,
                            const Mail_Sender& send, HWND owner);
    // The dialog's title line and result text.
    static void BuildTexts(int resultCode, const Figures& figures, CString& title, CString& result);

    // What the entry's window does after OK on a notice.
    class Window {
    public:
        virtual ~Window() = default;
        // Command 574 to the entry's file collector: it reads the queue again.
        virtual void RefreshCollector() = 0;
        // The entry's new-delivery flag, set when the user tries a failed delivery again (the
        // delivery wizard then starts afresh), cleared otherwise.
        virtual void SetNewDelivery(bool newDelivery) = 0;
        // Command 40050 to the entry's window: the delivery wizard.
        virtual void StartDeliveryWizard() = 0;
    };
    // After OK: the collector is refreshed; trying a failed delivery again (choice 0 on a
    // code other than 0) sets the new-delivery flag and starts the delivery wizard, anything
    // else clears the flag.
    static void FollowUp(int resultCode, int choice, Window& window);

    // The figures the notice names (not stored; carried by a notice posted to the entry's
    // window).
    const Figures& getFigures() const { return m_figures; }
    void setFigures(const Figures& figures) { m_figures = figures; }

    // The choice after OK on a failure, applied to the entry's queue from its last record to
    // its first: state 8 goes; 4 becomes 2 (try again) or 1 (retain); 2 becomes 1 (retain);
    // discarding removes every record, the waiting ones (1) too: a delivery's failed files
    // wait again, and the user is done with them. Otherwise waiting records stay as they are.
    static void ApplyChoice(Aps_Send_Entry_Container& queue, int choice);

private:
    int m_resultCode;
    int m_choice = TryAgain;
    Figures m_figures;
};

class Aps_Kestravon_Sent_Message_Container
    : public Aps_Table<Aps_Kestravon_Sent_Message_Container, Aps_Kestravon_Sent_Message> {};
