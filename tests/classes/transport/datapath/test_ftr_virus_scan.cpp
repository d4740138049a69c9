// The virus scan: hits name their signature, position rules count from the entry offset, and
// the stored form of the signature file's content is written, read and refused as it should.
#include <gtest/gtest.h>

#include <cstdio>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/search_stored_bytes.h"
#include "classes/transport/datapath/virus_scan_test_support.h"

using namespace kv_test;

namespace {

// Fills the caller's scan and builds it, since the tests scan or store it right after. The
// reference returned is the scan passed in, not a copy.
Ftr_Virus_Scan& HandMade(Ftr_Virus_Scan& scan) {
    AddHandMadeSignatures(scan);
    scan.Build();
    return scan;
}

}  // namespace

TEST(FtrVirusScan, HitsNameTheirSignature) {
    Ftr_Virus_Scan scan;
    HandMade(scan);
    // The gap rule is tried at both ends: nothing between AB and XY, or three bytes, still
    // matches, and four do not. EP counts only as the first two bytes, so one leading space is
    // enough to miss it.
    struct Case {
        const char* bytes;
        const char* virus;  // "" for none
    } cases[] = {
        {"a clean text", ""},
        {"a virus inside", "Plain.Virus"},
        {"AB-XY", "Gap.Virus"},
        {"ABXY", "Gap.Virus"},
        {"AB---XY", "Gap.Virus"},
        {"AB----XY", ""},
        {"EP at the start", "Entry.Virus"},
        {" EP one byte in", ""},
        // The search sees inverted bytes: the inverted pattern itself is clean.
        {"\x89\x96\x8D\x8A\x8C", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.virus, VirusIn(scan, c.bytes, false));
        EXPECT_EQ(c.virus, VirusIn(scan, c.bytes, true));
    }
}

TEST(FtrVirusScan, PositionRulesCountFromTheEntryOffsetUntilTheNextReset) {
    Ftr_Virus_Scan scan;
    HandMade(scan);
    scan.Reset();
    scan.SetEntryOffset(3);
    // The base is the entry offset plus one: 3 gives 4, and the entry of 0 after a reset gives 1.
    EXPECT_EQ(4, scan.BaseOffset());
    // E stands at index 3, so the rule for EP matches while the entry offset is 3. The same bytes
    // are scanned again below with the entry back at 0 and must then give no hit.
    const std::string atEntry = "abcEP";
    EXPECT_THROW(scan.ScanBlock(reinterpret_cast<const unsigned char*>(atEntry.data()), 5), Exc_Virus_Found*)
        << "EP at offset 3, the entry";
    scan.Reset();
    EXPECT_EQ(1, scan.BaseOffset());
    EXPECT_EQ("", VirusIn(scan, atEntry, true));
    // Offsets near 4 GB wrap instead of overflowing.
    scan.SetEntryOffset(0xFFFFFFFFu);
    EXPECT_EQ(0, scan.BaseOffset());
}

// The search can find what the table does not name (a signature file whose table lacks an
// entry): that is still a virus, never a failure to look the name up.
TEST(FtrVirusScan, AHitWithoutItsSignatureIsReportedAsAnUnknownVirus) {
    // The search and the name table are filled separately, so a pattern can be in one of them
    // only. Here the search knows "worm" and the table knows only "other", so the hit has no name
    // to find.
    Ftr_Virus_Scan scan;
    scan.AddPattern(InvertedOf("worm"));
    scan.AddSignature(Ftr_Virus_Signature(InvertedOf("other"), "Other"));
    scan.Build();
    EXPECT_EQ(Ftr_Virus_Scan::kUnknownVirusName, VirusIn(scan, "a worm", true));
    EXPECT_EQ(Ftr_Virus_Scan::kUnknownVirusName, VirusIn(scan, "a worm", false));
}

