// Gfc_LogFont: a LOGFONTA kept in settings records, with its own text form and a version.
//
// The clip precision is not part of the value: the text form has no field for it, and copies
// and assignments leave the target's own clip precision alone (a new object has 0).
#pragma once

#include <windows.h>
#include <istream>
#include <ostream>

class Gfc_LogFont : public LOGFONTA {
public:
    // The version a new object carries and writes.
    static constexpr int CurrentVersion = 1;

    // Every field 0, face name empty.
    Gfc_LogFont();
    Gfc_LogFont(const LOGFONTA& font);
    Gfc_LogFont(const Gfc_LogFont& other);
    Gfc_LogFont& operator=(const LOGFONTA& font);
    Gfc_LogFont& operator=(const Gfc_LogFont& other);

    // Text form: version, then "(" height " ," width " ," escapement " ," orientation " ,"
    // weight " ," then italic, underline, strike-out, character set, output precision, quality
    // and pitch-and-family as one raw character each, each followed by " ,", then the face
    // name as a CString, " ," and ")". A version below 1 is not read further and the object
    // stays as it was; so does a failed read.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    virtual ~Gfc_LogFont() = default;

    int version = CurrentVersion;

private:
    // Everything but the clip precision; the face name up to its terminator.
    void CopyFont(const LOGFONTA& font);
};

inline std::ostream& operator<<(std::ostream& os, const Gfc_LogFont& font) { return font.Write(os); }
inline std::istream& operator>>(std::istream& is, Gfc_LogFont& font) { return font.Read(is); }
