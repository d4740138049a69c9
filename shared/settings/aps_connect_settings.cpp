/*
 * Holds how a call is placed or answered, and finds the record for each side in its table. Most
 * questions about a call go through getEffectiveType, which combines the stored type with the
 * Skiffline flag, while the answering side is judged by its answer-via and network mode. Write
 * stores a resolved type without changing the record, and Read builds a complete copy before
 * replacing it. The load and store functions at the end use the calling-side flag to keep the two
 * kinds of record apart when they share a table.
 */
#include "settings/aps_connect_settings.h"

#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"

std::ostream& Aps_Connect_Settings::Write(std::ostream& os) const {
    int type = m_connectType;
    unsigned char skiffline = m_skiffline;
    // Resolved in local copies, so the wizard's choices survive a write: a record of type 4 with
    // neither not-sure flag is written as type 0 with flag 0, yet still holds 4 afterwards.
    ResolvedType(type, skiffline);
    os << Stm_OutVersion(kVersion) << Stm_OutOpen << (m_callingSide ? 1 : 0) << Stm_OutSeparator << type
       << Stm_OutSeparator << m_answerVia << Stm_OutSeparator << m_answerNetworkMode << Stm_OutSeparator
       << static_cast<int>(skiffline) << Stm_OutSeparator << static_cast<int>(m_firstAvailableModem)
       << Stm_OutClose;
    m_socket.Write(os);
    m_modem.Write(os);
    // The modem part ends in a digit: the separator keeps the count apart from it.
    os << Stm_OutSeparator << static_cast<int>(m_lineDevices.size());
    for (const Cnt_Tapi_Settings& device : m_lineDevices) device.Write(os);
    return os << Stm_OutLineEnd;
}

std::istream& Aps_Connect_Settings::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Aps_Connect_Settings")) return is;
    // Starts from this record, not from defaults, so that what the text does not carry, such as
    // the wizard's state and the display context, survives the assignment at the end.
    Aps_Connect_Settings read(*this);
    is >> Stm_InOpen;
    Aps_ReadFlag(is, read.m_callingSide) >> Stm_InSeparator;
    Aps_ReadIntIn(is, read.m_connectType, DynamicAddress, NotSure) >> Stm_InSeparator;
    Aps_ReadIntIn(is, read.m_answerVia, ModemOnly, ModemAndNetwork) >> Stm_InSeparator;
    Aps_ReadIntIn(is, read.m_answerNetworkMode, DialUpAsNeeded, PermanentNetwork) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.m_skiffline) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.m_firstAvailableModem) >> Stm_InClose;
    if (!is) return is;
    read.m_socket.Read(is);
    if (!is) return is;
    read.m_modem.Read(is);
    is >> Stm_InSeparator;
    int count = 0;
    if (!Aps_ReadIntIn(is, count, 0, kMaxLineDevices)) return is;
    // The copy brought the old devices along; without this the devices read would be appended to
    // them.
    read.m_lineDevices.clear();
    // Stops at the first device that fails. That device is still appended, but the whole copy is
    // dropped below.
    for (int i = 0; i < count && is; ++i) {
        Cnt_Tapi_Settings device;
        device.Read(is);
        read.m_lineDevices.push_back(device);
    }
    is >> Stm_InLineEnd;
    if (!is) return is;
    read.m_version = kVersion;
    *this = read;
    return is;
}

