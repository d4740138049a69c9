/*
 * Copies, compares and streams a CHARFORMATA together with a version number. Constructors and
 * assignments go through CopyFormat, which leaves cbSize and the version alone; those are handled
 * by the callers. Write puts the fields out as decimal numbers followed by the face name, and Read
 * takes them in the same order into locals before it changes the object.
 */
#include "classes/gui/gfc_charformat.h"

#include <cstring>

#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"
#include "classes/gui/gfc_face_name.h"

static_assert(sizeof(CHARFORMATA) == 60, "the stored character format has a fixed size");

// CHARFORMATA() zeroes the fields; cbSize must then be set, since rich-edit controls tell the
// structure's variant by it.
Gfc_CharFormat::Gfc_CharFormat() : CHARFORMATA() { cbSize = sizeof(CHARFORMATA); }

// Delegating to the default constructor comes first because CopyFormat does not set cbSize.
Gfc_CharFormat::Gfc_CharFormat(const CHARFORMATA& format) : Gfc_CharFormat() { CopyFormat(format); }

Gfc_CharFormat::Gfc_CharFormat(const Gfc_CharFormat& other) : Gfc_CharFormat() {
    CopyFormat(other);
    version = other.version;
}

// A plain CHARFORMATA carries no version, so this object keeps the one it has.
Gfc_CharFormat& Gfc_CharFormat::operator=(const CHARFORMATA& format) {
    CopyFormat(format);
    return *this;
}

Gfc_CharFormat& Gfc_CharFormat::operator=(const Gfc_CharFormat& other) {
    if (this != &other) {
        CopyFormat(other);
        version = other.version;
    }
    return *this;
}

// cbSize is left out on purpose: a source may state another size, while this object's must stay
// that of CHARFORMATA.
void Gfc_CharFormat::CopyFormat(const CHARFORMATA& format) {
    dwMask = format.dwMask;
    dwEffects = format.dwEffects;
    yHeight = format.yHeight;
    yOffset = format.yOffset;
    crTextColor = format.crTextColor;
    bCharSet = format.bCharSet;
    bPitchAndFamily = format.bPitchAndFamily;
    Gfc_CopyFaceName(szFaceName, format.szFaceName);
}

std::ostream& Gfc_CharFormat::Write(std::ostream& os) const {
    std::ostream::sentry ok(os);
    if (!ok) return os;
    // The two BYTE fields are cast to int so that they come out as digits; a character set of 2 is
    // written as "2", not as the character with code 2.
    os << Stm_OutVersion(version) << Stm_OutOpen << static_cast<unsigned long>(dwMask) << Stm_OutSeparator
       << static_cast<unsigned long>(dwEffects) << Stm_OutSeparator << static_cast<long>(yHeight) << Stm_OutSeparator
       << static_cast<long>(yOffset) << Stm_OutSeparator << static_cast<unsigned long>(crTextColor)
       << Stm_OutSeparator << static_cast<int>(bCharSet) << Stm_OutSeparator << static_cast<int>(bPitchAndFamily)
       << Stm_OutSeparator << CString(szFaceName) << Stm_OutSeparator << Stm_OutClose;
    if (os.flags() & std::ios::unitbuf) os.flush();
    return os;
}

std::istream& Gfc_CharFormat::Read(std::istream& is) {
    std::istream::sentry ok(is);
    if (!ok) return is;
    // Starts from the object's own version, which therefore stays in force when the stream carries
    // no version marks.
    int readVersion = version;
    is >> Stm_InVersion(readVersion);
    // A version below 1 returns without setting failbit, so the caller sees a good stream and an
    // unchanged object.
    if (!is || readVersion < 1) return is;
    unsigned long mask = 0, effects = 0, colour = 0;
    long height = 0, offset = 0;
    int charSet = 0, pitchAndFamily = 0;
    CString face;
    is >> Stm_InOpen >> Stm_InNumber(mask) >> Stm_InSeparator >> Stm_InNumber(effects) >> Stm_InSeparator >>
        Stm_InNumber(height) >> Stm_InSeparator >> Stm_InNumber(offset) >> Stm_InSeparator >> Stm_InNumber(colour) >>
        Stm_InSeparator >> Stm_InNumber(charSet) >> Stm_InSeparator >> Stm_InNumber(pitchAndFamily) >>
        Stm_InSeparator >> face >> Stm_InSeparator >> Stm_InClose;
    if (!is) return is;
    dwMask = mask;
    dwEffects = effects;
    yHeight = height;
    yOffset = offset;
    crTextColor = colour;
    bCharSet = static_cast<BYTE>(charSet);
    bPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    Gfc_CopyFaceName(szFaceName, face);
    version = readVersion;
    return is;
}

int Gfc_CharFormat::Compare(const CHARFORMATA& other) const {
    // The differences run from this object to the other: with equal effects, a height of 200 there
    // against 240 here gives -40, which operator>= takes as true.
    if (other.dwEffects != dwEffects) return static_cast<int>(other.dwEffects - dwEffects);
    if (other.yHeight != yHeight) return static_cast<int>(other.yHeight - yHeight);
    if (other.crTextColor != crTextColor) return static_cast<int>(other.crTextColor - crTextColor);
    return std::strcmp(other.szFaceName, szFaceName);
}
