// Font descriptions kept in settings records: Gfc_LogFont and Gfc_CharFormat.
#include <gtest/gtest.h>

#include <cstring>

#include "classes/gui/gfc_charformat.h"
#include "classes/gui/gfc_logfont.h"
#include "value_streams.h"

using namespace kv_test;

namespace {

// Checks how two font structures are stored as text, read back, copied and compared. BoldArial and
// SansSerif build the samples; WrittenWith and ReadWith move them through a stream in one of
// several modes, and SameFont and SameFormat compare the plain Windows structures afterwards. The
// version number lies outside those structures, so the tests check it separately. Failed reads go
// into a record whose earlier content is known, which makes a partial change visible.
Gfc_LogFont BoldArial() {
    Gfc_LogFont font;
    font.lfHeight = -12;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfOutPrecision = 3;
    font.lfQuality = 2;
    font.lfPitchAndFamily = 0x22;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

// Compares the raw bytes, so whatever follows the zero in lfFaceName counts too: two fonts with
// the same name but different leftovers behind it are not the same here.
bool SameFont(const LOGFONTA& a, const LOGFONTA& b) { return std::memcmp(&a, &b, sizeof(LOGFONTA)) == 0; }

Gfc_CharFormat SansSerif() {
    Gfc_CharFormat format;
    format.dwMask = 0xF800003F;
    format.yHeight = 160;
    format.bCharSet = 1;
    std::strcpy(format.szFaceName, "MS Sans Serif");
    return format;
}

// Also a raw comparison: cbSize, the mask and the bytes behind the face name's zero must match as
// well.
bool SameFormat(const CHARFORMATA& a, const CHARFORMATA& b) { return std::memcmp(&a, &b, sizeof(CHARFORMATA)) == 0; }

}  // namespace

TEST(GfcLogFont, TextForms) {
    const Gfc_LogFont font = BoldArial();
    // With no delimiters the numbers run together: -12, 0, 0, 0 and 700 become -12000700. The
    // one-byte fields follow as raw characters, without lfClipPrecision between \x03 and \x02. The
    // literal is split before Arial because the A would otherwise be taken as another hex digit of
    // \x22.
    EXPECT_EQ(Bytes("-12000700\x01\0\0\0\x03\x02\x22" "Arial"), WrittenWith(kPlain, font));
    EXPECT_EQ(Bytes("(-12 ,0 ,0 ,0 ,700 ,\x01 ,\0 ,\0 ,\0 ,\x03 ,\x02 ,\x22 ,(5 ,0 ,Arial) ,)"),
              WrittenWith(kFramed, font));
    EXPECT_EQ(Bytes("< 1 >(-12 ,0 ,0 ,0 ,700 ,\x01 ,\0 ,\0 ,\0 ,\x03 ,\x02 ,\x22 ,(5 ,0 ,Arial) ,)"),
              WrittenWith(kVersioned, font));
    // The numbers are still decimal digits in this mode. What changes is the name, which gets
    // eight bytes in front that start with its length, 5.
    EXPECT_EQ(Bytes("-12000700\x01\0\0\0\x03\x02\x22\x05\0\0\0\0\0\0\0Arial"), WrittenWith(kBinary, font));
}

TEST(GfcLogFont, RoundTripKeepsEverythingButTheClipPrecision) {
    Gfc_LogFont font = BoldArial();
    std::strcpy(font.lfFaceName, "Times New Roman");
    font.lfCharSet = ' ';  // a blank is a character like any other
    for (Stm_Flags flags : {kFramed, kVersioned}) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << flags);
        Gfc_LogFont read;
        // The clip precision is not in the text, so a value set beforehand must still be there
        // after the read. It is then made equal to the source's, since SameFont would otherwise
        // see the difference.
        read.lfClipPrecision = 9;
        ASSERT_TRUE(ReadWith(flags, WrittenWith(flags, font), read));
        EXPECT_EQ(9, read.lfClipPrecision);
        read.lfClipPrecision = font.lfClipPrecision;
        EXPECT_TRUE(SameFont(font, read));
        EXPECT_EQ(1, read.version);
    }
}

