// Aps_Instant_Delivery_Settings: how files dropped on one entry are delivered: at once or
// queued for pickup, with or without the "Delivery Wizard" first, whether a cover note is
// asked for and progress shown, who is told of success, of failure by a deadline and of files
// waiting for pickup, and the time allowed on top of the estimated sending time. One record per
// entry, qualified by the entry's name, in "\Delivery Settings".
//
// This is the record side; the wizard pages, the "Delivery" page, its small dialogs, the
// estimate and the deadline come with the delivery commands.
//
// Text form (registry stream):
//   < 1 >(keep on top ,skip wizard ,mode ,show progress ,prompt note ,notify success ,notify
//   failure ,notify other ,success pop-up ,success mail ,failure pop-up ,failure mail ,success
//   address ,failure address ,other address ,additional time ,)<line end>
// every field followed by " ,", numbers and truth values in decimal, the addresses in their
// framed form, the additional time in the span's form, e.g. for a new record:
//   < 1 >(1 ,0 ,0 ,1 ,0 ,0 ,0 ,0 ,1 ,0 ,1 ,0 ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,< 1 >(0 ,0 ,30 ,0 ,0) ,)
// Reading takes version 1 only (Exc_Database code 10 otherwise); a damaged text fails the
// stream and leaves the record as it was. Any two records compare equal.
#pragma once

#include <afx.h>
#include <afxdisp.h>

#include <istream>
#include <ostream>

#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_Instant_Delivery_Settings : public Aps_Registry_Record<Aps_Instant_Delivery_Settings> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Delivery Settings";
    static constexpr int kDefaultAdditionalMinutes = 30;

    enum Delivery_Mode { DeliverNow = 0, QueueForPickup = 1 };

    // The stored fields, in their stored order.
    struct Fields_Data {
        int keepOnTop = 1;
        int skipWizard = 0;
        int deliveryMode = DeliverNow;
        unsigned char showProgress = 1;
        int promptForCoverNote = 0;
        unsigned char notifyOnSuccess = 0;
        unsigned char notifyOnFailure = 0;
        unsigned char notifyOtherPerson = 0;
        unsigned char successPopUp = 1;
        unsigned char successMail = 0;
        unsigned char failurePopUp = 1;
        unsigned char failureMail = 0;
        CString successAddress;
        CString failureAddress;
        CString otherPersonAddress;
        COleDateTimeSpan additionalTime{0, 0, kDefaultAdditionalMinutes, 0};
    };

    // The entry's name (the table's qualifier) and its icon id; neither is stored.
    explicit Aps_Instant_Delivery_Settings(const CString& entryName = CString(), int iconId = 0);
    Aps_Instant_Delivery_Settings(const Aps_Instant_Delivery_Settings& other) = default;
    Aps_Instant_Delivery_Settings& operator=(const Aps_Instant_Delivery_Settings& other) = default;
    ~Aps_Instant_Delivery_Settings() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;

    Fields_Data& fields() { return m_data; }
    const Fields_Data& fields() const { return m_data; }

    const CString& getName() const { return m_entryName; }
    void setName(const CString& entryName) { m_entryName = entryName; }
    int getIconId() const { return m_iconId; }
    void setIconId(int iconId) { m_iconId = iconId; }

private:
    Fields_Data m_data;
    CString m_entryName;
    int m_iconId;
};

class Aps_Instant_Delivery_Container
    : public Aps_Table<Aps_Instant_Delivery_Container, Aps_Instant_Delivery_Settings> {};
