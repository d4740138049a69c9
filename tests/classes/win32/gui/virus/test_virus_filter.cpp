// The virus filter stage in a receive chain: loaded from a signature file, it finds the test
// signatures whatever the pieces the data arrive in, places patterns at an executable's entry
// point, passes clean data unchanged, and reports a missing, damaged or cancelled load.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/fil_test_folder.h"
#include "classes/lzw_test_support.h"
#include "classes/win32/transport/link/datapath/memory_stage.h"
#include "virus_test_support.h"

using namespace kv_test;

namespace {

// Fixture whose filter has its signatures loaded and hands what it lets through to next, so a test
// can compare next.written with its input.
class VirusFilter : public ::testing::Test {
protected:
    void SetUp() override {
        filter.SetPushNext(&next);
        ASSERT_EQ(1, filter.Load(ShippedSignatureFile()));
    }

    // Declared before the filter, which is given its address, so it is destroyed after the filter.
    MemoryStage next;
    Ftr_Virus_Filter filter;
};

// Stores the value lowest byte first, so 0x300 becomes 00 03 00 00. The string must already reach
// at + 3, as the index is not checked.
void PutU32(std::string& h, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A file whose 'MZ' header leads to a PE header at 0x80 naming the entry, of the given length.
std::string PortableExecutable(std::uint32_t entry, std::size_t length) {
    // Everything not set below stays zero, the section count included. The length must be at least
    // 0xAC, because the entry field ends there.
    std::string h(length, '\0');
    h[0] = 'M';
    h[1] = 'Z';
    PutU32(h, 60, 0x80);
    h.replace(0x80, 4, std::string("PE\0\0", 4));
    // The entry address lies 40 bytes into the PE header: 4 of signature, 20 of file header and 16
    // of the optional header.
    PutU32(h, 0x80 + 40, entry);
    return h;
}

}  // namespace

TEST_F(VirusFilter, TheEicarFileIsFoundWithItsNameInAnyPieces) {
    for (std::size_t piece : {1, 7, 4096}) {
        SCOPED_TRACE(piece);
        // PushThrough resets the filter, but next.written keeps growing, so the bytes of the
        // previous round must go before the comparison below.
        next.written.clear();
        // Of the 68 bytes, pieces of 1 let 67 through, pieces of 7 let nine pieces or 63 bytes
        // through, and a single piece of 4096 lets none.
        EXPECT_EQ("EICAR-Test-File", PushThrough(filter, EicarText(), piece));
        // The piece that completed the pattern never reaches the file.
        EXPECT_EQ(EicarText().substr(0, (EicarText().size() - 1) / piece * piece), next.written);
        // Here the pattern starts inside a piece: after 5000 bytes it begins 2 bytes into a piece
        // of 7 and 904 bytes into a piece of 4096.
        EXPECT_EQ("EICAR-Test-File", PushThrough(filter, RandomBytes(5000, 7) + EicarText() + "tail", piece));
    }
}

TEST_F(VirusFilter, ACleanTenMegabyteFilePassesUnchanged) {
    const std::string clean = RandomBytes(5 << 20, 11) + TextBytes(5 << 20, 12);
    EXPECT_EQ("", PushThrough(filter, clean, 65536));
    EXPECT_TRUE(next.written == clean);
}

TEST_F(VirusFilter, APatternSplitAcrossTwoWritesIsFound) {
    // Ends with the pattern's last byte, so every split leaves it to the second write.
    const std::string infected = "some text KV-GAP-START and then KV-GAP-END";
    for (std::size_t split = 1; split < infected.size(); ++split) {
        SCOPED_TRACE(split);
        // Each round starts afresh; otherwise pattern parts seen in the round before could count
        // in this one.
        filter.Reset(0);
        filter.Write(infected.data(), static_cast<int>(split));
        try {
            filter.Write(infected.data() + split, static_cast<int>(infected.size() - split));
            ADD_FAILURE() << "not found";
        } catch (Exc_Virus_Found* e) {
            EXPECT_EQ(CString("Test.Gap"), e->GetVirusName());
            e->Delete();
        }
    }
    // The gap is bounded: 17 bytes between the two is clean.
    EXPECT_EQ("", PushThrough(filter, "KV-GAP-START" + std::string(17, '.') + "KV-GAP-END", 5));
    // The explicit length of 10 keeps the zero byte and what follows it; without it the string
    // would end after two characters.
    EXPECT_EQ("Test.Hex", PushThrough(filter, std::string("\x4B\x56\x00\xFF\x13\x37xy\x42\x42", 10), 3));
}

// The entry-point signature counts from the entry offset the header step finds: the start of
// a plain file, the entry of a program.
TEST_F(VirusFilter, PositionRulesCountFromTheEntryOfEachKindOfFile) {
    const std::string marker = "KV-AT-ENTRY";
    std::string pe = PortableExecutable(0x300, 0x400);
    std::string peAtEntry = pe;
    peAtEntry.replace(0x300, marker.size(), marker);
    std::string peAfterEntry = pe;
    peAfterEntry.replace(0x301, marker.size(), marker);
    std::string peAtStartOfFile = pe;
    peAtStartOfFile.replace(0x200, marker.size(), marker);
    std::string jump = std::string("\xE9\x20\x00", 3) + std::string(0x40, '\x90');
    std::string jumpAtEntry = jump;
    jumpAtEntry.replace(0x20, marker.size(), marker);
    struct Case {
        const char* what;
        std::string bytes;
        const char* virus;
    } cases[] = {
        {"text starting with it", marker + " and text", "Test.EntryPoint"},
        {"text with it later", "a " + marker, ""},
        {"PE with it at the entry", peAtEntry, "Test.EntryPoint"},
        {"PE with it one byte after the entry", peAfterEntry, ""},
        {"PE with it elsewhere", peAtStartOfFile, ""},
        {"jump first, at the entry", jumpAtEntry, "Test.EntryPoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In pieces of 1 the header fields arrive a byte at a time, so the entry offset has to be
        // put together across writes.
        for (std::size_t piece : {1, 100, 4096}) EXPECT_EQ(c.virus, PushThrough(filter, c.bytes, piece)) << piece;
    }
}

TEST_F(VirusFilter, ABypassedFilterPassesEverything) {
    filter.SetBypass(1);
    EXPECT_EQ("", PushThrough(filter, EicarText(), 7));
    EXPECT_EQ(EicarText(), next.written);
}

TEST(VirusFilterLoad, AnUnloadedFilterPassesEverythingAndIsLoggedOnce) {
    std::ostringstream log;
    std::ostream* previous = Exc_Exception::SetLogStream(&log);
    // The note is remembered for the whole class, not for one filter, so an earlier test with an
    // unloaded filter could have used it up.
    Ftr_Virus_Filter::ForgetUnloadedNote();
    MemoryStage next;
    Ftr_Virus_Filter first(&next), second(&next);
    EXPECT_EQ("", PushThrough(first, EicarText(), 7));
    EXPECT_EQ("", PushThrough(second, EicarText(), 7));
    // The log stream is a local of this test, so the previous one must be back in place before the
    // test returns.
    Exc_Exception::SetLogStream(previous);
    EXPECT_EQ(EicarText() + EicarText(), next.written);
    const std::string text = log.str();
    const std::string note = "No virus signatures are loaded";
    ASSERT_NE(std::string::npos, text.find(note)) << text;
    EXPECT_EQ(std::string::npos, text.find(note, text.find(note) + 1)) << text;
}

TEST(VirusFilterLoad, AMissingFileThrowsFileNotFoundWithItsPath) {
    TestFolder folder;
    Ftr_Virus_Filter filter;
    try {
        filter.Load(folder / "CORVAL.DAT");
        ADD_FAILURE() << "no exception";
    } catch (Exc_File_Error* e) {
        EXPECT_EQ(CFileException::fileNotFound, e->GetErrorCode());
        EXPECT_EQ(folder / "CORVAL.DAT", e->GetFileName());
        e->Delete();
    }
    EXPECT_EQ(0, filter.GetLoadResult());
}

TEST(VirusFilterLoad, ADamagedFileThrowsBadDataSayingWhatIsWrong) {
    TestFolder folder;
    // Each kind of damage stops the load at a different depth. The first two fail to decompress,
    // the third decompresses to nothing and ends inside the count, and the fourth holds the count
    // FF FF FF 7F, lowest byte first, which is 2147483647 and over the limit of 65536.
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"not compressed", "plain text, not a signature file", "compressed data are damaged"},
        {"empty", "", "compressed data are damaged"},
        {"compressed, but empty", CompressPush({""}), "the data end inside signature count"},
        {"compressed, but not signatures", CompressPush({std::string("\xFF\xFF\xFF\x7F", 4)}),
         "signature count 2147483647 is more than 65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.WriteFile("CORVAL.DAT", c.bytes);
        Ftr_Virus_Filter filter;
        try {
            filter.Load(folder / "CORVAL.DAT");
            ADD_FAILURE() << "no exception";
        } catch (Exc_Bad_Data* e) {
            EXPECT_NE(-1, e->GetProblem().Find(c.problem)) << e->GetProblem();
            EXPECT_NE(-1, e->GetObjectName().Find("CORVAL.DAT"));
            e->Delete();
        }
        EXPECT_EQ(0, filter.GetLoadResult());
    }
}

TEST(VirusFilterLoad, ACancelledLoadStaysUnloadedAndASuccessfulOneIsKept) {
    TestFolder folder;
    // Works on a copy, because the file is deleted further down to show that a second load does
    // not need it.
    ASSERT_TRUE(CopyFileA(ShippedSignatureFile(), folder / "CORVAL.DAT", FALSE));
    Ftr_Virus_Filter filter;
    // A nonzero answer from the progress callback stops the load. Load then returns 0 instead of
    // throwing, and the same filter can be loaded again.
    EXPECT_EQ(0, filter.Load(folder / "CORVAL.DAT", [](unsigned long, unsigned long) { return 1; }));
    EXPECT_EQ(0, filter.GetLoadResult());
    EXPECT_EQ("", PushThrough(filter, EicarText(), 68));
    EXPECT_EQ(1, filter.Load(folder / "CORVAL.DAT"));
    // Loaded once: the file is not read again.
    ASSERT_TRUE(DeleteFileA(folder / "CORVAL.DAT"));
    EXPECT_EQ(1, filter.Load(folder / "CORVAL.DAT"));
    EXPECT_EQ("EICAR-Test-File", PushThrough(filter, EicarText(), 68));
}
