// Aps_Display_Settings: when the program shows itself on its own (glimmer on new events, chat
// and cover notes from callers and from people the user calls). One record per table
// ("\Calling And Answering Display Settings"): any two records compare equal.
//
// Text form (registry stream): < 1 >(glimmer ,chat from callers ,authorized caller ,cover notes
// from callers ,chat from people I call ,cover notes when I call ,)
// each flag 0 or 1 and followed by " ,". Reading takes version 1 only (Exc_Database code 10
// otherwise); a damaged text fails the stream and changes nothing.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_Display_Settings : public Aps_Registry_Record<Aps_Display_Settings> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Calling And Answering Display Settings";
    // The sheet's caption when the record is shown on its own ("Answering Properties").
    static constexpr UINT kTitleStringId = 15291;

    Aps_Display_Settings() = default;
    Aps_Display_Settings(const Aps_Display_Settings& other) = default;
    Aps_Display_Settings& operator=(const Aps_Display_Settings& other) = default;
    ~Aps_Display_Settings() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;

    bool showsGlimmer() const { return m_data.glimmer; }
    void setGlimmer(bool on) { m_data.glimmer = on; }
    bool showsOnChatFromCallers() const { return m_data.chatFromCallers; }
    void setShowOnChatFromCallers(bool on) { m_data.chatFromCallers = on; }
    bool showsOnAuthorizedCaller() const { return m_data.authorizedCaller; }
    void setShowOnAuthorizedCaller(bool on) { m_data.authorizedCaller = on; }
    bool showsOnCoverNotesFromCallers() const { return m_data.coverNotesFromCallers; }
    void setShowOnCoverNotesFromCallers(bool on) { m_data.coverNotesFromCallers = on; }
    bool showsOnChatFromPeopleICall() const { return m_data.chatFromPeopleICall; }
    void setShowOnChatFromPeopleICall(bool on) { m_data.chatFromPeopleICall = on; }
    bool showsOnCoverNotesWhenICall() const { return m_data.coverNotesWhenICall; }
    void setShowOnCoverNotesWhenICall(bool on) { m_data.coverNotesWhenICall = on; }

    // Which page the record's sheet shows: 0 the calling side's, 1 the answering side's. Not
    // stored.
    int getDisplayContext() const { return m_displayContext; }
    void setDisplayContext(int context) { m_displayContext = context; }

private:
    struct Data {
        bool glimmer = true;
        bool chatFromCallers = true;
        bool authorizedCaller = true;
        bool coverNotesFromCallers = true;
        bool chatFromPeopleICall = true;
        bool coverNotesWhenICall = true;

        // The flags in their stored order.
        template <class S, class F> static void Fields(S& s, F f) {
            f(s.glimmer);
            f(s.chatFromCallers);
            f(s.authorizedCaller);
            f(s.coverNotesFromCallers);
            f(s.chatFromPeopleICall);
            f(s.coverNotesWhenICall);
        }
    };
    Data m_data;
    int m_displayContext = 0;
};

class Aps_Display_Settings_Container : public Aps_Table<Aps_Display_Settings_Container, Aps_Display_Settings> {};
