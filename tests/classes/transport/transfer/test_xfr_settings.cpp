// What both sides of a transfer share without a file: the transfer settings block and its
// text form, the texts of the status codes, the resume check, and which announced names a
// receiver takes and what it keeps of them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "classes/base/exc_database.h"
#include "classes/transport/transfer/xfr_check.h"
#include "classes/transport/transfer/xfr_general_parameters.h"
#include "classes/transport/transfer/xfr_received_name.h"
#include "classes/transport/transfer/xfr_status.h"
#include "gfc_test_support.h"
#include "support/mutation_fuzz.h"
#include "value_streams.h"

using namespace kv_test;

namespace {

// The check bit by bit, as the algorithm's usual description gives it: a second
// implementation to compare the nibble-wise one with.
WORD BitwiseCheck(const std::string& bytes) {
    unsigned crc = 0xFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
    }
    return static_cast<WORD>(crc);
}

WORD Check(const std::string& bytes) { return Xfr_CheckUpdate(Xfr_CheckStart, bytes.data(), bytes.size()); }

std::string Written(Stm_Flags flags, const Xfr_GeneralParameters& settings) {
    std::ostringstream os;
    ScopedStreamMode mode(os, flags);
    settings.Write(os);
    return os.str();
}

bool Read(Stm_Flags flags, const std::string& text, Xfr_GeneralParameters& settings) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, flags);
    settings.Read(is);
    return !is.fail();
}

// The name written in the ANSI code page of this run, as a sender of this code page would
// announce it; false when the code page cannot write it.
bool InAnsiCodePage(const std::wstring& name, std::string& ansi) {
    BOOL usedDefault = FALSE;
    const int length = static_cast<int>(name.size());
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), length, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault) return false;
    ansi.assign(static_cast<size_t>(size), '\0');
    return ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), length, &ansi[0], size, nullptr, &usedDefault) == size &&
           !usedDefault;
}

}  // namespace

TEST(XfrSettings, TheSettingsBlockIsVersionedWithItsSixteenFieldsInOrder) {
    Xfr_GeneralParameters defaults;
    EXPECT_EQ("< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,4 ,2 ,(0 ,0 ,) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1)", Written(kVersioned, defaults));
    EXPECT_EQ("< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,4 ,2 ,(0 ,0 ,) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1)\n",
              Written(kVersioned | Stm_Flag_Lines, defaults));

    Xfr_GeneralParameters changed;
    changed.m_option1 = false;
    changed.m_useReceivedFileTime = false;
    changed.m_virusFilter = true;
    changed.m_keepPartialFile = false;
    changed.m_existingFile = Xfr_GeneralParameters::Refuse;
    changed.m_receiveFolder = "C:\\In box";
    changed.m_sendFolders = true;
    changed.m_compress = false;
    changed.m_text2 = "x";
    changed.m_number4 = 9;
    const std::string text = Written(kVersioned, changed);
    EXPECT_EQ("< 1 >(0 ,0 ,1 ,1 ,0 ,0 ,1 ,2 ,(9 ,0 ,C:\\In box) ,0 ,1 ,0 ,2 ,(1 ,0 ,x) ,0 ,9)", text);
    Xfr_GeneralParameters read;
    ASSERT_TRUE(Read(kVersioned, text, read));
    EXPECT_EQ(text, Written(kVersioned, read));
}

