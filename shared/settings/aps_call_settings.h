// Aps_Call_Settings: the program's options ("Kestravon+ Options"): the threshold for Skiffline
// calls, and the records it gathers, each kept in a table of its own: the display settings,
// the answering side's connect settings (qualifier "Answer Settings"), the answer security, the
// user's own information, and the retry rules. One record per table ("\Call Settings"): any two
// records compare equal.
//
// Text form (registry stream): < 1 >(threshold ,)
// Writing the record also stores the four embedded records, each as the first record of its
// table (inserted into an empty table, written over the first record otherwise). When the
// record's stream flag is set (backup and restore), the four whole tables follow:
//   ((connect table) ,(answer-security table) ,(display table) ,(user table))<line end>
// each "(" count " ," record " ," ... ")". Reading takes version 1 only (Exc_Database code 10
// otherwise); with the stream flag it merges the four tables it reads (records the table holds
// are updated, others inserted); then each embedded record is loaded from the first record of
// its table, and keeps its value when that table is empty. A damaged text fails the stream and
// loads nothing.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "settings/aps_record.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_display_settings.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "settings/cnt_retry_setting.h"

class Aps_Call_Settings : public Aps_Registry_Record<Aps_Call_Settings> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Call Settings";
    static constexpr int kDefaultSkifflineThreshold = 3;  // minutes
    // The options sheet's caption, "Kestravon+ Options".
    static constexpr UINT kTitleStringId = 15292;

    // The embedded answer connection describes the answering side.
    Aps_Call_Settings();
    Aps_Call_Settings(const Aps_Call_Settings& other) = default;
    Aps_Call_Settings& operator=(const Aps_Call_Settings& other) = default;
    ~Aps_Call_Settings() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;

    // The user's own unique name.
    const CString& getUniqueName() const { return m_user.getUniqueName(); }
    // Minutes a call is expected to last above which Skiffline is used.
    int getSkifflineThreshold() const { return m_skifflineThreshold; }
    void setSkifflineThreshold(int minutes) { m_skifflineThreshold = minutes; }
    // Answer mode accepts modem and network calls (answer via both).
    bool answersWithSkiffline() const;

    Aps_Display_Settings& getDisplaySettings() { return m_display; }
    Aps_Connect_Settings& getAnswerConnection() { return m_answerConnection; }
    Aps_Answer_Security& getAnswerSecurity() { return m_answerSecurity; }
    Aps_User_Info& getUserInfo() { return m_user; }
    const Aps_Display_Settings& getDisplaySettings() const { return m_display; }
    const Aps_Connect_Settings& getAnswerConnection() const { return m_answerConnection; }
    const Aps_Answer_Security& getAnswerSecurity() const { return m_answerSecurity; }
    const Aps_User_Info& getUserInfo() const { return m_user; }
    // The retry rules' own table (the "Placing Calls" page edits it).
    Cnt_Retry_Settings_Container& getRetryRules() { return m_retryRules; }

private:
    int m_version = kVersion;
    int m_skifflineThreshold = kDefaultSkifflineThreshold;
    Aps_Display_Settings m_display;
    Aps_Connect_Settings m_answerConnection;
    Aps_Answer_Security m_answerSecurity;
    Cnt_Retry_Settings_Container m_retryRules;
    Aps_User_Info m_user;
};

class Aps_Call_Settings_Container : public Aps_Table<Aps_Call_Settings_Container, Aps_Call_Settings> {};
