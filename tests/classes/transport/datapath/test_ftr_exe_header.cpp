// The executable-header step: hand-made headers of each kind, fed one byte at a time, give
// the entry offset the header holds after the bytes it needs, and hostile offsets are not
// followed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "classes/transport/datapath/ftr_exe_header.h"

namespace {

void PutU16(std::string& h, std::size_t at, std::uint32_t value) {
    if (h.size() < at + 2) h.resize(at + 2, '\0');
    h[at] = static_cast<char>(value & 0xFF);
    h[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& h, std::size_t at, std::uint32_t value) {
    PutU16(h, at, value & 0xFFFF);
    PutU16(h, at + 2, value >> 16);
}

// An 'MZ' header whose old part gives 3 x 16 + 5 = 53, with the new header at offset.
std::string MzHeader(std::uint32_t offset, std::size_t length) {
    std::string h = "MZ";
    h.resize(length, '\0');
    PutU16(h, 8, 3);
    PutU16(h, 22, 5);
    if (length >= 64) PutU32(h, 60, offset);
    return h;
}

// A new header of the kind at 0x80, its entry field at entryAt, cut to length bytes.
std::string NewHeader(const std::string& kind, std::uint32_t entryAt, std::uint32_t entry, std::size_t length) {
    std::string h = MzHeader(0x80, 0x80);
    h += kind;
    PutU32(h, 0x80 + entryAt, entry);
    h.resize(length, '\x90');
    return h;
}

struct Header_Outcome {
    bool settled = false;        // some entry offset was set
    std::uint32_t entry = 0;     // the last one set
    bool checking = false;       // still checking after the bytes
    std::size_t ended = 0;       // bytes fed when the check ended (0: it did not)
};

Header_Outcome Feed(const std::string& bytes) {
    Ftr_Executable_Header header;
    header.Reset();
    Header_Outcome outcome;
    for (std::size_t i = 0; i < bytes.size() && header.IsChecking(); ++i) {
        std::uint32_t entry = 0xDEADBEEF;
        if (header.Step(static_cast<unsigned char>(bytes[i]), entry)) {
            outcome.settled = true;
            outcome.entry = entry;
        }
        if (!header.IsChecking()) outcome.ended = i + 1;
    }
    outcome.checking = header.IsChecking();
    return outcome;
}

}  // namespace

TEST(FtrExecutableHeader, EachKindGivesItsEntryOffsetAfterTheBytesItNeeds) {
    const std::string pe = std::string("PE\0\0", 4);
    struct Case {
        const char* what;
        std::string bytes;
        bool settled;
        std::uint32_t entry;
        std::size_t ended;  // 0: still checking
    } cases[] = {
        {"text", "Hello, world", true, 0, 2},
        {"empty after one byte", "H", false, 0, 0},
        {"old executable without a new header", MzHeader(0, 100), true, 53, 64},
        {"old executable, too short for its header", MzHeader(0, 40), true, 0, 0},
        {"ZM old executable", "ZM" + MzHeader(0, 100).substr(2), true, 53, 64},
        {"NE", NewHeader("NE", 20, 0x1234, 0x80 + 69), true, 0x1234, 0x80 + 69},
        {"NE one byte short: the old entry so far", NewHeader("NE", 20, 0x1234, 0x80 + 68), true, 53, 0},
        {"LE", NewHeader("LE", 28, 0x2345, 0x80 + 201), true, 0x2345, 0x80 + 201},
        {"PE", NewHeader(pe, 40, 0x401000, 0x80 + 249), true, 0x401000, 0x80 + 249},
        {"PE one byte short", NewHeader(pe, 40, 0x401000, 0x80 + 248), true, 53, 0},
        {"PE without its two zero bytes", NewHeader("PEXX", 40, 0x401000, 0x200), true, 53, 0x84},
        {"E9 jump first", std::string("\xE9\x34\x12\x00\x00\x00\x00", 7), true, 0x1234, 6},
        {"E8 call first", std::string("\xE8\x01\x02\x00\x00\x00", 6), true, 0x0201, 6},
        {"FF FF device driver", std::string("\xFF\xFF\0\0\0\0\0\0\x78\x56\0\0", 12), true, 0x5678, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Header_Outcome outcome = Feed(c.bytes);
        EXPECT_EQ(c.settled, outcome.settled);
        EXPECT_EQ(c.entry, outcome.entry);
        EXPECT_EQ(c.ended, outcome.ended);
        EXPECT_EQ(c.ended == 0, outcome.checking);
    }
}

// The offset at byte 60 comes from the sender: one beyond 64 KB is not followed, so the filter
// never holds more than about 64 KB of header, and sums near 4 GB cannot wrap.
TEST(FtrExecutableHeader, HugeHeaderOffsetsAreNotFollowed) {
    struct Case {
        std::uint32_t offset;
        std::uint32_t neededAfter64;  // 64: the check ended there
    } cases[] = {
        {Ftr_Executable_Header::kLargestHeaderOffset, Ftr_Executable_Header::kLargestHeaderOffset + 4},
        {Ftr_Executable_Header::kLargestHeaderOffset + 1, 64},
        {0x7FFFFFFF, 64},
        {0xFFFFFFF0, 64},
        {0xFFFFFFFF, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Ftr_Executable_Header header;
        header.Reset();
        const std::string h = MzHeader(c.offset, 64);
        std::uint32_t entry = 0;
        for (char byte : h) header.Step(static_cast<unsigned char>(byte), entry);
        EXPECT_EQ(53u, entry);
        EXPECT_EQ(c.neededAfter64 != 64, header.IsChecking());
        if (header.IsChecking()) {
            EXPECT_EQ(c.neededAfter64, header.GetNeededLength());
        }
    }
}

// An offset just below the bytes already held: the four signature bytes are waited for
// instead of read past the end.
TEST(FtrExecutableHeader, ANewHeaderSignatureIsReadOnlyOnceAllOfItHasArrived) {
    for (std::uint32_t offset : {61u, 62u, 63u}) {
        SCOPED_TRACE(offset);
        std::string h = MzHeader(offset, 64);
        Ftr_Executable_Header header;
        header.Reset();
        std::uint32_t entry = 0;
        for (char byte : h) header.Step(static_cast<unsigned char>(byte), entry);
        EXPECT_TRUE(header.IsChecking());
        EXPECT_EQ(offset + 4, header.GetNeededLength());
    }
}
