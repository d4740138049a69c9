// Speed of the LZW engine on whole files, memory to memory: each file is compressed in push
// mode as one block (written in pieces of 64 KB) and decompressed again, and the round trip is checked. The best of several runs counts.
// Prints one line per file for lzw_vs_compress.py, which sets the figures beside those of
// the reference tool measured in the same run:
//
//   file <path> <bytes> <compressed bytes> <compress seconds> <decompress seconds> <ok|MISMATCH>
//
// and after it, for a reader without the script, both speeds beside a memory copy of the
// same bytes in the same run.
//
//   lzw_bench [runs] file...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "classes/transport/datapath/utl_lzw.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"

using namespace kv_bench;

namespace {

void Append(void* context, const void* buffer, unsigned count) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(buffer), count);
}

// Into out, whose memory the caller keeps from run to run: the first touch of fresh pages
// would otherwise be measured with the engine.
void Compress(const std::string& data, std::string& out) {
    out.clear();
    Utl_Lzw lzw;
    lzw.CompressInit(nullptr, &Append, &out, 1);
    const std::size_t piece = 65536;
    for (std::size_t at = 0; at < data.size(); at += piece)
        lzw.CompressWrite(data.data() + at, static_cast<unsigned>(std::min(piece, data.size() - at)));
    lzw.CompressFlush();
}

void Decompress(const std::string& compressed, std::string& out) {
    out.clear();
    Utl_Lzw lzw;
    lzw.DecompressInit(nullptr, &Append, &out, 1);
    const std::size_t piece = 65536;
    for (std::size_t at = 0; at < compressed.size(); at += piece)
        lzw.DecompressWrite(compressed.data() + at, static_cast<unsigned>(std::min(piece, compressed.size() - at)));
    lzw.DecompressFlush();
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    int runs = 3;
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        runs = std::atoi(argv[1]);
        first = 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: lzw_bench [runs] file...\n");
        return 2;
    }
    for (int i = first; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string compressed, decompressed;
        compressed.reserve(data.size() + data.size() / 2 + 16);
        decompressed.reserve(data.size());
        const double compressBest = FewestSecondsOf(runs, [&] { Compress(data, compressed); });
        const double decompressBest = FewestSecondsOf(runs, [&] { Decompress(compressed, decompressed); });
        std::printf("file %s %zu %zu %.6f %.6f %s\n", argv[i], data.size(), compressed.size(), compressBest,
                    decompressBest, decompressed == data ? "ok" : "MISMATCH");
        const double megabytes = static_cast<double>(data.size()) / (1 << 20);
        const Baseline copy("  memory copy", MemoryCopySeconds(data.size()), megabytes, "MB");
        copy.PrintBeside("  compress", compressBest);
        copy.PrintBeside("  decompress", decompressBest);
    }
    return 0;
}
