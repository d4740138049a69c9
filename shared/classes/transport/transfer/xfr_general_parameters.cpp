/*
 * Writes and reads the settings as one versioned text record; both directions walk Fields, so
 * their order cannot differ.
 */
#include "classes/transport/transfer/xfr_general_parameters.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_database.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"

std::ostream& Xfr_GeneralParameters::Write(std::ostream& os) const {
    os << Stm_OutVersion(Version) << Stm_OutOpen;
    bool first = true;
    Fields(*this, [&](const auto& field) {
        if (!first) os << Stm_OutSeparator;
        first = false;
        os << field;
    });
    return os << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Xfr_GeneralParameters::Read(std::istream& is) {
    int version = Version;
    is >> Stm_InVersion(version);
    // Tested only on a good stream: a version that does not parse fails the stream instead of
    // throwing.
    if (is && version != Version) EXC_THROW(new Exc_Database(0, "Unsupported version.", ""));
    // Parsing fills a copy, so a text that breaks off halfway leaves this object unchanged.
    Xfr_GeneralParameters read(*this);
    is >> Stm_InOpen;
    bool first = true;
    Fields(read, [&](auto& field) {
        if (!first) is >> Stm_InSeparator;
        first = false;
        is >> field;
    });
    is >> Stm_InClose >> Stm_InLineEnd;
    if (is) *this = read;
    return is;
}
