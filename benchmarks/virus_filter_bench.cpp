// Scan throughput of the virus filter: a signature file of 10,000 random patterns (8 to 32
// bytes, a tenth of them with a gap rule) written as the signature-file tool writes it and
// loaded as the program loads it, then random bytes pushed through the filter stage in
// 64 KB writes, beside a plain memory copy of the same bytes in the same run. Prints MB/s
// and the ratio to the copy; also the time to load the file. Nothing is asserted.
//
// Given a folder, it also writes there the patterns one a line ("patterns") and the scanned
// bytes ("data"), so that virus_filter_vs_grep.py can run a line-oriented search tool over the
// same bytes with the same patterns. No pattern holds a line feed or a zero byte for that.
//
//   virus_filter_bench [megabytes] [patterns] [folder]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/datapath/ftr_virus_filter.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "tools/sigfile/sig_list.h"

using namespace kv_bench;

namespace {

Gfc_Buffer RandomBytes(std::mt19937& random, int length) {
    Gfc_Buffer bytes;
    for (int i = 0; i < length; ++i) bytes += static_cast<unsigned char>(random());
    return bytes;
}

// Random bytes without a line feed or a zero byte, so that the pattern stays one line of text
// for the search tool it is compared with.
Gfc_Buffer PatternBytes(std::mt19937& random, int length) {
    Gfc_Buffer bytes;
    for (int i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(1 + random() % 255);
        if (byte == '\n') byte = 0xA5;
        bytes += byte;
    }
    return bytes;
}

bool WriteFileBytes(const std::string& path, const void* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 256;
    const int patterns = argc > 2 ? std::atoi(argv[2]) : 10000;
    const std::string exportFolder = argc > 3 ? argv[3] : "";
    const std::size_t size = static_cast<std::size_t>(megabytes) << 20;
    std::mt19937 random(1);

    Ftr_Virus_Scan scan;
    std::string patternLines;
    for (int i = 0; i < patterns; ++i) {
        const Gfc_Buffer pattern = PatternBytes(random, 8 + static_cast<int>(random() % 25));
        patternLines.append(reinterpret_cast<const char*>(pattern.GetData()), pattern.GetLength());
        patternLines += '\n';
        CString name;
        name.Format("Random.%d", i);
        if (i % 10 == 0) {
            Utl_WildCard_Search_Node node(pattern, pattern);
            node.AddRule(Utl_WildCard_Search_Rule(RandomBytes(random, 4), 0, 64));
            scan.AddRuleNode(node);
        } else {
            scan.AddPattern(pattern);
        }
        scan.AddSignature(Ftr_Virus_Signature(pattern, name));
    }
    scan.Build();
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "virus_filter_bench.dat";
    std::string error;
    if (!Sig_WriteSignatureFile(scan, path.c_str(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Ftr_Virus_Filter filter;
    const double loadSeconds = SecondsOf([&] { filter.Load(path.c_str()); });
    std::printf("loaded %d signatures in %.2f s\n", filter.GetScan().GetSignatureCount(), loadSeconds);
    DeleteFileA(path.c_str());

    std::vector<unsigned char> data(size);
    for (std::size_t i = 0; i < size; i += 4) {
        const std::uint32_t word = static_cast<std::uint32_t>(random());
        std::memcpy(&data[i], &word, 4);
    }
    if (!exportFolder.empty() && !(WriteFileBytes(exportFolder + "\\patterns", patternLines.data(), patternLines.size()) &&
                                   WriteFileBytes(exportFolder + "\\data", data.data(), data.size()))) {
        std::fprintf(stderr, "cannot write the patterns and data into %s\n", exportFolder.c_str());
        return 1;
    }
    const Baseline copy("memory copy", MemoryCopySeconds(size), megabytes, "MB");

    unsigned long hits = 0;
    filter.Reset(0);
    const int block = 64 * 1024;
    copy.PrintBeside("virus filter, 64 KB", SecondsOf([&] {
                         for (std::size_t at = 0; at < size;) {
                             // A hit ends the write of its block (random data hit only by
                             // chance); counted, and on.
                             try {
                                 filter.Write(&data[at], block);
                                 at += block;
                             } catch (Exc_Virus_Found* e) {
                                 e->Delete();
                                 ++hits;
                                 at += block;
                             }
                         }
                     }));
    std::printf("hits: %lu\n", hits);
    return 0;
}
