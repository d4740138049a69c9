/*
 * Drives the file stream through the standard stream operators and through its own Seek, SetLength
 * and Close, then compares the stream's state with the bytes on disk. Failures are looked for in
 * the state bits and the exception log, since the stream does not let them out as exceptions.
 * Reads and writes share one position, so most expected values follow from the calls before them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/fil_test_folder.h"
#include "classes/scoped_stream_mode.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/files/stm_file.h"

using kv_test::TestFolder;

namespace {

// Without modeCreate a missing file makes the open fail. The mode below creates the file, or
// empties one that exists.
constexpr UINT kReadWrite = CFile::modeReadWrite | CFile::shareDenyNone;
constexpr UINT kCreate = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone;

// Sets the exception log for a scope.
class ScopedLog {
public:
    // The text stream is declared before the saved pointer, so it is already built when it becomes
    // the log. The destructor puts the old log back before the text stream goes.
    ScopedLog() : m_previous(Exc_Exception::SetLogStream(&text)) {}
    ~ScopedLog() { Exc_Exception::SetLogStream(m_previous); }
    std::ostringstream text;

private:
    std::ostream* m_previous;
};

}  // namespace

TEST(FileStream, IsRegisteredAsAVersionedFileStreamWhileItLives) {
    // Counted relative to the start, as other streams may be registered already.
    const std::size_t before = Stm_Ios_List::Count();
    {
        Stm_File stream;
        EXPECT_EQ(Stm_Flag_Versioned | Stm_Flag_File, Stm_Ios_List::GetFlags(stream));
        EXPECT_EQ(before + 1, Stm_Ios_List::Count());
    }
    EXPECT_EQ(before, Stm_Ios_List::Count());
}

TEST(FileStream, AnOpenThatFailsSetsTheStateAndThrowsNothing) {
    TestFolder folder;
    Stm_File stream;
    stream.Open(folder / "missing.txt", kReadWrite);
    EXPECT_TRUE(stream.fail());
    EXPECT_TRUE(stream.bad());
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_STREQ(folder / "missing.txt", stream.GetFileName()) << "for the failure's report";
    EXPECT_EQ(0u, stream.GetLength().GetValue());
    stream.SetLength(10);  // nothing open: nothing happens

    stream.Open(folder / "made.txt", kCreate);
    EXPECT_TRUE(stream.good()) << "Open clears the state";
    EXPECT_TRUE(stream.IsOpen());
}

TEST(FileStream, WritesReadsAndSeeksThroughTheSmallBuffer) {
    TestFolder folder;
    Stm_File stream;
    // Much smaller than the 22 characters written below, so the buffer has to be emptied to the
    // file several times on the way.
    stream.GetBuffer()->SetBufferSize(8);
    stream.Open(folder / "text.txt", kCreate);
    stream << "alpha beta gamma delta";
    EXPECT_EQ(22u, stream.GetLength().GetValue()) << "pending writes count";
    // The second argument is the origin: 0 for the start, 1 for the current position, 2 for the
    // end. Offset 6 is the "b" of "beta".
    stream.Seek(6, 0);
    std::string word;
    stream >> word;
    EXPECT_EQ("beta", word);
    EXPECT_EQ(14u, stream.GetPosition().GetValue()) << "the file's own position: one buffer of 8 read from 6";

    // Writing after reading continues where the stream stands, not where the file read to.
    stream << "-";
    stream.Seek(0, 0);
    std::getline(stream, word);
    // Reading "beta" from 6 left the stream at 10, so the dash replaced the space there, although
    // the file itself had been read up to 14.
    EXPECT_EQ("alpha beta-gamma delta", word);
    EXPECT_TRUE(stream.eof());

    // 22 - 17 = 5, the space after "alpha". The negative offset travels in the unsigned type as
    // its wrapped value.
    EXPECT_EQ(5u, stream.Seek(Gfc_uInt64(-17LL), 2).GetValue()) << "from the end";
    EXPECT_FALSE(stream.eof()) << "a seek clears the end of file";
    EXPECT_EQ(' ', stream.get());
    // The get before this moved the stream from 5 to 6, and 4 more make 10, where the dash is.
    EXPECT_EQ(10u, stream.Seek(4, 1).GetValue()) << "from the current position";
    EXPECT_EQ('-', stream.get());

    stream.SetLength(5);
    EXPECT_EQ(5u, stream.GetLength().GetValue());
    stream.Close();
    EXPECT_EQ("alpha", folder.ReadFile("text.txt"));
    EXPECT_STREQ(folder / "text.txt", stream.GetFileName());
}

TEST(FileStream, AFailedSeekSetsBadbit) {
    TestFolder folder;
    Stm_File stream;
    stream.Open(folder / "f.txt", kCreate);
    // All bits set is the result of a failed seek; a position before the start of the file cannot
    // be reached.
    EXPECT_EQ(~0ULL, stream.Seek(Gfc_uInt64(-5LL), 0).GetValue());
    EXPECT_TRUE(stream.bad());
}

TEST(FileStream, SeekManipulatorsActOnlyOnFileStreams) {
    TestFolder folder;
    Stm_File stream;
    stream.Open(folder / "f.txt", kCreate);
    // Traced: "ab" at 2 gives "01ab456789"; 2 on from 4 is 6, where "cd" gives "01ab45cd89"; one
    // before the end is 9, where "e" replaces the last digit.
    stream << "0123456789" << Stm_SeekOutBegin(2) << "ab" << Stm_SeekOutCurrent(2) << "cd" << Stm_SeekOutEnd(Gfc_uInt64(-1LL))
           << "e" << std::flush;
    char read[11] = {};
    stream >> Stm_SeekInBegin(0);
    stream.read(read, 10);
    EXPECT_STREQ("01ab45cd8e", read);
    stream.clear();
    // Two before the end is 8. Reading there moves to 9, three back is 6, and reading "c" leaves
    // the stream at 7.
    stream >> Stm_SeekInEnd(Gfc_uInt64(-2LL));
    EXPECT_EQ('8', stream.get());
    stream >> Stm_SeekInCurrent(Gfc_uInt64(-3LL));
    EXPECT_EQ('c', stream.get());

    // Without the file flag the manipulators do nothing.
    stream << Stm_Set_Stream_Mode(Stm_Flag_Versioned);
    // The new mode replaced the old one and so dropped the file flag. The stream stays at 7, and
    // the next character is "d".
    stream >> Stm_SeekInBegin(0);
    EXPECT_EQ('d', stream.get());

    std::stringstream memory("0123456789");
    kv_test::ScopedStreamMode plain(memory, Stm_Flag_Delimiters);
    memory >> Stm_SeekInBegin(5);
    EXPECT_EQ('0', memory.get()) << "not a file stream";
    // The flag alone decides, not the stream's type: the same manipulator now moves a stream in
    // memory.
    memory << Stm_Set_Stream_Mode(Stm_Flag_File);
    memory >> Stm_SeekInBegin(5);
    EXPECT_EQ('5', memory.get()) << "any stream flagged as a file stream is moved";
}

TEST(FileStream, FailuresOfTheFileAreLoggedAndShowInTheState) {
    TestFolder folder;
    folder.WriteFile("read-only use.txt", "abc");
    ScopedLog log;
    Stm_File stream;
    // The file is opened for reading but the stream may write, so the character is accepted into
    // the buffer and the refusal comes when the flush takes it to the file.
    stream.Open(folder / "read-only use.txt", CFile::modeRead | CFile::shareDenyNone);
    ASSERT_TRUE(stream);
    stream << "x" << std::flush;
    EXPECT_TRUE(stream.bad());
    EXPECT_NE(std::string::npos, log.text.str().find("Exc_File_Error")) << log.text.str();

    Stm_File readOnly(Stm_File_Streambuf::readable);
    readOnly.Open(folder / "read-only use.txt", CFile::modeRead | CFile::shareDenyNone);
    readOnly << "x" << std::flush;
    EXPECT_TRUE(readOnly.bad()) << "a stream made for reading writes nothing";
    EXPECT_EQ("abc", folder.ReadFile("read-only use.txt"));
}

// Plain and memory-mapped streams write the same text forms, read them back and leave
// exactly those bytes on disk (a mapped empty file's view is larger than what is written).
TEST(FileStream, PlainAndMappedStreamsWriteAndReadTheTextForms) {
    TestFolder folder;
    for (Stm_File::Mapping mapping : {Stm_File::Mapping::Plain, Stm_File::Mapping::MemoryMapped}) {
        const bool mapped = mapping == Stm_File::Mapping::MemoryMapped;
        SCOPED_TRACE(mapped ? "mapped" : "plain");
        const char* name = mapped ? "mapped.txt" : "plain.txt";
        std::string longText(3000, 'q');
        {
            // The inner scope closes the file before its bytes are read from disk, which a mapped
            // file needs in order to end at its true length.
            Stm_File file(Stm_File_Streambuf::readable | Stm_File_Streambuf::writable, mapping);
            ASSERT_TRUE(file.Open(folder / name, kCreate));
            EXPECT_EQ(mapped, file.IsMemoryMapped());
            // This sets the whole mode, so the file and version flags have to be named again
            // beside the delimiters.
            file << Stm_Set_Stream_Mode(Stm_Flag_Versioned | Stm_Flag_File | Stm_Flag_Delimiters);
            file << Stm_OutVersion(2) << Stm_OutOpen << 42 << Stm_OutSeparator << CString(longText.c_str())
                 << Stm_OutClose;
            file.flush();
            // The version takes 5, the opening bracket 1, "42" 2, the separator 2, the string's
            // own prefix "(3000 ,0 ," 10, its text 3000 and the two closing brackets 2: 3022 in
            // all.
            EXPECT_EQ(3022ULL, file.GetLength().GetValue());

            file.Seek(0ULL, 0);
            int version = 0, number = 0;
            CString text;
            // Reads in the same order as the writing above; each delimiter has to be consumed
            // where it was written.
            file >> Stm_InVersion(version) >> Stm_InOpen >> number >> Stm_InSeparator >> text >> Stm_InClose;
            EXPECT_TRUE(file.good());
            EXPECT_EQ(2, version);
            EXPECT_EQ(42, number);
            EXPECT_EQ(longText, static_cast<const char*>(text));
        }
        EXPECT_EQ("< 2 >(42 ,(3000 ,0 ," + longText + "))", folder.ReadFile(name));
    }
}
