/*
 * Saves and loads the program's options as a short text holding the threshold, plus four records
 * that live in tables of their own. Write therefore changes those tables as well as the stream,
 * and Read takes the records back from them. The retry rules take no part in either direction.
 */
#include "settings/aps_call_settings.h"

#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"

namespace {

// The four tables of the embedded records, the answering side's connect table qualified.
struct Embedded_Tables {
    // Qualified on construction, so that each load, store or stream of this table reaches the
    // answering side's records.
    Embedded_Tables() { connect.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier); }

    Aps_Connect_Settings_Container connect;
    Aps_Answer_Security_Container security;
    Aps_Display_Settings_Container display;
    Aps_User_Info_Container user;
};

}  // namespace

// A new connect record describes the calling side, which Aps_IsAnswerConnection would not accept.
Aps_Call_Settings::Aps_Call_Settings() { m_answerConnection.setCallingSide(false); }

std::ostream& Aps_Call_Settings::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << Stm_OutOpen << m_skifflineThreshold << Stm_OutSeparator << Stm_OutClose;
    Embedded_Tables tables;
    // Works on a copy because Write is const; the cleared flag is what lets the next Read find the
    // record again.
    Aps_Connect_Settings answering(m_answerConnection);
    answering.setCallingSide(false);
    Aps_StoreAsFirstOf(tables.connect, answering, Aps_IsAnswerConnection);
    Aps_StoreAsFirst(tables.security, m_answerSecurity);
    Aps_StoreAsFirst(tables.display, m_display);
    Aps_StoreAsFirst(tables.user, m_user);
    // The tables are streamed after the four stores, so a backup contains the current values.
    if (GetStreamFlag()) {
        os << Stm_OutOpen << tables.connect << Stm_OutSeparator << tables.security << Stm_OutSeparator
           << tables.display << Stm_OutSeparator << tables.user << Stm_OutClose << Stm_OutLineEnd;
    }
    return os;
}

std::istream& Aps_Call_Settings::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Aps_Call_Settings")) return is;
    int threshold = 0;
    is >> Stm_InOpen;
    Aps_ReadInt(is, threshold) >> Stm_InSeparator >> Stm_InClose;
    if (!is) return is;
    Embedded_Tables tables;
    if (GetStreamFlag()) {
        is >> Stm_InOpen >> tables.connect >> Stm_InSeparator >> tables.security >> Stm_InSeparator >> tables.display
           >> Stm_InSeparator >> tables.user >> Stm_InClose >> Stm_InLineEnd;
        if (!is) return is;
    }
    // Members change from here on, after the last stream check. The loads follow the merge, so
    // restored records are the ones picked up.
    m_version = kVersion;
    m_skifflineThreshold = threshold;
    Aps_LoadFirstOf(tables.connect, m_answerConnection, Aps_IsAnswerConnection);
    Aps_LoadFirst(tables.security, m_answerSecurity);
    Aps_LoadFirst(tables.display, m_display);
    Aps_LoadFirst(tables.user, m_user);
    return is;
}

bool Aps_Call_Settings::answersWithSkiffline() const {
    return m_answerConnection.getAnswerVia() == Aps_Connect_Settings::ModemAndNetwork;
}

int Aps_Call_Settings::Compare(const Gfc_Contained&) const { return 0; }

