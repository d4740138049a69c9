// The signature-file tool: the file it writes is an LZW stream holding the signature table
// and the search byte for byte as laid out, the shipped test set is what it makes of the
// shipped list, and a list it cannot read is refused with the line and the reason.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "classes/fil_test_folder.h"
#include "classes/search_stored_bytes.h"
#include "classes/win32/transport/datapath/stm_decompression_stream.h"
#include "virus_test_support.h"

using namespace kv_test;

namespace {

std::string Decompressed(const CString& path) {
    Stm_Decompression_Stream is(path);
    std::ostringstream all;
    all << is.rdbuf();
    EXPECT_FALSE(is.IsDamaged());
    return all.str();
}

std::string Inverted(const std::string& bytes) {
    std::string inverted;
    for (char c : bytes) inverted += static_cast<char>(~c);
    return inverted;
}

std::string ReadText(const CString& path) {
    std::ifstream file(static_cast<LPCTSTR>(path), std::ios::binary);
    std::ostringstream all;
    all << file.rdbuf();
    return all.str();
}

}  // namespace

TEST(SignatureFileTool, WritesTheLayoutByteForByte) {
    TestFolder folder;
    ASSERT_TRUE(WriteSignatureFile("# two signatures\nOne = \"a\"\n\nTwo = 41 {1-2} \"C\"\n", folder / "CORVAL.DAT"));
    const std::string two = "41 {1-2} \"C\"";  // the result of a rule node is its source text
    // The signature table, sorted by pattern (the shorter first).
    std::string expected = U32(2);
    expected += Counted(Inverted("a")) + U32(3) + U32(0) + "One" + U16(0);
    expected += Counted(two) + U32(3) + U32(0) + "Two" + U16(0);
    // The search: markers, window (anchor 1 + rule bytes 1 + gap 2), one node anchored on C
    // with A one or two bytes before it.
    expected += "\xFF\xFF" + U32(4) + U32(1);
    expected += Counted(Inverted("C")) + Counted(two) + U32(1);
    expected += Counted(Inverted("A")) + U32(1) + U32(2) + U32(2);
    // The automaton: the root branches to the two one-byte patterns, states 1 and 2.
    expected += U32(2) + U32(2);
    expected += U32(0) + U16(257) +
                Table({{static_cast<char>(~'a'), 1}, {static_cast<char>(~'C'), 2}}, static_cast<unsigned char>(~'C') + 1) +
                U32(0);
    expected += U32(0) + U16(258) + U32(0) + U32(1) + Counted(Inverted("a"));
    expected += U32(0) + U16(258) + U32(0) + U32(1) + Counted(Inverted("C"));
    EXPECT_EQ(expected, Decompressed(folder / "CORVAL.DAT"));
}

TEST(SignatureFileTool, TheShippedTestSetIsWhatTheToolMakesOfTheShippedList) {
    TestFolder folder;
    ASSERT_TRUE(WriteSignatureFile(ReadText(SourceDataPath("test-signatures.txt")), folder / "CORVAL.DAT"));
    EXPECT_TRUE(folder.ReadFile("CORVAL.DAT") == ReadText(ShippedSignatureFile()))
        << "tests/data/CORVAL.DAT is out of date: remake it from tests/data/test-signatures.txt with kvsigfile";
    // And it holds the test file's 68 bytes, named.
    Ftr_Virus_Filter filter;
    ASSERT_EQ(1, filter.Load(ShippedSignatureFile()));
    const Ftr_Virus_Scan& scan = filter.GetScan();
    const int eicar = scan.FindSignature(Gfc_Buffer(Inverted(EicarText()).c_str()));
    ASSERT_NE(-1, eicar);
    EXPECT_EQ(68u, EicarText().size());
    EXPECT_EQ(CString("EICAR-Test-File"), scan.GetSignature(eicar).name);
}

TEST(SignatureFileTool, ListsItCannotReadAreRefusedWithTheLineAndReason) {
    struct Case {
        const char* list;
        const char* error;
    } cases[] = {
        {"", "the list holds no signature"},
        {"# only a comment\n", "the list holds no signature"},
        {"Name \"abc\"\n", "line 1: no \" = \" between the name and the pattern"},
        {" = \"abc\"\n", "line 1: no \" = \""},
        {"A = 4\n", "line 1: an odd number of hexadecimal digits"},
        {"A = 4G\n", "line 1: an odd number of hexadecimal digits"},
        {"A = GG\n", "line 1: an unexpected character 'G'"},
        {"A = \"abc\n", "line 1: a text without its closing quote"},
        {"A = \"a\\qb\"\n", "line 1: an unknown escape"},
        {"A = ?? \"abc\"\n", "line 1: a gap before the first bytes"},
        {"A = \"abc\" {3}\n", "line 1: a gap at the end"},
        {"A = \"abc\" ? \"d\"\n", "line 1: a lone '?'"},
        {"A = \"a\" {5-2} \"b\"\n", "line 1: a range whose end lies before its start"},
        {"A = \"a\" {5 \"b\"\n", "line 1: a gap without its '}'"},
        {"A = \"a\" {99999999999} \"b\"\n", "line 1: a number above 2147483647"},
        {"A = @\"a\"\n", "line 1: a number is missing"},
        {"A = @3\n", "line 1: no bytes"},
        {"A = \"abc\"\n\nB = 61 62 63\n", "line 3: the same pattern as line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::istringstream list(c.list);
        Ftr_Virus_Scan scan;
        std::string error;
        EXPECT_FALSE(Sig_ReadList(list, scan, error));
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
}

// Every kind of pattern the list can give is found by the filter loaded from the file, in
// its place and nowhere else.
TEST(SignatureFileTool, EachKindOfPatternIsFoundThroughTheFile) {
    TestFolder folder;
    ASSERT_TRUE(WriteSignatureFile("Text = \"q\\\"\\\\\\x01\"\n"
                                               "Anchor = \"end\"\n"
                                               "Around = \"begin\" ?? ?? \"end\"\n"
                                               "Placed = @2-3 CA FE\n",
                                               folder / "CORVAL.DAT"));
    Ftr_Virus_Filter filter;
    ASSERT_EQ(1, filter.Load(folder / "CORVAL.DAT"));
    struct Case {
        std::string bytes;
        const char* virus;
    } cases[] = {
        {std::string("..q\"\\\x01", 6), "Text"},
        {"...end", "Anchor"},
        // A plain pattern that is also another's anchor is still found on its own.
        {"begin..end", "Around"},
        {"begin.end", "Anchor"},
        {"..\xCA\xFE", "Placed"},
        {"...\xCA\xFE", "Placed"},
        {"....\xCA\xFE", ""},
        {".\xCA\xFE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.virus, PushThrough(filter, c.bytes, 1));
    }
}
