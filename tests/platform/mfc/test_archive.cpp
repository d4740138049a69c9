// CArchive: little-endian values and length-prefixed strings over a memory file and a disk
// file, and loads that run past the data failing with a clear cause.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>
#include <vector>

namespace {

// Rewinds first, because storing leaves the position at the end. Reading leaves it at the end
// again, so callers seek back to the start before they load from the same file.
std::vector<BYTE> Contents(CMemFile& file) {
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The cause of the CArchiveException that loading bytes into what load() reads throws, or
// -1 when none is thrown.
template <class Load>
int LoadFailure(std::vector<BYTE> bytes, Load load) {
    // The memory file works directly on the vector's buffer. The vector is a by-value parameter,
    // so it can be written to and outlives both the file and the archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        load(ar);
    } catch (CArchiveException* e) {
        // The cause is copied out before Delete, which frees the exception object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

}  // namespace

TEST(Archive, ValuesAreStoredLittleEndianAndLoadBack) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<DWORD>(0x789ABCDE)
           << static_cast<LONG>(-2);
        // The archive buffers what it stores; closing it flushes the bytes into the file before
        // they are examined.
        ar.Close();
    }
    // Lowest byte first: 0x3456 becomes 56 34, 0x789ABCDE becomes DE BC 9A 78, and -2 as a
    // four-byte LONG becomes FE FF FF FF. No padding stands between the values.
    const std::vector<BYTE> expected = {0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(expected, Contents(file));

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE by = 0;
    WORD w = 0;
    DWORD dw = 0;
    LONG l = 0;
    ar >> by >> w >> dw >> l;
    EXPECT_EQ(0x12, by);
    EXPECT_EQ(0x3456, w);
    EXPECT_EQ(0x789ABCDEu, dw);
    EXPECT_EQ(-2, l);
}

TEST(Archive, AStringsLengthPrefixGrowsWithTheString) {
    struct Case {
        size_t length;
        std::vector<BYTE> prefix;
    };
    // The lengths sit at the edges of the three prefix forms. Up to 254 one byte is enough; from
    // 255 an FF is followed by a two-byte length, so 0xFFFD gives FF FD FF. For 0x10000 that word
    // is itself FF FF, and a four-byte length follows: 00 00 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {5, {0x05}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        // A repeating alphabet instead of one letter, so that a piece lost, doubled or shifted in
        // a long string shows in the comparison.
        for (size_t i = 0; i < c.length; ++i) text[i] = static_cast<char>('a' + i % 26);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << CString(text.c_str());
            ar.Close();
        }
        std::vector<BYTE> expected = c.prefix;
        expected.insert(expected.end(), text.begin(), text.end());
        const std::vector<BYTE> bytes = Contents(file);
        EXPECT_EQ(expected, bytes);

        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        // Starts with text in it to show that loading replaces the old value, which matters most
        // for the case of length 0.
        CString loaded("left over");
        ar >> loaded;
        EXPECT_EQ(text, static_cast<LPCTSTR>(loaded));
    }
}

TEST(Archive, ADiskFileCarriesTheSameBytes) {
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    // The process id in the name keeps test programs running at the same time from sharing a file.
    const std::string path = std::string(folder) + "kv_archive_" + std::to_string(::GetCurrentProcessId()) + ".bin";
    {
        // The file is declared before the archive so that it is destroyed after it.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << static_cast<DWORD>(7) << CString("seven");
        ar.Close();
    }
    {
        CFile file(path.c_str(), CFile::modeRead);
        // Four bytes for the DWORD, one for the length prefix and five for "seven", with no
        // terminating zero stored.
        EXPECT_EQ(4u + 1u + 5u, file.GetLength());
        CArchive ar(&file, CArchive::load);
        DWORD dw = 0;
        CString text;
        ar >> dw >> text;
        EXPECT_EQ(7u, dw);
        EXPECT_STREQ("seven", text);
    }
    ::DeleteFileA(path.c_str());
}

TEST(Archive, LoadingPastTheDataFailsWithEndOfFile) {
    // A value cut short.
    EXPECT_EQ(CArchiveException::endOfFile, LoadFailure({0x01, 0x02}, [](CArchive& ar) {
                  // Four bytes are wanted and only two are there.
                  DWORD dw = 0;
                  ar >> dw;
              }));
    // A string whose length runs past the data: nothing that large is reserved.
    EXPECT_EQ(CArchiveException::endOfFile, LoadFailure({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, [](CArchive& ar) {
                  // The prefix announces 0x7FFFFFFF characters, but a single one follows.
                  CString text;
                  ar >> text;
              }));
    EXPECT_EQ(CArchiveException::endOfFile, LoadFailure({0x05, 'a', 'b'}, [](CArchive& ar) {
                  // Here the short prefix form promises five characters and two are present.
                  CString text;
                  ar >> text;
              }));
    // The data as it stands loads.
    EXPECT_EQ(-1, LoadFailure({0x02, 'a', 'b'}, [](CArchive& ar) {
                  CString text;
                  ar >> text;
              }));
}

TEST(Archive, AnArchiveGoesOneWayOnly) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    BYTE by = 0;
    try {
        ar >> by;
        // Reached only when the load does not throw; without it the test would pass silently in
        // that case.
        ADD_FAILURE() << "a load on a storing archive";
    } catch (CArchiveException* e) {
        // The cause names the mode the archive is in, not the operation that was tried.
        EXPECT_EQ(CArchiveException::writeOnly, e->m_cause);
        e->Delete();
    }
}
