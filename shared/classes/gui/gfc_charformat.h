// Gfc_CharFormat: a rich-edit character format (CHARFORMATA) kept in settings records, with
// its own text form, a version and an order. Its size field is always that of CHARFORMATA.
#pragma once

#include <windows.h>
#include <richedit.h>
#include <istream>
#include <ostream>

class Gfc_CharFormat : public CHARFORMATA {
public:
    // The version a new object carries and writes.
    static constexpr int CurrentVersion = 1;

    // Every field 0, face name empty.
    Gfc_CharFormat();
    Gfc_CharFormat(const CHARFORMATA& format);
    Gfc_CharFormat(const Gfc_CharFormat& other);
    // Copies mask, effects, height, offset, colour, character set, pitch-and-family and the
    // face name (up to its terminator); from a Gfc_CharFormat also the version.
    Gfc_CharFormat& operator=(const CHARFORMATA& format);
    Gfc_CharFormat& operator=(const Gfc_CharFormat& other);

    // Text form: version, then "(" mask " ," effects " ," height " ," offset " ," colour " ,"
    // character set " ," pitch-and-family " ," face name (as a CString) " ," ")", numbers in
    // decimal. A version below 1 is not read further and the object stays as it was; so does
    // a failed read.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    // Effects, then height, then colour, each as other's minus this one's, the first
    // difference being the result; then strcmp of other's face name against this one's.
    // 0 when the formats look the same. The mask and offset take no part.
    virtual int Compare(const CHARFORMATA& other) const;
    virtual ~Gfc_CharFormat() = default;

    bool operator==(const CHARFORMATA& other) const { return Compare(other) == 0; }
    bool operator!=(const CHARFORMATA& other) const { return Compare(other) != 0; }
    // Compare gives 0 or less: this format is not before the other.
    bool operator>=(const CHARFORMATA& other) const { return Compare(other) <= 0; }
    // Compare gives more than 0: this format is before the other.
    bool operator<(const CHARFORMATA& other) const { return Compare(other) > 0; }

    int version = CurrentVersion;

private:
    void CopyFormat(const CHARFORMATA& format);
};

inline std::ostream& operator<<(std::ostream& os, const Gfc_CharFormat& format) { return format.Write(os); }
inline std::istream& operator>>(std::istream& is, Gfc_CharFormat& format) { return format.Read(is); }
