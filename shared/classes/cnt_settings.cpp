/*
 * Writes and reads connection settings as text in layers: each Write and Read runs its base's
 * first, then handles its own version mark and fields. The port and host therefore stand before
 * the user id and directory server. A Read takes its fields into locals and stores them only while
 * the stream is good, so a failure within a layer leaves that layer's members alone.
 */
#include "classes/cnt_settings.h"

#include "classes/gfc_string_stream.h"
#include "classes/stm_manip.h"

const char* const Cnt_Socket_Ils_Settings::kDefaultDirectoryServer = "ils.morvenhal.com";

namespace {

// Reads the version mark; true when it is the known one (else the stream has failed).
bool ReadKnownVersion(std::istream& is, int known) {
    // Preset to the known version, so that a manipulator that leaves the variable untouched counts
    // as a match.
    int version = known;
    is >> Stm_InVersion(version);
    if (is && version != known) is.setstate(std::ios::failbit);
    return static_cast<bool>(is);
}

}  // namespace

std::istream& Cnt_Base_Settings::Read(std::istream& is) { return is; }

std::ostream& Cnt_Base_Settings::Write(std::ostream& os) const { return os; }

Cnt_Base_Settings::~Cnt_Base_Settings() = default;

std::ostream& Cnt_Socket_Settings::Write(std::ostream& os) const {
    Cnt_Base_Settings::Write(os);
    return os << Stm_OutVersion(kVersion) << static_cast<unsigned long>(m_port) << Stm_OutSeparator << m_host;
}

std::istream& Cnt_Socket_Settings::Read(std::istream& is) {
    Cnt_Base_Settings::Read(is);
    if (!ReadKnownVersion(is, kVersion)) return is;
    unsigned long port = 0;
    CString host;
    is >> port >> Stm_InSeparator >> host;
    // Read as unsigned long, a port past 65535 is still seen as such here: 70000 fails the stream.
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
    if (!is || !ReadKnownVersion(is, kVersion)) return is;
    CString userId, server;
    is >> userId >> Stm_InSeparator >> server;
    if (!is) return is;
    m_userId = userId;
    m_directoryServer = server;
    m_ilsVersion = kVersion;
    return is;
}