TEST(FtrVirusScan, StoredFormIsTheSortedSignaturesThenTheSearch) {
    Ftr_Virus_Scan scan;
    scan.AddPattern(InvertedOf("virus"));
    // The longer pattern is added first, so the order expected below comes about only if the table
    // gets sorted.
    scan.AddSignature(Ftr_Virus_Signature(BufferOf("zz-long"), "Second", 0x0102));
    scan.AddSignature(Ftr_Virus_Signature(InvertedOf("virus"), "First", 0xFFFE));
    scan.Build();
    // Sorted by pattern: the shorter first.
    std::string expected = U32(2);
    // The pattern goes in as zero bytes and the loop then overwrites them with the inverted
    // letters, 'v' (0x76) becoming 0x89. Index 8 is its start: four bytes of signature count and
    // four of pattern length come before it.
    expected += Counted(std::string(InvertedOf("virus").GetLength(), '\0'));
    for (int i = 0; i < 5; ++i) expected[8 + i] = static_cast<char>(~"virus"[i]);
    // After the pattern come the name's length, a flag that is 0 for a name of one byte per
    // character, the name itself and its 16-bit value.
    expected += U32(5) + U32(0) + "First" + U16(0xFFFE);
    expected += Counted("zz-long") + U32(6) + U32(0) + "Second" + U16(0x0102);
    expected += StoredForm(static_cast<const Utl_WildCard_Search&>(scan));
    EXPECT_EQ(expected, StoredScan(scan));
}

TEST(FtrVirusScan, StoredFormReadsBackIntoTheSameScan) {
    Ftr_Virus_Scan written;
    HandMade(written);
    const std::string bytes = StoredScan(written);
    Ftr_Virus_Scan read;
    ASSERT_TRUE(ReadScan(read, bytes)) << read.GetLoadError();
    EXPECT_TRUE(read.GetLoadError().IsEmpty());
    ASSERT_EQ(3, read.GetSignatureCount());
    EXPECT_EQ(bytes, StoredScan(read));
    for (const char* text : {"AB-XY", "EP...", "a virus"}) EXPECT_EQ(VirusIn(written, text, true), VirusIn(read, text, true));
    // FindSignature gives an index into the table as it was read, so this checks that a key and
    // its value are still together after the round trip.
    EXPECT_EQ(9, read.GetSignature(read.FindSignature(BufferOf("entry rule"))).value);
}

// A table stored out of order is sorted by the reader: every name is still found.
TEST(FtrVirusScan, AnUnsortedStoredTableIsSortedWhenRead) {
    // Only the search part of this scan is used. The table in front of it is written by hand, with
    // the three-byte pattern before the two-byte one, against the shorter-first order.
    Ftr_Virus_Scan search;
    search.AddPattern(InvertedOf("abc"));
    search.AddPattern(InvertedOf("de"));
    search.Build();
    std::string bytes = U32(2);
    bytes += Counted(std::string(InvertedOf("abc").GetLength(), '\0'));
    for (int i = 0; i < 3; ++i) bytes[8 + i] = static_cast<char>(~"abc"[i]);
    bytes += U32(3) + U32(0) + "ABC" + U16(0);
    bytes += Counted(std::string(2, '\0'));
    bytes[bytes.size() - 2] = static_cast<char>(~'d');
    bytes[bytes.size() - 1] = static_cast<char>(~'e');
    bytes += U32(2) + U32(0) + "DE" + U16(0);
    bytes += StoredForm(static_cast<const Utl_WildCard_Search&>(search));
    Ftr_Virus_Scan read;
    ASSERT_TRUE(ReadScan(read, bytes)) << read.GetLoadError();
    EXPECT_EQ("ABC", VirusIn(read, "xabc", true));
    EXPECT_EQ("DE", VirusIn(read, "xde", true));
}

TEST(FtrVirusScan, AWideNameIsReadAsText) {
    Ftr_Virus_Scan search;
    search.AddPattern(InvertedOf("w"));
    search.Build();
    std::string bytes = U32(1) + U32(1) + std::string(1, static_cast<char>(~'w'));
    // The name length counts characters, not bytes: a length of 4 with the flag at 1 is followed
    // by 8 bytes, two per character.
    bytes += U32(4) + U32(1) + std::string("W\0i\0d\0e\0", 8) + U16(0);
    bytes += StoredForm(static_cast<const Utl_WildCard_Search&>(search));
    Ftr_Virus_Scan read;
    ASSERT_TRUE(ReadScan(read, bytes)) << read.GetLoadError();
    EXPECT_EQ("Wide", VirusIn(read, "w", true));
}