TEST(XfrSettings, AnotherVersionThrowsUnsupportedAndADamagedBlockFailsWithoutChangingTheSettings) {
    Xfr_GeneralParameters settings;
    settings.m_receiveFolder = "C:\\Keep";
    const std::string before = Written(kVersioned, settings);
    EXPECT_TRUE(ThrowsOwn<Exc_Database>(
        [&] { Read(kVersioned, "< 2 >(1 ,1 ,1 ,0 ,0 ,1 ,4 ,2 ,(0 ,0 ,) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1)", settings); },
        [](Exc_Database& e) {
            EXPECT_EQ(0, e.GetErrorCode());
            EXPECT_EQ(CString("Unsupported version."), e.GetError());
        }));
    for (const char* damaged : {"< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,4 ,2 ,(0 ,0 ,) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0)",
                                "< 1 >(1 ,1 ,2 ,0 ,0 ,1 ,4 ,2 ,(0 ,0 ,) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1)",
                                "< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,4 ,2 ,(5 ,0 ,ab) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1)"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(Read(kVersioned, damaged, settings));
        EXPECT_EQ(before, Written(kVersioned, settings));
    }
}

TEST(XfrSettings, EachStatusCodeHasItsTextAndCodesOutsideTheTableShowTheFirst) {
    const char* expected[] = {"general error", "sending", "receiving", "complete", "resumed", "you canceled",
                              "they canceled", "lost connection", "file error", "sender error", "receiver error",
                              "file already exists", "not newer than existing file"};
    for (int code = 0; code < 13; ++code) EXPECT_EQ(CString(expected[code]), Xfr_FormatStatusMessage(code, "x"));
    EXPECT_EQ(CString("detected Cascia virus"), Xfr_FormatStatusMessage(Xfr_Status::VirusDetected, "Cascia"));
    EXPECT_EQ(CString("general error"), Xfr_FormatStatusMessage(14, ""));
    EXPECT_EQ(CString("general error"), Xfr_FormatStatusMessage(-1, ""));
    EXPECT_EQ(Xfr_Status::TheyCanceled, Xfr_Status::FromOtherSide(Xfr_Status::YouCanceled));
    EXPECT_EQ(Xfr_Status::AlreadyExists, Xfr_Status::FromOtherSide(Xfr_Status::AlreadyExists));
}

TEST(XfrSettings, TheResumeCheckIsCrc16Mcrf4xxFedInAnyPieces) {
    EXPECT_EQ(0xFFFF, Check(""));
    EXPECT_EQ(0x61DA, Check("abc"));
    EXPECT_EQ(0x6F91, Check("123456789"));
    std::mt19937 random(19);
    std::string bytes(10000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    EXPECT_EQ(BitwiseCheck(bytes), Check(bytes));
    WORD pieces = Xfr_CheckStart;
    for (size_t at = 0; at < bytes.size(); at += 4096)
        pieces = Xfr_CheckUpdate(pieces, bytes.data() + at, std::min<size_t>(4096, bytes.size() - at));
    EXPECT_EQ(Check(bytes), pieces);
}

// Windows opens a port or a printer for COM and LPT followed by a digit or by one of the
// superscript digits one, two and three, with any extension, as it does for the other device
// names; it reads an ANSI name through the ANSI code page first, so in another code page the
// same bytes may be a letter and the name a plain file. Runs under the Western and, as a
// double-byte test, under the Japanese code page; each writes the names it can.
TEST(XfrSettings, DeviceNamesWithSuperscriptDigitsAreRefusedAsTheCodePageReadsThemDoubleByteToo) {
    const struct {
        const wchar_t* name;
        bool device;
    } cases[] = {
        {L"COM\u00B9", true},
        {L"com\u00B2", true},
        {L"Com\u00B3.log", true},
        {L"lpt\u00B3.txt", true},
        {L"LPT\u00B9 .txt", true},
        {L"docs\\lpt\u00B2\\report.txt", true},
        {L"COM\u00B9\u00B9", false},
        {L"COM\u00B9x.txt", false},
        {L"x\u00B9COM", false},
        // The byte of the superscript one in the Western code page is a half-width katakana
        // letter in the Japanese one, and the superscript two's another: plain file names there.
        {L"COM\uFF79", false},
        {L"lpt\uFF72.txt", false},
    };
    int written = 0;
    for (const auto& c : cases) {
        std::string ansi;
        if (!InAnsiCodePage(c.name, ansi)) continue;
        SCOPED_TRACE(ansi);
        ++written;
        CString relative = "untouched";
        EXPECT_EQ(!c.device, Xfr_RelativeReceiveName(CString(ansi.c_str()), true, relative));
        if (c.device) {
            EXPECT_EQ(CString("untouched"), relative);
        }
    }
    EXPECT_GE(written, 2) << "code page " << ::GetACP() << " writes too few of the names";
}

TEST(XfrSettings, AnAcceptedNameKeepsItsFoldersOnlyWhenAskedWithForwardSlashesMadeBackslashes) {
    struct Case {
        const char* announced;
        bool keepFolders;
        const char* relative;
    } cases[] = {
        {"report.txt", false, "report.txt"},
        {"report.txt", true, "report.txt"},
        {"docs\\2001\\report.txt", true, "docs\\2001\\report.txt"},
        {"docs\\2001\\report.txt", false, "report.txt"},
        {"docs/2001/report.txt", true, "docs\\2001\\report.txt"},
        {".profile", true, ".profile"},
        {"a..b", false, "a..b"},
        {"console.txt", false, "console.txt"},
        {"COM10", false, "COM10"},
        {"lpt", false, "lpt"},
        {"Stra\xDF" "e.txt", false, "Stra\xDF" "e.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        CString relative = "untouched";
        ASSERT_TRUE(Xfr_RelativeReceiveName(c.announced, c.keepFolders, relative));
        EXPECT_EQ(CString(c.relative), relative);
    }
    // A refused name leaves the result alone, also when only its last part would be kept.
    CString relative = "untouched";
    EXPECT_FALSE(Xfr_RelativeReceiveName("..\\report.txt", false, relative));
    EXPECT_EQ(CString("untouched"), relative);
}


// The announced name is the sender's full name: what locates it there (drive, share, device
// path prefix, root) is dropped, the file name kept, and the folders below it with keepFolders.
TEST(XfrSettings, AFullNameKeepsItsFileNameAndWithFoldersWhatLiesBelowTheSendersDriveOrShare) {
    struct Case {
        const char* announced;
        const char* name;     // kept without folders
        const char* folders;  // kept with them
    } cases[] = {
        {"C:\\Outbox\\a.txt", "a.txt", "Outbox\\a.txt"},
        {"\\\\host\\share\\b.txt", "b.txt", "b.txt"},
        {"D:\\x\\y\\c.txt", "c.txt", "x\\y\\c.txt"},
        {"d:/x/y/c.txt", "c.txt", "x\\y\\c.txt"},
        {"z:c.txt", "c.txt", "c.txt"},
        {"\\x\\c.txt", "c.txt", "x\\c.txt"},
        {"/home/ann/c.txt", "c.txt", "home\\ann\\c.txt"},
        {"//host/share/docs/b.txt", "b.txt", "docs\\b.txt"},
        {"\\\\host\\C$\\docs\\b.txt", "b.txt", "docs\\b.txt"},
        {"\\\\?\\C:\\long\\a.txt", "a.txt", "long\\a.txt"},
        {"\\\\?\\unc\\host\\share\\docs\\b.txt", "b.txt", "docs\\b.txt"},
        {"\\\\.\\D:\\c.txt", "c.txt", "c.txt"},
        {"C:\\Outbox\\console\\a.txt", "a.txt", "Outbox\\console\\a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        CString name = "untouched", folders = "untouched";
        ASSERT_TRUE(Xfr_RelativeReceiveName(c.announced, false, name));
        ASSERT_TRUE(Xfr_RelativeReceiveName(c.announced, true, folders));
        EXPECT_EQ(CString(c.name), name);
        EXPECT_EQ(CString(c.folders), folders);
    }
}

// What lies below the drive or share is held to the rules of any name, and a drive, share or
// prefix that is not one refuses the name, whether its folders would be kept or not.
TEST(XfrSettings, AFullNameIsRefusedForWhatLiesBelowItsDriveOrShareOrAMalformedShareOrPrefix) {
    const char* const refused[] = {
        "C:",
        "C:\\",
        "C:\\Outbox\\",
        "C:\\\\a.txt",
        "C:\\..\\a.txt",
        "C:\\Outbox\\..\\..\\a.txt",
        "C:\\Outbox\\NUL.txt",
        "C:\\lpt1\\a.txt",
        "C:\\Outbox\\a.txt:stream",
        "C:\\Outbox:x\\a.txt",
        "CC:\\a.txt",
        "1:\\a.txt",
        "\\\\host",
        "\\\\host\\share",
        "\\\\host\\share\\",
        "\\\\host\\\\a.txt",
        "\\\\\\share\\a.txt",
        "\\\\host\\share\\..\\a.txt",
        "\\\\?\\pipe\\a.txt",
        "\\\\.\\COM1",
        "\\\\?\\Volume{0}\\a.txt",
        "\\\\?\\UNC\\host",
        "\\\\?\\C:\\..\\a.txt",
        "\\\\",
        "\\",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        for (const bool keepFolders : {false, true}) {
            CString relative = "untouched";
            EXPECT_FALSE(Xfr_RelativeReceiveName(name, keepFolders, relative)) << keepFolders;
            EXPECT_EQ(CString("untouched"), relative);
        }
    }
}

// Mutated full names: a name is refused and the result left alone, or what is kept is a plain
// relative name that stays below the receive folder, the file name alone being its last part.
TEST(XfrSettings, MutatedFullNamesAreRefusedOrKeepOnlyPlainPartsBelowTheReceiveFolder) {
    const std::vector<std::string> corpus = {
        "C:\\Outbox\\a.txt", "\\\\host\\share\\b.txt", "D:\\x\\y\\c.txt",
        "\\\\?\\UNC\\host\\share\\docs\\b.txt", "\\\\.\\D:\\c.txt", "/home/ann/c.txt", "docs\\2001\\report.txt",
    };
    auto plainPart = [](const std::string& part) {
        std::string stem = part.substr(0, part.find('.'));
        for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        while (!stem.empty() && stem.back() == ' ') stem.pop_back();
        const bool device = stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" ||
                            (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
                             std::isdigit(static_cast<unsigned char>(stem[3])));
        for (unsigned char c : part)
            if (c < 32) return false;
        return !part.empty() && part.back() != '.' && part.back() != ' ' &&
               part.find_first_of(":/*?\"<>|") == std::string::npos && !device;
    };
    EXPECT_TRUE(SurvivesMutations(corpus, [&](const std::string& mutant) -> ::testing::AssertionResult {
        const CString announced(mutant.data(), static_cast<int>(mutant.size()));
        CString name = "untouched", folders = "untouched";
        const bool nameKept = Xfr_RelativeReceiveName(announced, false, name);
        if (Xfr_RelativeReceiveName(announced, true, folders) != nameKept)
            return ::testing::AssertionFailure() << "refused with folders kept or not, not both";
        if (!nameKept) {
            if (name == "untouched" && folders == "untouched") return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "a refused name changed the result";
        }
        const std::string kept(static_cast<LPCTSTR>(folders), folders.GetLength());
        const std::string file(static_cast<LPCTSTR>(name), name.GetLength());
        std::vector<std::string> parts(1);
        for (char c : kept) {
            if (c == '\\') parts.emplace_back();
            else parts.back() += c;
        }
        for (const std::string& part : parts)
            if (!plainPart(part)) return ::testing::AssertionFailure() << "kept the part \"" << part << "\"";
        if (parts.back() != file) return ::testing::AssertionFailure() << "the file name is not the last part";
        return ::testing::AssertionSuccess();
    }));
}