TEST(GfcLogFont, CopiesLeaveTheClipPrecisionAlone) {
    // Assigning to a LOGFONTA keeps the structure and drops the version.
    LOGFONTA plain = BoldArial();
    plain.lfClipPrecision = 5;
    Gfc_LogFont copy(plain);
    // A new object starts with clip precision 0 and not the source's 5, while an assignment
    // further down keeps the 7 its target already had.
    EXPECT_EQ(0, copy.lfClipPrecision);
    EXPECT_STREQ("Arial", copy.lfFaceName);
    EXPECT_EQ(700, copy.lfWeight);
    copy.lfClipPrecision = 7;
    copy = plain;
    EXPECT_EQ(7, copy.lfClipPrecision);
    Gfc_LogFont other = BoldArial();
    other.lfClipPrecision = 3;
    other.version = 4;
    copy = other;
    EXPECT_EQ(7, copy.lfClipPrecision);
    // Assigning from another Gfc_LogFont carries the version along, though still not the clip
    // precision.
    EXPECT_EQ(4, copy.version);
    EXPECT_EQ(0, Gfc_LogFont(other).lfClipPrecision);
}

TEST(GfcLogFont, VersionsAndDamagedText) {
    const std::string body = Bytes("(-12 ,0 ,0 ,0 ,700 ,\x01 ,\0 ,\0 ,\0 ,\x03 ,\x02 ,\x22 ,(5 ,0 ,Arial) ,)");
    // A version below 1 is not read further, without failing the stream.
    Gfc_LogFont font;
    std::string rest;
    EXPECT_TRUE(ReadWith(kVersioned, "< 0 >" + body, font, &rest));
    EXPECT_TRUE(SameFont(Gfc_LogFont(), font));
    // The 0 that was read is not stored: the font keeps version 1, and the stream stands right
    // behind the version mark with the whole body unread.
    EXPECT_EQ(1, font.version);
    EXPECT_EQ(body, rest);
    // A later version is read and kept.
    EXPECT_TRUE(ReadWith(kVersioned, "< 2 >" + body, font));
    EXPECT_TRUE(SameFont(BoldArial(), font));
    EXPECT_EQ(2, font.version);
    // Damaged text fails the stream and leaves the font as it was.
    for (const std::string& damaged : {"< 1 >" + body.substr(0, 30), "< 1 >" + body.substr(0, body.size() - 1),
                                       "< 1 >" + body.substr(0, 22) + ";" + body.substr(23), std::string("< x >")}) {
        SCOPED_TRACE(damaged);
        Gfc_LogFont before;
        // In the first three texts the weight 700 stands before the damage: one ends after the
        // third zero byte, one lacks the last parenthesis, and one has a semicolon for the comma
        // after \x01. If 400 is still there, values read before the failure were not stored.
        before.lfWeight = 400;
        Gfc_LogFont read = before;
        EXPECT_FALSE(ReadWith(kVersioned, damaged, read));
        EXPECT_TRUE(SameFont(before, read));
    }
}

TEST(GfcLogFont, LongFaceNameIsCutToTheStructure) {
    Gfc_LogFont font;
    ASSERT_TRUE(ReadWith(kFramed, Bytes("(0 ,0 ,0 ,0 ,0 ,\0 ,\0 ,\0 ,\0 ,\0 ,\0 ,\0 ,(40 ,0 ,"
                                        "0123456789012345678901234567890123456789) ,)"),
                         font));
    // lfFaceName holds 32 characters, so 31 of the 40 remain and the last place is the terminating
    // zero. The read still succeeds.
    EXPECT_STREQ("0123456789012345678901234567890", font.lfFaceName);
}

TEST(GfcCharFormat, SizeFieldAndTextForms) {
    const Gfc_CharFormat format = SansSerif();
    EXPECT_EQ(60u, format.cbSize);
    EXPECT_EQ(1, format.version);
    // The digits are the mask 0xF800003F as 4160749631, then 0, 160, 0, 0, 1 and 0. The character
    // set and pitch are written as numbers here, unlike the raw bytes of Gfc_LogFont, and cbSize
    // is not written.
    EXPECT_EQ("416074963101600010MS Sans Serif", WrittenWith(kPlain, format));
    EXPECT_EQ("(4160749631 ,0 ,160 ,0 ,0 ,1 ,0 ,(13 ,0 ,MS Sans Serif) ,)", WrittenWith(kFramed, format));
    EXPECT_EQ("< 1 >(4160749631 ,0 ,160 ,0 ,0 ,1 ,0 ,(13 ,0 ,MS Sans Serif) ,)", WrittenWith(kVersioned, format));
}

