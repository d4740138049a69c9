// Cnt_Retry_Setting: one rule of what the calling side does when a call fails for a reason:
// how many more attempts it makes and how long it waits before each. The rules form the table
// Cnt_Retry_Settings_Container ("\Connection Retry Settings"), which the "Placing Calls" page
// edits and the entry connection manager consults after every failed attempt.
//
// Text form (registry stream): < 1 >(reason ,retries ,wait ,)
// Reading takes version 1 only (Exc_Database code 10 otherwise) and empties the description,
// which the reason's string gives again when asked for.
//
// The key is the reason's text, case ignored (a search with a record that carries only a
// reason finds the stored rule of that reason). A reason that has no text (outside 1 to 7, such
// as the table's prototype with reason 0, or a program without the strings) compares by its
// number instead, so comparing or searching never throws.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Cnt_Retry_Setting : public Aps_Registry_Record<Cnt_Retry_Setting> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Connection Retry Settings";
    // The failure reasons and the strings of their texts (reason 1: 15279, ... reason 7: 15285).
    enum Reason {
        BusySignal = 1,
        NoAnswer = 2,
        LostConnection = 3,
        NoDialTone = 4,
        UnableToConnect = 5,
        CallRejected = 6,
        ModemInUse = 7,
    };
    static constexpr int kFirstReason = BusySignal;
    static constexpr int kLastReason = ModemInUse;
    static constexpr UINT kFirstReasonStringId = 15279;
    // The name under which the "Placing Calls" page keeps its combo box's settings.
    static constexpr const char* kComboName = "Connection Retry ComboBox Settings";

    explicit Cnt_Retry_Setting(int reason = 0, int retries = 0, int wait = 0);
    Cnt_Retry_Setting(const Cnt_Retry_Setting& other) = default;
    Cnt_Retry_Setting& operator=(const Cnt_Retry_Setting& other) = default;
    ~Cnt_Retry_Setting() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;

    // The reason's text, loaded from the string table when empty. A reason outside 1 to 7 throws
    // Exc_Bad_Parameter ("Cnt_Retry_Setting", "reasonDescription", "m_reasonId", "no string id
    // for m_reasonId").
    const CString& getDescription() const;

    int getValue() const { return m_reason; }
    void setValue(int reason);
    int getRetries() const { return m_retries; }
    void setRetries(int retries) { m_retries = retries; }
    // The wait before a new attempt, in seconds; the connection manager reads it as getCount.
    int getWait() const { return m_wait; }
    int getCount() const { return m_wait; }
    void setWait(int seconds) { m_wait = seconds; }

    // Whether the reason has a text of its own (1 to 7, and its string is present).
    bool HasDescription() const;

private:
    int m_version = kVersion;
    int m_reason;
    int m_retries;
    int m_wait;
    mutable CString m_description;  // loaded on first use, emptied by every read
};

class Cnt_Retry_Settings_Container : public Aps_Table<Cnt_Retry_Settings_Container, Cnt_Retry_Setting> {
public:
    // Inserts the seven default rules in reason order: busy 20 x 1 s, no answer 10 x 10 s, lost
    // connection 3 x 3 s, no dial tone 1 x 30 s, unable to connect 1 x 60 s, rejected 2 x 60 s,
    // modem in use 2 x 30 s.
    void fillDefaults();
    // The rule the calling side applies for the reason: the stored one, else the default one
    // (a reason without either: no retries). A table that cannot be read is logged.
    static Cnt_Retry_Setting RuleFor(int reason);
};
