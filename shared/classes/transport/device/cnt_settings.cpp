/*
 * Turns connection settings records into text and back through iostreams. Write and Read mirror
 * each other: both run the parent class first, then handle a version mark, then the fields in one
 * fixed order with separators between them, so a change to one side has to be matched in the
 * other. Readers parse into locals and copy to the members only while the stream is still good, so
 * text cut off part way leaves no half-filled group of fields. The returned stream's state is the
 * only report of failure.
 */
#include "classes/transport/device/cnt_settings.h"

#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"

// A pointer to a literal is set before any constructor runs, so settings objects with static
// lifetime elsewhere can copy it.
const char* const Cnt_Socket_Ils_Settings::kDefaultDirectoryServer = "ils.morvenhal.com";

std::istream& Cnt_Base_Settings::Read(std::istream& is) { return is; }

std::ostream& Cnt_Base_Settings::Write(std::ostream& os) const { return os; }

Cnt_Base_Settings::~Cnt_Base_Settings() = default;

std::ostream& Cnt_Socket_Settings::Write(std::ostream& os) const {
    Cnt_Base_Settings::Write(os);
    return os << Stm_OutVersion(kVersion) << static_cast<unsigned long>(m_port) << Stm_OutSeparator << m_host;
}

std::istream& Cnt_Socket_Settings::Read(std::istream& is) {
    Cnt_Base_Settings::Read(is);
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    unsigned long port = 0;
    CString host;
    is >> port >> Stm_InSeparator >> host;
    // A port can parse as a number and still be out of range: 65535 is kept, 65536 sets failbit
    // and changes no member.
    if (!is || port > 0xFFFF) {
        is.setstate(std::ios::failbit);
        return is;
    }
    m_port = static_cast<UINT>(port);
    m_host = host;
    m_version = kVersion;
    return is;
}

Cnt_Socket_Ils_Settings::Cnt_Socket_Ils_Settings() : m_directoryServer(kDefaultDirectoryServer) {}

std::ostream& Cnt_Socket_Ils_Settings::Write(std::ostream& os) const {
    Cnt_Socket_Settings::Write(os);
    return os << Stm_OutVersion(kVersion) << m_userId << Stm_OutSeparator << m_directoryServer;
}

std::istream& Cnt_Socket_Ils_Settings::Read(std::istream& is) {
    Cnt_Socket_Settings::Read(is);
    // kVersion is inherited from the socket record, so raising it there changes both marks in the
    // text.
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    CString userId, server;
    is >> userId >> Stm_InSeparator >> server;
    if (!is) return is;
    m_userId = userId;
    m_directoryServer = server;
    m_ilsVersion = kVersion;
    return is;
}

std::ostream& Cnt_Tapi_Settings::Write(std::ostream& os) const {
    Cnt_Base_Settings::Write(os);
    return os << Stm_OutVersion(kVersion) << static_cast<unsigned long>(m_countryId) << Stm_OutSeparator
              << static_cast<unsigned long>(m_countryCode) << Stm_OutSeparator << m_countryText << Stm_OutSeparator
              << m_areaCode << Stm_OutSeparator << m_phoneNumber << Stm_OutSeparator << m_deviceName
              << Stm_OutSeparator << static_cast<unsigned long>(m_permanentLineId) << Stm_OutSeparator
              << (m_useDialingRules ? 1 : 0);
}

std::istream& Cnt_Tapi_Settings::Read(std::istream& is) {
    Cnt_Base_Settings::Read(is);
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    // Write sends the DWORD members as unsigned long and the flag as an int, so they are read back
    // through the same types.
    unsigned long countryId = 0, countryCode = 0, lineId = 0;
    int rules = 0;
    CString countryText, areaCode, phoneNumber, deviceName;
    is >> countryId >> Stm_InSeparator >> countryCode >> Stm_InSeparator >> countryText >> Stm_InSeparator >>
        areaCode >> Stm_InSeparator >> phoneNumber >> Stm_InSeparator >> deviceName >> Stm_InSeparator >> lineId >>
        Stm_InSeparator >> rules;
    // The flag is written as 0 or 1; anything else is damage, not a setting.
    if (!is || (rules != 0 && rules != 1)) {
        is.setstate(std::ios::failbit);
        return is;
    }
    m_countryId = countryId;
    m_countryCode = countryCode;
    m_countryText = countryText;
    m_areaCode = areaCode;
    m_phoneNumber = phoneNumber;
    m_deviceName = deviceName;
    m_permanentLineId = lineId;
    m_useDialingRules = rules == 1;
    m_version = kVersion;
    return is;
}
