// The file chains a transfer builds: a file pulled through the compression filter on the
// sending side, received data pushed through it into a file on the receiving side.
#include <gtest/gtest.h>

#include "classes/base/exc_runtime.h"
#include "classes/fil_test_folder.h"
#include "classes/transport/datapath/ftr_compression_filter.h"
#include "classes/lzw_test_support.h"
#include "classes/win32/files/ftr_file_storage.h"

using namespace kv_test;

namespace {

// Sending: the file pulled through a compressing stage in pieces of `piece` bytes.
std::string SendFile(const CString& path, Ftr_File_Storage_Filter::Mapping mapping, int piece) {
    Ftr_File_Storage_Filter file(mapping, Ftr_File_Storage_Filter::Buffering::Unbuffered);
    file.Open(path, CFile::modeRead | CFile::shareDenyWrite);
    // The cast picks the file stage's reading side, so the compressor pulls its input from the
    // file. The file is declared first and therefore outlives the stage that points at it.
    Ftr_Compression_Filter compress(Ftr_Compression_Filter::eCompress, static_cast<Ftr_PullFilter*>(&file));
    // One buffer serves every read. Only the count bytes a read returned are appended, because a
    // read may fill less than the buffer, and a count of 0 ends the loop.
    std::string sent, buffer(piece, '\0');
    while (int count = compress.Read(&buffer[0], piece)) sent.append(buffer, 0, count);
    return sent;
}

// Receiving: the data pushed in pieces through a decompressing stage into a new file.
void ReceiveFile(const std::string& received, const CString& path, Ftr_File_Storage_Filter::Mapping mapping,
                 std::size_t piece) {
    Ftr_File_Storage_Filter file(mapping, Ftr_File_Storage_Filter::Buffering::Buffered);
    file.Open(path, CFile::modeCreate | CFile::modeReadWrite);
    Ftr_Compression_Filter decompress(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PushFilter*>(&file));
    // The last piece is cut to what remains: 10000 bytes in pieces of 4096 go as 4096, 4096 and
    // 1808. Empty input makes no write.
    for (std::size_t at = 0; at < received.size(); at += piece)
        decompress.Write(received.data() + at, static_cast<int>(std::min(piece, received.size() - at)));
    // The flush comes before Close so that output still held in the stages can reach the file
    // while it is open.
    decompress.Flush(1, 1);
    file.Close();
}

}  // namespace

TEST(CompressionFileChains, AFileCrossesBothChainsUnchanged) {
    TestFolder folder;
    const std::string original = TextBytes(200000, 61) + RandomBytes(50000, 62);
    folder.WriteFile("original.dat", original);
    // Both passes use the same folder; modeCreate empties the received.dat of the first pass
    // before the second writes it.
    for (auto mapping : {Ftr_File_Storage_Filter::Mapping::Plain, Ftr_File_Storage_Filter::Mapping::MemoryMapped}) {
        const std::string sent = SendFile(folder / "original.dat", mapping, 4096);
        // The chain must give exactly the bytes that compressing the same data in memory gives,
        // whichever mapping reads the file.
        EXPECT_EQ(CompressPull(original), sent);
        ReceiveFile(sent, folder / "received.dat", mapping, 4096);
        EXPECT_TRUE(folder.ReadFile("received.dat") == original);
    }
}

TEST(CompressionFileChains, AnEmptyFileIsSentAsAnEmptyBlock) {
    TestFolder folder;
    folder.WriteFile("empty.dat", "");
    const std::string sent = SendFile(folder / "empty.dat", Ftr_File_Storage_Filter::Mapping::Plain, 4096);
    // An empty file still yields a block, not zero bytes. It is then received one byte at a time,
    // so the block is split at every possible place.
    EXPECT_EQ(BytesOf(ReferenceVector("empty_block").expected), sent);
    ReceiveFile(sent, folder / "received.dat", Ftr_File_Storage_Filter::Mapping::Plain, 1);
    EXPECT_TRUE(folder.Exists("received.dat"));
    EXPECT_EQ("", folder.ReadFile("received.dat"));
}

TEST(CompressionFileChains, DamagedDataStopTheReceivingChain) {
    TestFolder folder;
    const std::string sent = CompressPush({TextBytes(20000, 63)});
    // Bytes 3 to 5 are overwritten and the length stays the same, so the error comes from the
    // content and not from a short stream.
    const std::string damaged = sent.substr(0, 3) + "\xFF\xFF\xFF" + sent.substr(6);
    try {
        ReceiveFile(damaged, folder / "received.dat", Ftr_File_Storage_Filter::Mapping::Plain, 4096);
        ADD_FAILURE() << "no exception";
    } catch (Exc_Unzip_Error* e) {
        // The exception is thrown as a pointer, so the handler that ends its journey has to delete
        // it.
        e->Delete();
    }
}
