// Aps_FileExchange_Notification: the result of one delivery to an entry, counted by outcome:
// the files the user tried to send, those delivered and confirmed, those refused because they
// already existed, those not sent because of file errors and those left unsent (with the one
// reason why), each group with its total size. The send coordinator fills one while a
// delivery runs and asks it to tell the user when it ends.
//
// Text form (registry stream; no opening parenthesis, the scheduled count not stored):
//     < 1 ><delivered> ,<refused> ,<errors> ,<unsent> ,<5 sizes in the order below> ,<reason> ,)<line end>
// e.g. "< 1 >2 ,1 ,0 ,0 ,((0 ,5000)) ,((0 ,4000)) ,((0 ,1000)) ,((0 ,0)) ,((0 ,0)) ,0 ,)" (each
// size framed around its 64-bit form). Sizes are 64-bit; the counts are ints as stored.
#pragma once

#include <afx.h>

#include <afxdisp.h>

#include <functional>
#include <istream>
#include <ostream>

#include "classes/win32/files/utl_file_size.h"
#include "settings/aps_record.h"
#include "settings/aps_table.h"

// What the entry's delivery settings say about telling the user when a delivery ends (the
// send coordinator reads them from the entry's first delivery-settings record).
struct Aps_FxNotice_Choices {
    bool notifyOnSuccess = false;
    bool popup = false;
    bool mail = false;
    CString mailAddress;
};

// Where a notice goes. Left empty, each is the real one: the pop-up in a dialog thread of its
// own, the mail through Simple MAPI (failing as Osc_Mapi does: Exc_Bad_System_Call when no
// mail is set up, Exc_Bad_Mapi_Call with the mail system's code), a message box.
class Aps_FileExchange_Notification;
struct Aps_FxNotice_Outlets {
    std::function<void(const Aps_FileExchange_Notification& record, const CString& entryName)> showPopup;
    std::function<void(const CString& recipient, const CString& subject, const CString& text)> sendMail;
    std::function<void(const CString& text)> showMessage;
};

// The text with its first "%1" replaced by the value.
CString Aps_FxNotice_Fill(const CString& text, const CString& value);

class Aps_FileExchange_Notification : public Aps_Registry_Record<Aps_FileExchange_Notification> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\FX Notification";

    Aps_FileExchange_Notification();
    Aps_FileExchange_Notification(const Aps_FileExchange_Notification& other) = default;
    Aps_FileExchange_Notification& operator=(const Aps_FileExchange_Notification& other) = default;
    ~Aps_FileExchange_Notification() override = default;

    // A version other than 1, or a damaged text, fails the stream; the record stays as it was.
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // One record per table: any two compare equal.
    int Compare(const Gfc_Contained& other) const override;

    // ---- Counting, while a delivery runs ------------------------------------------------
    void AddScheduled(int count, const Gfc_uInt64& size);
    void AddUnsent(int count, const Gfc_uInt64& size);
    // One file's outcome: 3 delivered; 11 and 12 refused; 8, 9, 10 and 13 file errors; any
    // other code is not counted.
    void AddResult(int code, const Gfc_uInt64& size);
    void SetUnsentReason(int code) { m_unsentReason = code; }

    int GetScheduledCount() const { return m_scheduledCount; }
    int GetDeliveredCount() const { return m_deliveredCount; }
    int GetRefusedCount() const { return m_refusedCount; }
    int GetErrorCount() const { return m_errorCount; }
    int GetUnsentCount() const { return m_unsentCount; }
    const Utl_File_Size& GetScheduledSize() const { return m_scheduledSize; }
    const Utl_File_Size& GetDeliveredSize() const { return m_deliveredSize; }
    const Utl_File_Size& GetRefusedSize() const { return m_refusedSize; }
    const Utl_File_Size& GetErrorSize() const { return m_errorSize; }
    const Utl_File_Size& GetUnsentSize() const { return m_unsentSize; }
    int GetUnsentReason() const { return m_unsentReason; }

    // ---- Telling the user, when the delivery has ended ---------------------------------------
    // Shows the pop-up and sends the mail as the choices say (neither unless notify on
    // success is set). Every failure is handled here: a mail that cannot be sent is told in
    // a message box; any other failure is logged and ends the notice. Never throws.
    void Notify(const CString& entryName, const Aps_FxNotice_Choices& choices,
                const Aps_FxNotice_Outlets& outlets = Aps_FxNotice_Outlets()) const;
    // The mail's subject (that the delivery has completed when every scheduled file was
    // delivered, that some could not be otherwise) and text, the delivery having ended at the
    // time given.
    CString MailSubject(const CString& entryName) const;
    CString MailText(const CString& entryName, const COleDateTime& ended) const;
    // The unsent group's label with the reason's text, and each group's size as shown.
    CString UnsentLabel() const;
    CString ScheduledSizeText() const { return SizeText(m_scheduledSize); }
    CString DeliveredSizeText() const { return SizeText(m_deliveredSize); }
    CString RefusedSizeText() const { return SizeText(m_refusedSize); }
    CString ErrorSizeText() const { return SizeText(m_errorSize); }
    CString UnsentSizeText() const { return SizeText(m_unsentSize); }

    // The pop-up's form: the short one when every scheduled file was delivered.
    static constexpr UINT kShortDialog = 242;
    static constexpr UINT kFullDialog = 241;
    UINT GetDialogTemplate() const { return m_deliveredCount == m_scheduledCount ? kShortDialog : kFullDialog; }

private:
    static CString SizeText(Utl_File_Size size) { return size.GetText(); }

    int m_scheduledCount = 0;
    int m_deliveredCount = 0;
    int m_refusedCount = 0;
    int m_errorCount = 0;
    int m_unsentCount = 0;
    Utl_File_Size m_scheduledSize;
    Utl_File_Size m_deliveredSize;
    Utl_File_Size m_refusedSize;
    Utl_File_Size m_errorSize;
    Utl_File_Size m_unsentSize;
    int m_unsentReason = 0;
};

class Aps_FileExchange_Notification_Container
    : public Aps_Table<Aps_FileExchange_Notification_Container, Aps_FileExchange_Notification> {};