TEST(GfcCharFormat, RoundTripVersionsAndDamagedText) {
    Gfc_CharFormat format = SansSerif();
    format.dwEffects = CFE_BOLD | CFE_ITALIC;
    format.yOffset = -20;
    format.crTextColor = 0xFF0000;
    format.bPitchAndFamily = 0x31;
    for (Stm_Flags flags : {kFramed, kVersioned}) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << flags);
        Gfc_CharFormat read;
        ASSERT_TRUE(ReadWith(flags, WrittenWith(flags, format), read));
        EXPECT_TRUE(SameFormat(format, read));
    }
    const std::string body = "(4160749631 ,0 ,160 ,0 ,0 ,1 ,0 ,(13 ,0 ,MS Sans Serif) ,)";
    Gfc_CharFormat read;
    std::string rest;
    EXPECT_TRUE(ReadWith(kVersioned, "< 0 >" + body, read, &rest));
    EXPECT_TRUE(SameFormat(Gfc_CharFormat(), read));
    EXPECT_EQ(body, rest);
    for (const std::string& damaged : {"< 1 >" + body.substr(0, 20), "< 1 >" + body.substr(0, body.size() - 1),
                                       "< 1 >(4160749631 ;" + body.substr(13)}) {
        // The first text stops right after the height 160, the second lacks the last parenthesis,
        // and the third has a semicolon in place of the first comma.
        SCOPED_TRACE(damaged);
        Gfc_CharFormat unchanged;
        EXPECT_FALSE(ReadWith(kVersioned, damaged, unchanged));
        EXPECT_TRUE(SameFormat(Gfc_CharFormat(), unchanged));
    }
}

TEST(GfcCharFormat, CompareEffectsHeightColourThenFaceName) {
    const Gfc_CharFormat base = SansSerif();
    // The sign runs opposite to strcmp: Compare is positive when its argument is the greater one.
    // The base has no effects, so a bold argument gives 1; a height of 100 against the base's 160
    // gives -1.
    const struct {
        const char* what;
        void (*change)(CHARFORMATA&);
        int sign;  // of base.Compare(changed)
    } cases[] = {
        {"same", [](CHARFORMATA&) {}, 0},
        {"mask and offset take no part", [](CHARFORMATA& f) { f.dwMask = 1; f.yOffset = 99; f.bCharSet = 7; }, 0},
        {"more effects", [](CHARFORMATA& f) { f.dwEffects = CFE_BOLD; }, 1},
        {"smaller", [](CHARFORMATA& f) { f.yHeight = 100; }, -1},
        {"colour", [](CHARFORMATA& f) { f.crTextColor = 0xFF; }, 1},
        {"face", [](CHARFORMATA& f) { std::strcpy(f.szFaceName, "Arial"); }, -1},
        // Effects decide before the height does.
        {"effects first", [](CHARFORMATA& f) { f.dwEffects = CFE_BOLD; f.yHeight = 1; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHARFORMATA changed = base;
        c.change(changed);
        const int order = base.Compare(changed);
        // Reduces the result to -1, 0 or 1, so the size of the number Compare returns does not
        // matter.
        EXPECT_EQ(c.sign, (order > 0) - (order < 0));
        EXPECT_EQ(order == 0, base == changed);
        // The operators read in the usual direction although Compare is reversed. For the bold
        // case the order is 1, so base < changed holds and base >= changed does not.
        EXPECT_EQ(order <= 0, base >= changed);
        EXPECT_EQ(order > 0, base < changed);
    }
}

TEST(GfcCharFormat, AssignmentCopiesTheFormatAndVersionNotTheSize) {
    CHARFORMATA plain = SansSerif();
    // A wrong size in the source must not get through: the target keeps its own 60, and also its
    // version 3, as a plain CHARFORMATA has none to give.
    plain.cbSize = 12;
    Gfc_CharFormat format;
    format.version = 3;
    format = plain;
    EXPECT_EQ(60u, format.cbSize);
    EXPECT_EQ(3, format.version);
    EXPECT_STREQ("MS Sans Serif", format.szFaceName);
    Gfc_CharFormat other = SansSerif();
    other.version = 5;
    format = other;
    EXPECT_EQ(5, format.version);
    EXPECT_TRUE(SameFormat(other, format));
}