int Aps_Connect_Settings::Compare(const Gfc_Contained& other) const {
    const int order = m_socket.m_userId.CompareNoCase(Gfc_Reference_Cast<const Aps_Connect_Settings>(other).m_socket.m_userId);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int Aps_Connect_Settings::getEffectiveType() const {
    // The flag matters for type 0 alone: a new record has type 2 with the flag set and still
    // yields 2, while type 0 with the flag yields 3.
    return m_connectType == DynamicAddress && m_skiffline ? Skiffline : m_connectType;
}

void Aps_Connect_Settings::setConnectType(int type) {
    // Without this a change to type 0 could still count as Skiffline. To get type 0 with the flag,
    // set the flag after the type. Types 1, 2 and 4 leave the flag as it is.
    if (type == DynamicAddress) m_skiffline = 0;
    if (type == Skiffline) m_skiffline = 1;
    m_connectType = type;
}

bool Aps_Connect_Settings::usesPhone() const {
    const int type = getEffectiveType();
    return type == ModemCall || type == Skiffline;
}

bool Aps_Connect_Settings::usesInternet() const {
    const int type = getEffectiveType();
    return type == DynamicAddress || type == PermanentAddress || type == Skiffline;
}

bool Aps_Connect_Settings::usesDirectory() const { return m_connectType == DynamicAddress && !m_skiffline; }

bool Aps_Connect_Settings::usesSkiffline() const {
    // The connect type has no say on the answering side, so an answering record of type 3 that
    // accepts the modem alone gives false.
    if (m_callingSide) return getEffectiveType() == Skiffline;
    return m_answerVia == ModemAndNetwork;
}

Aps_Connect_Settings::ConnectionKind Aps_Connect_Settings::getConnectionKind(bool dialUpActive) const {
    switch (getEffectiveType()) {
    case DynamicAddress:
        return DirectorySocket;
    case PermanentAddress:
        return PlainSocket;
    case ModemCall:
        return ModemLine;
    case Skiffline:
        return dialUpActive ? DirectorySocket : ModemLine;
    default:
        return NoConnection;
    }
}

bool Aps_Connect_Settings::hasWhatTheCallNeeds(int type) const {
    if (getUniqueName().IsEmpty()) return false;
    const Cnt_Socket_Ils_Settings& socket = getSocketSettings();
    // The type is the caller's and the Skiffline flag is not consulted here. For a record of type
    // 0 with the flag set, passing the stored type checks the server alone, while passing the
    // effective type 3 also checks the country and number.
    switch (type) {
        case 0: return !socket.m_directoryServer.IsEmpty();
        case 1: return !socket.m_host.IsEmpty();
        case 2: return getTapiSettings().m_countryCode != 0 && !getPhoneNumber().IsEmpty();
        case 3:
            return !socket.m_directoryServer.IsEmpty() && getTapiSettings().m_countryCode != 0 &&
                   !getPhoneNumber().IsEmpty();
        default: return false;
    }
}

bool Aps_Connect_Settings::usesModem() const { return m_answerVia == ModemOnly || m_answerVia == ModemAndNetwork; }

bool Aps_Connect_Settings::answersOnPermanentNetwork() const {
    return (m_answerVia == NetworkOnly || m_answerVia == ModemAndNetwork) && m_answerNetworkMode == PermanentNetwork;
}

bool Aps_Connect_Settings::keepsNetworkOnline() const {
    // Wider than answersOnPermanentNetwork: with NetworkOnly and mode 1 this is true and that one
    // false.
    return (m_answerVia == NetworkOnly || m_answerVia == ModemAndNetwork) && m_answerNetworkMode != DialUpAsNeeded;
}

CString Aps_Connect_Settings::getAddressText() const {
    switch (getEffectiveType()) {
    case PermanentAddress:
        return m_socket.m_host;
    case DynamicAddress:
        return m_socket.m_directoryServer;
    case ModemCall:
    case Skiffline:
        return m_modem.m_phoneNumber;
    default:
        return CString();
    }
}

void Aps_Connect_Settings::fillTypeFromAddresses() {
    const bool phone = !m_modem.m_phoneNumber.IsEmpty();
    const bool address = !m_socket.m_host.IsEmpty();
    // With both or neither known, no branch applies. The Skiffline flag is left alone, as it has
    // no effect on types 1 and 2.
    if (phone && !address) m_connectType = ModemCall;
    if (address && !phone) m_connectType = PermanentAddress;
}

void Aps_Connect_Settings::resolveNotSure() {
    int type = m_connectType;
    unsigned char skiffline = m_skiffline;
    ResolvedType(type, skiffline);
    // The two not-sure flags stay set, so a type chosen later is overridden again by the next
    // resolve or write unless they are cleared first.
    m_connectType = type;
    m_skiffline = skiffline;
}

void Aps_Connect_Settings::ResolvedType(int& type, unsigned char& skiffline) const {
    // The flags override any chosen type, not just NotSure: type 3 with the Internet flag becomes
    // 1.
    if (m_internetNotSure) type = PermanentAddress;
    if (m_modemNotSure) type = ModemCall;
    if (type == NotSure) {
        type = DynamicAddress;
        // Left set, the flag would turn the new type 0 into an effective type 3, which needs a
        // phone number too.
        skiffline = 0;
    }
}

// ---- Where the answering record and an entry's record lie ----------------------------------------

bool Aps_IsAnswerConnection(const Aps_Connect_Settings& settings) { return !settings.isCallingSide(); }

bool Aps_IsAnswerConnectionTable(const CString& qualifier) {
    return qualifier.CompareNoCase(Aps_Connect_Settings::kAnswerSettingsQualifier) == 0;
}

bool Aps_LoadAnswerConnection(Aps_Connect_Settings& settings) {
    Aps_Connect_Settings_Container table;
    table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
    return Aps_LoadFirstOf(table, settings, Aps_IsAnswerConnection);
}

void Aps_StoreAnswerConnection(const Aps_Connect_Settings& settings) {
    Aps_Connect_Settings answering(settings);
    answering.setCallingSide(false);
    Aps_Connect_Settings_Container table;
    table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
    Aps_StoreAsFirstOf(table, answering, Aps_IsAnswerConnection);
}

bool Aps_LoadEntryConnection(Aps_Connect_Settings_Container& table, Aps_Connect_Settings& settings) {
    if (Aps_LoadFirstOf(table, settings, [](const Aps_Connect_Settings& s) { return s.isCallingSide(); })) return true;
    // The fallback is barred in the shared table because the first record there may be the
    // answering one, which would then pass for the entry's.
    return !Aps_IsAnswerConnectionTable(table.GetQualifier()) && Aps_LoadFirst(table, settings);
}

void Aps_StoreEntryConnection(Aps_Connect_Settings_Container& table, const Aps_Connect_Settings& settings) {
    if (!Aps_IsAnswerConnectionTable(table.GetQualifier())) {
        // In a table of the entry's own the first record is overwritten whatever its flag, and the
        // flag is stored as given.
        Aps_StoreAsFirst(table, settings);
        return;
    }
    Aps_Connect_Settings calling(settings);
    // Set before storing, so that the selection below and later loads recognise the record as the
    // entry's and the answering record beside it is not overwritten.
    calling.setCallingSide(true);
    Aps_StoreAsFirstOf(table, calling, [](const Aps_Connect_Settings& s) { return s.isCallingSide(); });
}
