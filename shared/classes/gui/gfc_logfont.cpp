/*
 * Copies and streams a LOGFONTA together with a version number. CopyFont is the one place that
 * lists the copied fields, and the constructors, the assignments and the last step of Read go
 * through it. Write and Read must name the fields in the same order, the seven single-byte ones as
 * raw characters.
 */
#include "classes/gui/gfc_logfont.h"

#include <cstring>

#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"
#include "classes/gui/gfc_face_name.h"

Gfc_LogFont::Gfc_LogFont() : LOGFONTA() {}

// LOGFONTA() zeroes the structure first, which gives the clip precision its 0, as CopyFont does
// not set it.
Gfc_LogFont::Gfc_LogFont(const LOGFONTA& font) : LOGFONTA() { CopyFont(font); }

Gfc_LogFont::Gfc_LogFont(const Gfc_LogFont& other) : LOGFONTA(), version(other.version) { CopyFont(other); }

// The version stays as it is, since a plain LOGFONTA has none to give.
Gfc_LogFont& Gfc_LogFont::operator=(const LOGFONTA& font) {
    CopyFont(font);
    return *this;
}

Gfc_LogFont& Gfc_LogFont::operator=(const Gfc_LogFont& other) {
    if (this != &other) {
        CopyFont(other);
        version = other.version;
    }
    return *this;
}

void Gfc_LogFont::CopyFont(const LOGFONTA& font) {
    lfHeight = font.lfHeight;
    lfWidth = font.lfWidth;
    lfEscapement = font.lfEscapement;
    lfOrientation = font.lfOrientation;
    lfWeight = font.lfWeight;
    lfItalic = font.lfItalic;
    lfUnderline = font.lfUnderline;
    lfStrikeOut = font.lfStrikeOut;
    lfCharSet = font.lfCharSet;
    lfOutPrecision = font.lfOutPrecision;
    lfQuality = font.lfQuality;
    lfPitchAndFamily = font.lfPitchAndFamily;
    Gfc_CopyFaceName(lfFaceName, font.lfFaceName);
}

std::ostream& Gfc_LogFont::Write(std::ostream& os) const {
    std::ostream::sentry ok(os);
    if (!ok) return os;
    os << Stm_OutVersion(version) << Stm_OutOpen << lfHeight << Stm_OutSeparator << lfWidth << Stm_OutSeparator
       << lfEscapement << Stm_OutSeparator << lfOrientation << Stm_OutSeparator << lfWeight << Stm_OutSeparator;
    // put writes the byte itself, not digits, so each of these fields takes exactly one character.
    for (BYTE b : {lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfQuality, lfPitchAndFamily})
        os.put(static_cast<char>(b)) << Stm_OutSeparator;
    os << CString(lfFaceName) << Stm_OutSeparator << Stm_OutClose;
    if (os.flags() & std::ios::unitbuf) os.flush();
    return os;
}

std::istream& Gfc_LogFont::Read(std::istream& is) {
    std::istream::sentry ok(is);
    if (!ok) return is;
    int readVersion = version;
    is >> Stm_InVersion(readVersion);
    // Leaves the stream good when only the version is below 1; the rest of the record then stays
    // unread.
    if (!is || readVersion < 1) return is;
    // Fields are read into a copy, so a record that breaks off halfway leaves this object
    // untouched.
    Gfc_LogFont font(*this);
    is >> Stm_InOpen >> Stm_InNumber(font.lfHeight) >> Stm_InSeparator >> Stm_InNumber(font.lfWidth) >>
        Stm_InSeparator >> Stm_InNumber(font.lfEscapement) >> Stm_InSeparator >> Stm_InNumber(font.lfOrientation) >>
        Stm_InSeparator >> Stm_InNumber(font.lfWeight) >> Stm_InSeparator;
    for (BYTE* b : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet, &font.lfOutPrecision,
                    &font.lfQuality, &font.lfPitchAndFamily}) {
        char c = 0;
        // get does not skip white space as >> would: a pitch-and-family of 32 (FF_SWISS with
        // default pitch) is stored as a blank and must still be read as a value.
        is.get(c) >> Stm_InSeparator;
        *b = static_cast<BYTE>(c);
    }
    CString face;
    is >> face >> Stm_InSeparator >> Stm_InClose;
    if (!is) return is;
    Gfc_CopyFaceName(font.lfFaceName, face);
    // CopyFont does not carry the version, so the one just read is set separately after it.
    CopyFont(font);
    version = readVersion;
    return is;
}