TEST(FtrVirusScan, DamagedContentIsRefusedWithItsReasonAndLeavesTheScanAsItWas) {
    Ftr_Virus_Scan sample;
    HandMade(sample);
    const std::string good = StoredScan(sample);
    const std::string search = StoredForm(static_cast<const Utl_WildCard_Search&>(sample));
    // The search is stored last, so cutting its length off the end leaves the count and the three
    // signatures. Some cases build on this: with the count changed to 1000, signatures 0 to 2
    // still read and number 3 runs out of data.
    const std::string signaturePart = good.substr(0, good.size() - search.size());
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "the data end inside signature count"},
        {"count above the limit", U32(Ftr_Virus_Scan::kLargestSignatureCount + 1), "signature count 1048577 is more than 1048576"},
        {"count beyond the data", U32(1000) + signaturePart.substr(4), "signature 3: the data end inside pattern"},
        {"pattern length above the limit", U32(1) + U32(0x10001), "signature 0: pattern length 65537 is more than 65536"},
        {"name length above the limit", U32(1) + Counted("p") + U32(1025) + U32(0), "signature 0: name length 1025 is more than 1024"},
        {"cut inside a name", U32(1) + Counted("p") + U32(10) + U32(0) + "abc", "signature 0: the data end inside name"},
        {"cut inside a wide name", U32(1) + Counted("p") + U32(3) + U32(1) + "abcd", "signature 0: the data end inside name"},
        {"cut inside the value", U32(1) + Counted("p") + U32(1) + U32(0) + "n" + "\x01", "signature 0: the data end inside value"},
        {"no search", signaturePart, "the data end inside the marker bytes"},
        {"a search cut short", good.substr(0, good.size() - 3), "the data end inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ftr_Virus_Scan scan;
        // This scan starts with the same content as good, so if a refused load changes nothing it
        // stores good again. The hit on AB-XY shows that its search still works too.
        HandMade(scan);
        std::istringstream is(c.bytes);
        EXPECT_FALSE(scan.Read(is));
        EXPECT_TRUE(is.fail());
        EXPECT_NE(-1, scan.GetLoadError().Find(c.reason)) << scan.GetLoadError();
        EXPECT_EQ(good, StoredScan(scan));
        EXPECT_EQ("Gap.Virus", VirusIn(scan, "AB-XY", true));
    }
}

// Progress comes after signatures 0, 400, 800 ... and once more after the last with a total of
// 0, then from the search's own parts; a non-zero answer at any call cancels.
TEST(FtrVirusScan, ReadingReportsProgressAndCancels) {
    Ftr_Virus_Scan written;
    AddHandMadeSignatures(written);
    // These signatures go into the table only, not into the search. The total therefore becomes 3
    // + 801 = 804, while the search keeps its two rule nodes.
    for (int i = 0; i < 801; ++i) {
        char pattern[16];
        std::snprintf(pattern, sizeof pattern, "sig%04d", i);
        written.AddSignature(Ftr_Virus_Signature(BufferOf(pattern), pattern));
    }
    written.Build();
    const std::string bytes = StoredScan(written);

    std::vector<std::pair<unsigned long, unsigned long>> calls;
    Ftr_Virus_Scan read;
    read.SetProgress([&](unsigned long done, unsigned long total) {
        calls.emplace_back(done, total);
        return 0;
    });
    ASSERT_TRUE(ReadScan(read, bytes)) << read.GetLoadError();
    const std::vector<std::pair<unsigned long, unsigned long>> expected = {
        {0, 804}, {400, 804}, {800, 804}, {804, 0},  // signatures
        {0, 2}, {2, 0},                              // rule nodes
        {0, 0}, {0, 0},                              // the automaton, under 5,000 states
    };
    EXPECT_EQ(expected, calls);

    // The load is cancelled once at each of the eight calls. Even at the last one, index 7, what
    // has been read must not replace what the scan held.
    for (std::size_t cancelAt = 0; cancelAt < expected.size(); ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        Ftr_Virus_Scan cancelled;
        HandMade(cancelled);
        const std::string before = StoredScan(cancelled);
        std::size_t call = 0;
        // Answers 1 at call number cancelAt and 0 otherwise. The final count then shows that no
        // further call came after the cancel.
        cancelled.SetProgress([&](unsigned long, unsigned long) { return call++ == cancelAt ? 1 : 0; });
        std::istringstream is(bytes);
        EXPECT_FALSE(cancelled.Read(is));
        EXPECT_TRUE(is.bad());
        EXPECT_EQ(cancelAt + 1, call);
        EXPECT_EQ("the load was cancelled", std::string(cancelled.GetLoadError()));
        EXPECT_EQ(before, StoredScan(cancelled));
    }
}
