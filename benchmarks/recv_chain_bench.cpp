// The receiving side's push chain of a compressed file, built up one stage at a time on the
// same compressed data (random bytes, as a file request brings them: 4 KB blocks), each figure
// beside the LZW engine alone decompressing them: what each stage adds, and where the chain
// loses its speed.
//
//   recv_chain_bench [megabytes] [folder]
//
// Rows, each the one before with one more stage: the compression stage handing its pieces to
// a stage that drops them; the pieces gathered into large blocks; the decompressing thread in
// front (the blocks handed over from the caller's thread); the writing thread behind the
// gathering; the file written; the whole received file as the receiving side builds it (its
// chain, the close with its flush, the file's move to its name).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "classes/base/ftr_filter.h"
#include "classes/transport/datapath/ftr_block_filter.h"
#include "classes/transport/datapath/ftr_compression_filter.h"
#include "classes/transport/datapath/utl_lzw.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/xfr_general_parameters.h"
#include "classes/transport/transfer/xfr_write_behind.h"
#include "classes/win32/files/ftr_file_storage.h"
#include "classes/win32/transport/transfer/xfr_received_file.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"

using namespace kv_bench;

namespace {

// Takes what it is written and drops it.
class Drop : public Ftr_PushFilter {
public:
    Drop() : Ftr_PushFilter(nullptr) {}
    int Write(const void*, int length) override {
        bytes += static_cast<size_t>(length);
        return length;
    }
    void Reset(const int&) override {}
    void Flush(const int&, const int&) override {}
    size_t bytes = 0;
};

void Count(void* context, const void*, unsigned count) { *static_cast<size_t*>(context) += count; }

constexpr int kBlock = Request_FileExchange_Data::MaxBlockBytes;

std::vector<char> RandomBytes(size_t size) {
    std::vector<char> data(size);
    std::mt19937 random(19);
    for (char& c : data) c = static_cast<char>(random());
    return data;
}

std::vector<char> Compressed(const std::vector<char>& data) {
    std::vector<char> out;
    Utl_Lzw lzw;
    lzw.CompressInit(nullptr, [](void* to, const void* from, unsigned count) {
        auto* o = static_cast<std::vector<char>*>(to);
        o->insert(o->end(), static_cast<const char*>(from), static_cast<const char*>(from) + count);
    }, &out, 1);
    lzw.CompressWrite(data.data(), static_cast<unsigned>(data.size()));
    lzw.CompressFlush();
    return out;
}

// Writes the compressed bytes in file-request blocks to the head, then flushes the chain.
void Feed(const std::vector<char>& compressed, Ftr_PushFilter& head, int commit) {
    for (size_t at = 0; at < compressed.size(); at += kBlock)
        head.Write(compressed.data() + at, static_cast<int>(std::min<size_t>(kBlock, compressed.size() - at)));
    head.Flush(commit, 1);
}

// The processor time of the whole process so far, in seconds (all its threads).
double ProcessorSeconds() {
    FILETIME created, ended, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// The fewest seconds of the runs, printed beside the baseline, and the least processor time
// of a run per megabyte (all threads': the work a run costs, which a busy machine disturbs
// less than the time it takes).
void Row(const Baseline& baseline, const char* name, int runs, double amount, const std::function<void()>& work) {
    double fewest = 0;
    double least = 0;
    for (int run = 0; run < runs; ++run) {
        const double before = ProcessorSeconds();
        const double seconds = SecondsOf(work);
        const double processor = ProcessorSeconds() - before;
        if (run == 0 || seconds < fewest) fewest = seconds;
        if (run == 0 || processor < least) least = processor;
    }
    baseline.PrintBeside(name, fewest);
    std::printf("%44s%.2f ms of processor time a MB\n", "", least * 1000 / amount);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 64;
    char temporary[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temporary);
    const CString folder = argc > 2 ? CString(argv[2]) : CString(temporary);
    const size_t size = megabytes << 20;
    const std::vector<char> data = RandomBytes(size);
    const std::vector<char> compressed = Compressed(data);
    const double amount = static_cast<double>(megabytes);
    std::printf("%zu MB of random bytes, %.1f MB compressed, in %d-byte blocks\n", megabytes,
                static_cast<double>(compressed.size()) / (1 << 20), kBlock);
    const int runs = 5;
    const auto engine = [&] {
        size_t out = 0;
        Utl_Lzw lzw;
        lzw.DecompressInit(nullptr, &Count, &out, 1);
        for (size_t at = 0; at < compressed.size(); at += kBlock)
            lzw.DecompressWrite(compressed.data() + at, static_cast<unsigned>(std::min<size_t>(kBlock, compressed.size() - at)));
        lzw.DecompressFlush();
    };
    const Baseline baseline("LZW engine alone, decompressing", FewestSecondsOf(runs, engine), amount, "MB");
    Row(baseline, "the same once more", runs, amount, engine);
    Row(baseline, "stage decompressing, dropped", runs, amount, [&] {
        Drop drop;
        Ftr_Compression_Filter lzw(Ftr_Compression_Filter::eDecompress, &drop);
        Feed(compressed, lzw, 0);
    });
    Row(baseline, "  + gathered in 64 KB", runs, amount, [&] {
        Drop drop;
        Ftr_Block_Filter gather(static_cast<Ftr_PushFilter*>(&drop));
        Ftr_Compression_Filter lzw(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PushFilter*>(&gather));
        Feed(compressed, lzw, 0);
    });
    Row(baseline, "  + on a thread of its own", runs, amount, [&] {
        Drop drop;
        Ftr_Block_Filter gather(static_cast<Ftr_PushFilter*>(&drop));
        Ftr_Compression_Filter lzw(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PushFilter*>(&gather));
        Xfr_Write_Behind decoding(&lzw);
        Feed(compressed, decoding, 0);
    });
    Row(baseline, "  + the writing thread", runs, amount, [&] {
        Drop drop;
        Xfr_Write_Behind writing(&drop);
        Ftr_Block_Filter gather(static_cast<Ftr_PushFilter*>(&writing));
        Ftr_Compression_Filter lzw(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PushFilter*>(&gather));
        Xfr_Write_Behind decoding(&lzw);
        Feed(compressed, decoding, 0);
    });
    const CString path = folder + "\\recv_chain_bench.tmp";
    for (int commit = 0; commit < 2; ++commit)
        Row(baseline, commit ? "  + the file written, flushed to disk" : "  + the file written", runs, amount, [&] {
            Ftr_File_Storage_Filter storage(Ftr_File_Storage_Filter::Mapping::Plain,
                                            Ftr_File_Storage_Filter::Buffering::Unbuffered);
            storage.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary);
            Xfr_Write_Behind writing(&storage);
            Ftr_Block_Filter gather(static_cast<Ftr_PushFilter*>(&writing));
            Ftr_Compression_Filter lzw(Ftr_Compression_Filter::eDecompress, static_cast<Ftr_PushFilter*>(&gather));
            Xfr_Write_Behind decoding(&lzw);
            Feed(compressed, decoding, commit);
            decoding.Stop(true);
            writing.Stop(true);
            storage.Close();
        });
    ::DeleteFileA(path);
    const CString stored = folder + "\\recv_chain_bench.stored";
    // The blocks as a file request carries them, filled from the compressed bytes.
    class Source : public Ftr_PullFilter {
    public:
        explicit Source(const std::vector<char>& bytes) : Ftr_PullFilter(nullptr), m_bytes(bytes) {}
        int Read(void* buffer, int maximum) override {
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(maximum), m_bytes.size() - m_at));
            std::memcpy(buffer, m_bytes.data() + m_at, static_cast<size_t>(n));
            m_at += static_cast<size_t>(n);
            return n;
        }
        void Reset(const int&) override {}
        void Flush(const int&, const int&) override {}

    private:
        const std::vector<char>& m_bytes;
        size_t m_at = 0;
    } source(compressed);
    std::vector<Request_FileExchange_Data> blocks;
    for (;;) {
        Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
        if (block.FillFrom(source) == 0) break;
        blocks.push_back(std::move(block));
    }
    Row(baseline, "received file (chain, close, move)", runs, amount, [&] {
        Xfr_GeneralParameters settings;
        Xfr_Received_File file(stored, Xfr_Received_File::Placement::Replace, COleDateTime::GetCurrentTime(), settings,
                               Gfc_uInt64(static_cast<unsigned long long>(size)));
        file.Create();
        file.BuildChain(true, nullptr);
        for (const Request_FileExchange_Data& block : blocks) file.Write(block);
        file.Close(3);
    });
    ::DeleteFileA(stored);
    return 0;
}
