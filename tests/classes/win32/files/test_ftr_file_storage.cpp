/*
 * Runs the file storage filter through its combinations of plain or mapped file and buffered or
 * unbuffered writing. Data written to a stage goes to its file and also to the next filter in the
 * push direction, which a collecting filter here makes visible. Within a stage, reads, writes,
 * seeks and length changes share one position, and the tests alternate them to show it. Bytes on
 * disk are compared after a close, or during use where the moment of writing is the point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/fil_test_folder.h"
#include "classes/gfc_test_support.h"
#include "classes/win32/files/ftr_file_storage.h"

using kv_test::TestFolder;
using kv_test::ThrowsOwn;
using Mapping = Ftr_File_Storage_Filter::Mapping;
using Buffering = Ftr_File_Storage_Filter::Buffering;

namespace {

// Creates the file or empties an existing one. Denying others only write access lets a test read
// the file from disk while a stage still has it open.
const UINT kCreateStorage = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite;
const UINT kExisting = CFile::modeReadWrite | CFile::shareDenyWrite;
const UINT kReadOnly = CFile::modeRead | CFile::shareDenyWrite;

// Byte i is (i * 11 + seed) modulo 256, so neighbours differ and a lost or shifted byte shows.
// With seed 0 byte 24 is 264 - 256 = 8. The values include zero bytes, and the sequence repeats
// after 256.
std::string Pattern(int length, int seed = 0) {
    std::string text(length, '\0');
    for (int i = 0; i < length; ++i) text[i] = static_cast<char>((i * 11 + seed) & 0xFF);
    return text;
}

// Reads until a read gives 0 and appends just the count returned, so a short last piece is fine:
// 7000 bytes in pieces of 333 are 21 full ones and then 7.
std::string ReadAll(Ftr_File_Storage_Filter& stage, int piece = 1000) {
    std::string all;
    std::vector<char> buffer(piece);
    while (int count = stage.Read(buffer.data(), piece)) all.append(buffer.data(), count);
    return all;
}

// Notes what reaches it as a push next.
class Collector : public Ftr_Filter {
public:
    // Builds up over all writes, also across two stages that share the collector.
    std::string written;
    int Write(const void* data, int length) override {
        written.append(static_cast<const char*>(data), length);
        return length;
    }
    int Read(void*, int) override { return 0; }
};

// The name serves both as the trace label and as the file's name in the folder, so it has to be
// unique.
struct Mode {
    const char* name;
    Mapping mapping;
    Buffering buffering;
};

const Mode kModes[] = {
    {"plain", Mapping::Plain, Buffering::Unbuffered},
    {"plain buffered", Mapping::Plain, Buffering::Buffered},
    {"mapped", Mapping::MemoryMapped, Buffering::Unbuffered},
    {"mapped buffered", Mapping::MemoryMapped, Buffering::Buffered},
};

}  // namespace

// Every mode writes a file whose bytes on disk are exactly those written, reads it back, and
// keeps reads and writes in the one position however they alternate.
TEST(FtrFileStorage, EveryModeWritesAndReadsTheSameBytes) {
    TestFolder folder;
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        const CString path = folder / mode.name;
        const std::string data = Pattern(7000);
        {
            Ftr_File_Storage_Filter stage(mode.mapping, mode.buffering);
            stage.Open(path, kCreateStorage);
            EXPECT_EQ(stage.IsMemoryMapped(), mode.mapping == Mapping::MemoryMapped);
            // An empty file's view is 1024 bytes; these writes go far past it.
            for (int at = 0; at < 7000; at += 700) stage.Write(data.data() + at, 700);
            // Ten writes of 700 bytes; those still waiting in a buffer count as well.
            EXPECT_EQ(7000ULL, stage.GetLength().GetValue());
            stage.Seek(0ULL, CFile::begin);
            EXPECT_EQ(data, ReadAll(stage, 333));

            // Back over the middle: write, then read on from where the write ended.
            stage.Seek(100ULL, CFile::begin);
            // Covers bytes 100 to 102, so the read that follows must begin at 103. In the buffered
            // modes the pending write has to be taken into account before reading.
            stage.Write("XYZ", 3);
            char next[4] = {};
            EXPECT_EQ(4, stage.Read(next, 4));
            EXPECT_EQ(data.substr(103, 4), std::string(next, 4));
            stage.Close();
        }
        std::string expected = data;
        expected.replace(100, 3, "XYZ");
        EXPECT_EQ(expected, folder.ReadFile(mode.name));
    }
}

TEST(FtrFileStorage, AMappedEmptyFileKeepsOnlyWhatWasWritten) {
    TestFolder folder;
    {
        // There is no Close here: the end of the scope has to leave the file at exactly ten bytes.
        Ftr_File_Storage_Filter stage(Mapping::MemoryMapped, Buffering::Unbuffered);
        stage.Open(folder / "small", kCreateStorage);
        stage.Write("ten bytes!", 10);
        // The view's spare room is not data.
        char rest[8];
        // The position is 10 and so is the length, so there is nothing to read.
        EXPECT_EQ(0, stage.Read(rest, 8));
    }
    EXPECT_EQ("ten bytes!", folder.ReadFile("small"));
}

TEST(FtrFileStorage, AMappedFileIsViewedAtItsLengthAndGrowsPastIt) {
    TestFolder folder;
    folder.WriteFile("existing", Pattern(3000, 5));
    {
        Ftr_File_Storage_Filter stage(Mapping::MemoryMapped, Buffering::Unbuffered);
        stage.Open(folder / "existing", kExisting);
        EXPECT_EQ(Pattern(3000, 5), ReadAll(stage));
        // The append starts at 3000, and four bytes make 3004: the file grows beyond the length it
        // was opened with.
        stage.Seek(0ULL, CFile::end);
        stage.Write("tail", 4);
        EXPECT_EQ(3004ULL, stage.GetLength().GetValue());
        stage.SetLength(10ULL);
        // The position was 3004 and is pulled back to the new end. The "+" therefore lands at
        // index 10 and the file ends with 11 bytes, with no gap.
        EXPECT_EQ(10ULL, stage.GetPosition().GetValue());
        stage.Write("+", 1);
    }
    EXPECT_EQ(Pattern(3000, 5).substr(0, 10) + "+", folder.ReadFile("existing"));

    // Read-only: viewed, never written.
    Ftr_File_Storage_Filter reader(Mapping::MemoryMapped, Buffering::Unbuffered);
    reader.Open(folder / "existing", kReadOnly);
    EXPECT_EQ(Pattern(3000, 5).substr(0, 10) + "+", ReadAll(reader));
}

TEST(FtrFileStorage, BufferedWritesReachTheFileOnlyPast2048BytesOrOnAFlush) {
    TestFolder folder;
    Ftr_File_Storage_Filter stage(Mapping::Plain, Buffering::Buffered);
    stage.Open(folder / "buffered", kCreateStorage);
    const std::string block = Pattern(2048);
    // Exactly 2048 bytes are still held back, so the file on disk is empty.
    stage.Write(block.data(), 2048);
    EXPECT_EQ("", folder.ReadFile("buffered"));
    // The 2049th byte goes past the limit and sends out everything held, itself included.
    stage.Write("!", 1);
    EXPECT_EQ(block + "!", folder.ReadFile("buffered"));
    stage.Write("more", 4);
    // Four bytes are far below the limit, so it is the flush that takes them to the file.
    stage.Flush(0, 0);
    EXPECT_EQ(block + "!more", folder.ReadFile("buffered"));
    stage.Close();
}

TEST(FtrFileStorage, WrittenDataAlsoGoesToThePushNext) {
    TestFolder folder;
    Collector next;
    Ftr_File_Storage_Filter stage(Mapping::Plain, Buffering::Unbuffered);
    // The stage is given a pointer, so the collector is declared first and outlives it.
    stage.SetPushNext(&next);
    stage.Open(folder / "copied", kCreateStorage);
    stage.Write("both", 4);
    stage.Close();
    EXPECT_EQ("both", folder.ReadFile("copied"));
    EXPECT_EQ("both", next.written);

    // Bypassed: no file, the data still goes on.
    Ftr_File_Storage_Filter bypassed(Mapping::Plain, Buffering::Buffered);
    // Set before Open, which then makes no file and leaves the stage closed.
    bypassed.SetBypass(1);
    bypassed.SetPushNext(&next);
    bypassed.Open(folder / "never", kCreateStorage);
    EXPECT_FALSE(bypassed.IsOpen());
    // With no file open this would be an error for a stage that is not bypassed, as the last test
    // shows; here the data is passed on.
    bypassed.Write("on", 2);
    bypassed.Flush(1, 1);
    EXPECT_FALSE(folder.Exists("never"));
    // The collector still holds "both" from the first stage, so "on" is added to it.
    EXPECT_EQ("bothon", next.written);
}

TEST(FtrFileStorage, NoFileOpenAndFailedOpensAreFileErrors) {
    TestFolder folder;
    Ftr_File_Storage_Filter stage(Mapping::MemoryMapped, Buffering::Buffered);
    char byte;
    // No Open has been tried yet, so the error is an invalid file rather than a missing one.
    EXPECT_TRUE(ThrowsOwn<Exc_File_Error>([&] { stage.Read(&byte, 1); },
                                          [](Exc_File_Error& e) { EXPECT_EQ(CFileException::invalidFile, e.GetErrorCode()); }));
    EXPECT_TRUE(ThrowsOwn<Exc_File_Error>([&] { stage.Open(folder / "missing", kExisting); },
                                          [&](Exc_File_Error& e) {
                                              EXPECT_EQ(CFileException::fileNotFound, e.GetErrorCode());
                                              EXPECT_NE(-1, e.GetFileName().Find("missing"));
                                          }));
    // The failed Open left its path in the stage, so the later error can still name the file.
    EXPECT_TRUE(ThrowsOwn<Exc_File_Error>([&] { stage.Write("x", 1); },
                                          [&](Exc_File_Error& e) { EXPECT_NE(-1, e.GetFileName().Find("missing")); }));
}
