// Delivery of one large file between two processes on loopback: the sending side reads the
// file, compresses it and sends it as file-exchange requests on one link channel (telnet
// socket device, RC4 on both connection streams); the receiving side (a copy of this program)
// decompresses it and writes it into its receive folder. Beside it in the same run, a plain
// socket copy of as many bytes, and the LZW engine alone compressing the same file in memory
// (compression, the link and decompression overlap, so the engine bounds the delivery).
// A compressed file up to 256 MB goes three times, each delivery set beside the engine alone
// measured right after it: the engine's own speed drifts by a quarter from one half minute
// to the next on these machines, so only figures taken side by side make a ratio; the median
// of the rounds' ratios is the figure. Prints the rates and their ratios, the working sets of
// both sides as the first delivery goes on, and checks that what arrived is the file, byte for
// byte; nothing else is asserted. Last, how many times the sending side copied each byte of
// the file in user space during the first delivery, at each place that copies it.
//
//   xfer_bench [megabytes] [text|executable|random|sparse] [plain] [folder]
//
// With "plain" the file goes uncompressed. Before the delivery, each stage of it runs alone on
// the first 64 MB of the same file, in memory and on one thread, printed beside the engine
// alone: the sender's file reading, its whole pull chain (file, LZW, 4 KB blocks), the blocks
// written as requests and read back, and the receiver's push chain (LZW, the file written).
// The slowest of them bounds the delivery as the engine does.
//
// The executable corpus is this program's own file, repeated. The sparse corpus is a file of
// that size with nothing written but three marked pieces (its start, across the 4 GB mark and
// its end): sizes above 4 GB without as much disk on the sending side; the receiving side
// writes every byte, so the folder (the temporary folder when not given) needs the room.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/utl_copy_count.h"
#include "classes/transport/datapath/ftr_block_filter.h"
#include "classes/transport/datapath/ftr_compression_filter.h"
#include "classes/transport/datapath/utl_lzw.h"
#include "classes/transport/link/request_stream.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_registration.h"
#include "classes/win32/files/ftr_file_storage.h"
#include "classes/win32/transport/transfer/xfr_open_modes.h"
#include "classes/win32/transport/transfer/xfr_received_file.h"
#include "classes/win32/transport/link/thd_request_reader.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "support/link_bench_sides.h"
#include "kv_scoped_handle.h"
#include "support/loopback_peer.h"
#include "xfr_test_sides.h"

using namespace kv_bench;
using namespace kv_test;

namespace {

enum class Corpus { kText, kExecutable, kRandom, kSparse };

// The file sent, and its name as it arrives.
constexpr char kCorpusName[] = "corpus.bin";

// This program's own file, the executable corpus's pattern.
std::vector<char> OwnExecutable() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::vector<char> bytes;
    if (length == 0 || length >= MAX_PATH) return bytes;
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return bytes;
    bytes.resize(::GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    if (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
    return bytes;
}

// A piece of text-like bytes, different for each seed.
std::vector<char> MarkedPiece(unsigned seed) {
    std::vector<char> piece(kPiece);
    std::mt19937 random(seed);
    for (char& c : piece) c = static_cast<char>('a' + random() % 26);
    return piece;
}

// A file of the size with nothing written but a marked piece at its start, one across the 4 GB
// mark when it reaches beyond, and one at its end: the rest reads as zeros and takes no disk.
bool WriteSparseCorpus(const CString& path, size_t size) {
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    const unsigned long long fourGb = 1ULL << 32;
    std::vector<unsigned long long> marks = {0};
    if (size > fourGb + kPiece) marks.push_back(fourGb - kPiece / 2);
    if (size >= 2 * static_cast<size_t>(kPiece)) marks.push_back(size - kPiece);
    for (size_t i = 0; i < marks.size(); ++i) {
        const std::vector<char> piece = MarkedPiece(static_cast<unsigned>(i + 1));
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(marks[i]);
        DWORD wrote = 0;
        const DWORD count = static_cast<DWORD>(std::min<size_t>(piece.size(), size - marks[i]));
        if (!::SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) ||
            !::WriteFile(file.Get(), piece.data(), count, &wrote, nullptr) || wrote != count)
            return false;
    }
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.Get());
}

// Text-like bytes (words from a small list, which compress), this program's file repeated,
// or random bytes, in 64 KB pieces.
bool WriteCorpus(const CString& path, size_t size, Corpus corpus) {
    if (corpus == Corpus::kSparse) return WriteSparseCorpus(path, size);
    const bool text = corpus == Corpus::kText;
    const std::vector<char> executable = corpus == Corpus::kExecutable ? OwnExecutable() : std::vector<char>();
    if (corpus == Corpus::kExecutable && executable.empty()) return false;
    size_t executableAt = 0;
    static const char* const words[] = {"file ", "delivery ", "entry ", "the ", "of ", "link ", "\r\n", "channel ",
                                        "receive ", "folder ", "status ", "2001-03-05 ", "compressed ", "a "};
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::mt19937 random(19);
    std::vector<char> piece(kPiece);
    bool written = true;
    for (size_t done = 0; done < size && written;) {
        size_t at = 0;
        while (at < piece.size()) {
            if (!executable.empty()) {
                const size_t length = std::min(executable.size() - executableAt, piece.size() - at);
                std::memcpy(&piece[at], &executable[executableAt], length);
                at += length;
                executableAt = (executableAt + length) % executable.size();
            } else if (text) {
                const char* word = words[random() % (sizeof words / sizeof words[0])];
                const size_t length = std::min(std::strlen(word), piece.size() - at);
                std::memcpy(&piece[at], word, length);
                at += length;
            } else {
                piece[at++] = static_cast<char>(random());
            }
        }
        const DWORD count = static_cast<DWORD>(std::min<size_t>(piece.size(), size - done));
        DWORD wrote = 0;
        written = ::WriteFile(file.Get(), piece.data(), count, &wrote, nullptr) && wrote == count;
        done += count;
    }
    return written;
}

bool SameBytes(const CString& a, const CString& b) {
    const KvScopedHandle files[2] = {
        KvScopedHandle(
            ::CreateFileA(a, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
        KvScopedHandle(
            ::CreateFileA(b, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))};
    bool same = files[0] && files[1];
    std::vector<char> pieces[2] = {std::vector<char>(kPiece), std::vector<char>(kPiece)};
    while (same) {
        DWORD read[2] = {0, 0};
        for (int i = 0; i < 2; ++i) ::ReadFile(files[i].Get(), pieces[i].data(), kPiece, &read[i], nullptr);
        same = read[0] == read[1] && std::memcmp(pieces[0].data(), pieces[1].data(), read[0]) == 0;
        if (read[0] == 0) break;
    }
    return same;
}

// The engine's output, counted, not kept.
void Count(void* context, const void*, unsigned count) { *static_cast<size_t*>(context) += count; }

// The LZW engine alone compressing the bytes in memory, in pieces of 64 KB as the sender reads
// them. The fewest seconds of the runs.
double EngineSeconds(const std::vector<char>& data, int runs) {
    return FewestSecondsOf(runs, [&] {
        size_t compressed = 0;
        Utl_Lzw lzw;
        lzw.CompressInit(nullptr, &Count, &compressed, 1);
        for (size_t at = 0; at < data.size(); at += kPiece)
            lzw.CompressWrite(data.data() + at, static_cast<unsigned>(std::min<size_t>(kPiece, data.size() - at)));
        lzw.CompressFlush();
    });
}

// What the engine alone compresses of a larger file: it reads it into memory first.
const size_t kMostLzwBytes = size_t(256) << 20;

// The engine alone on the file's first `size` bytes, once.
double LzwSeconds(const CString& path, size_t size) {
    std::vector<char> data(size);
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD read = 0;
    if (!file || !::ReadFile(file.Get(), data.data(), static_cast<DWORD>(size), &read, nullptr) || read != size)
        return 0;
    return EngineSeconds(data, 1);
}

// The stages of a delivery, each alone on the first kStageBytes of the file, in memory and on
// one thread.
const size_t kStageBytes = size_t(64) << 20;

// The blocks the sender's pull chain makes of the file (compressed or not), as it makes them.
// Kept in `keep` when given; otherwise each is let go once made, as the sender lets it go once
// sent (timing the making of many kept blocks would time the heap).
void SenderBlocks(const CString& path, bool compress, size_t bytes, std::vector<Request_FileExchange_Data>* keep) {
    Ftr_File_Storage_Filter storage(Ftr_File_Storage_Filter::Mapping::Plain,
                                    Ftr_File_Storage_Filter::Buffering::Unbuffered);
    storage.Open(path, Xfr_Open_For_Reading);
    // Only the first bytes of the file: a pull chain over a stage that ends there.
    class Cut : public Ftr_Filter {
    public:
        Cut(Ftr_PullFilter* next, size_t left) : Ftr_Filter(next), m_left(left) {}
        int Read(void* buffer, int maximum) override {
            const int n = GetPullNext()->Read(buffer, static_cast<int>(std::min<size_t>(maximum, m_left)));
            if (n > 0) m_left -= static_cast<size_t>(n);
            return n;
        }
        int Write(const void*, int) override { return 0; }

    private:
        size_t m_left;
    } cut(&storage, bytes);
    Ftr_Block_Filter readAhead(static_cast<Ftr_PullFilter*>(&cut));
    std::unique_ptr<Ftr_Compression_Filter> lzw;
    if (compress)
        lzw.reset(new Ftr_Compression_Filter(Ftr_Compression_Filter::eCompress, static_cast<Ftr_PullFilter*>(&readAhead)));
    Ftr_PullFilter* source = lzw ? static_cast<Ftr_PullFilter*>(lzw.get()) : &readAhead;
    for (;;) {
        Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
        if (block.FillFrom(*source) == 0) break;
        if (keep) keep->push_back(std::move(block));
    }
}

// Takes the blocks read back from the request stream, counting their bytes.
class Block_Counter : public Deploy_Link_Channel_Interface, public Deploy_FileExchange_Interface {
public:
    void SendRequest(const Request_Base&) override {}
    void OnFile(const Request_FileExchange_File&) override {}
    void OnStatus(const Request_FileExchange_Status&) override {}
    void OnData(const Request_FileExchange_Data& request) override { bytes += request.GetData().GetLength(); }
    void OnConfirmation(const Request_FileExchange_Confirmation&) override {}
    size_t bytes = 0;
};

// The stream form of a link channel, in memory.
class Request_Text : public std::stringstream {
public:
    Request_Text() { Stm_Ios_List::Add(*this, Stm_Flag_Versioned | Stm_Flag_Delimiters); }
    ~Request_Text() override { Stm_Ios_List::Remove(*this); }
};

// The stream form of a link channel whose characters are counted and dropped, through a
// buffer of the size a channel stream's is.
class Request_Sink : private std::streambuf, public std::ostream {
public:
    Request_Sink() : std::ostream(static_cast<std::streambuf*>(this)), m_buffer(2048) {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        Stm_Ios_List::Add(*this, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    }
    ~Request_Sink() override { Stm_Ios_List::Remove(*this); }
    size_t count = 0;

private:
    int overflow(int c) override {
        sync();
        if (c != std::char_traits<char>::eof()) {
            *pptr() = static_cast<char>(c);
            pbump(1);
        }
        return std::char_traits<char>::not_eof(c);
    }
    int sync() override {
        count += static_cast<size_t>(pptr() - pbase());
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return 0;
    }
    std::vector<char> m_buffer;
};

void PrintStages(const CString& path, size_t size, bool compress) {
    const size_t bytes = std::min(size, kStageBytes);
    const double amount = static_cast<double>(bytes) / (1 << 20);
    std::vector<char> data(bytes);
    {
        const KvScopedHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD read = 0;
        if (!file || !::ReadFile(file.Get(), data.data(), static_cast<DWORD>(bytes), &read, nullptr) || read != bytes) {
            std::printf("stages: cannot read %s\n", static_cast<const char*>(path));
            return;
        }
    }
    const double engine = EngineSeconds(data, 2);
    std::vector<char> compressed;
    {
        Utl_Lzw lzw;
        lzw.CompressInit(nullptr, [](void* to, const void* from, unsigned count) {
            auto* out = static_cast<std::vector<char>*>(to);
            out->insert(out->end(), static_cast<const char*>(from), static_cast<const char*>(from) + count);
        }, &compressed, 1);
        lzw.CompressWrite(data.data(), static_cast<unsigned>(data.size()));
        lzw.CompressFlush();
    }
    const double decompression = FewestSecondsOf(2, [&] {
        size_t out = 0;
        Utl_Lzw lzw;
        lzw.DecompressInit(nullptr, &Count, &out, 1);
        for (size_t at = 0; at < compressed.size(); at += kPiece)
            lzw.DecompressWrite(compressed.data() + at,
                                static_cast<unsigned>(std::min<size_t>(kPiece, compressed.size() - at)));
        lzw.DecompressFlush();
    });
    std::printf("stages alone, the first %.0f MB, %.1f MB compressed:\n", amount,
                static_cast<double>(compressed.size()) / (1 << 20));
    const Baseline baseline("LZW engine alone, compressing", engine, amount, "MB");
    baseline.PrintBeside("LZW engine alone, decompressing", decompression);
    baseline.PrintBeside("sender: file read in 4 KB blocks",
                         FewestSecondsOf(2, [&] { SenderBlocks(path, false, bytes, nullptr); }));
    if (compress)
        baseline.PrintBeside("sender: file, LZW, 4 KB blocks",
                             FewestSecondsOf(2, [&] { SenderBlocks(path, true, bytes, nullptr); }));
    // The blocks the later stages take, made once more and kept.
    std::vector<Request_FileExchange_Data> blocks;
    SenderBlocks(path, compress, bytes, &blocks);
    baseline.PrintBeside("blocks written as requests", FewestSecondsOf(2, [&] {
        Request_Sink sink;
        for (const Request_FileExchange_Data& block : blocks) Request_WriteFramed(sink, block);
    }));
    Request_Text text;
    for (const Request_FileExchange_Data& block : blocks) Request_WriteFramed(text, block);
    Block_Counter counter;
    baseline.PrintBeside("requests read back", FewestSecondsOf(1, [&] {
        Request_ReadRequests(text, counter, [] { return true; }, Request_Thread_Starter());
    }));
    size_t written = 0;
    for (const Request_FileExchange_Data& block : blocks) written += static_cast<size_t>(block.GetData().GetLength());
    if (counter.bytes != written) std::printf("stages: %zu of %zu bytes read back\n", counter.bytes, written);
    const CString stored = path + ".stage";
    baseline.PrintBeside(compress ? "receiver: LZW, file written" : "receiver: file written", FewestSecondsOf(2, [&] {
        Xfr_GeneralParameters settings;
        Xfr_Received_File file(stored, Xfr_Received_File::Placement::Replace, COleDateTime::GetCurrentTime(), settings,
                               Gfc_uInt64(static_cast<unsigned long long>(bytes)));
        file.Create();
        file.BuildChain(compress, nullptr);
        for (const Request_FileExchange_Data& block : blocks) file.Write(block);
        file.Close(3);
    }));
    ::DeleteFileA(stored);
}

void RemoveFolder(const CString& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(folder + "\\*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const CString name = found.cFileName;
            if (name == "." || name == "..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(folder + "\\" + name);
            else
                ::DeleteFileA(folder + "\\" + name);
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(folder);
}

// The working sets of both sides, read every quarter second while the delivery runs.
class Working_Set_Watch {
public:
    explicit Working_Set_Watch(HANDLE peer) : m_peer(peer), m_thread([this] { Watch(); }) {}
    ~Working_Set_Watch() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // Megabytes at a quarter, half, three quarters and the end of the delivery's time, and the
    // largest seen after the first quarter (when the pipeline is full).
    void Print() const {
        if (m_samples.empty()) {
            std::printf("working sets: no reading\n");
            return;
        }
        std::printf("working sets, MB (this side sending / the other receiving):");
        const size_t n = m_samples.size();
        for (int quarter = 1; quarter <= 4; ++quarter) {
            const Sample& at = m_samples[std::min(n - 1, n * quarter / 4)];
            std::printf("  %d/4 %.1f / %.1f", quarter, Mb(at.own), Mb(at.peer));
        }
        Sample largest;
        for (size_t i = n / 4; i < n; ++i) {
            largest.own = std::max(largest.own, m_samples[i].own);
            largest.peer = std::max(largest.peer, m_samples[i].peer);
        }
        // Flat: the largest is the working set at a quarter, a ratio of 1.
        const Sample& first = m_samples[std::min(n - 1, n / 4)];
        std::printf("  largest after 1/4: %.1f / %.1f  (%.3f / %.3f of 1/4's)\n", Mb(largest.own), Mb(largest.peer),
                    Ratio(largest.own, first.own), Ratio(largest.peer, first.peer));
    }

private:
    struct Sample {
        SIZE_T own = 0;
        SIZE_T peer = 0;
    };
    static double Mb(SIZE_T bytes) { return static_cast<double>(bytes) / (1 << 20); }
    static double Ratio(SIZE_T a, SIZE_T b) { return b ? static_cast<double>(a) / b : 0.0; }
    static SIZE_T WorkingSet(HANDLE process) {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        return process && ::GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.WorkingSetSize : 0;
    }
    void Watch() {
        while (!m_stop) {
            m_samples.push_back({WorkingSet(::GetCurrentProcess()), WorkingSet(m_peer)});
            ::Sleep(250);
        }
    }

    HANDLE m_peer;
    std::atomic<bool> m_stop{false};
    std::vector<Sample> m_samples;  // written by the thread until it stops
    std::thread m_thread;
};

// How often a compressed file up to 256 MB is delivered.
constexpr int kRounds = 3;

// What the rounds deliver, and where it arrives.
struct Delivery {
    Test_Transfer transfer;  // its file is set for each round
    CString sent;
    CString receiveFolder;
    int rounds = 1;
    size_t engineBytes = 0;  // of the file, compressed by the engine alone after each delivery
};

// One delivery: its outcome and, by the benchmarks' clock, its seconds and those of the engine
// alone right after it.
struct Round {
    Test_Transfer_Outcome outcome;
    bool arrived = false;
    double seconds = 0;
    double engineSeconds = 0;
    // Bytes this side copied at each place of the data path during the delivery.
    unsigned long long copied[Utl_Copy_Count::PlaceCount] = {};
};

// What the sender heard of a file that did not arrive whole, and what lies in the receive
// folder.
void PrintWhatArrived(const Test_Transfer_Outcome& outcome, const CString& folder) {
    for (const Xfr_File_Sender::File_Result& file : outcome.files)
        std::printf("%s: status %d, reply %d, %.1f MB sent%s%s\n", static_cast<const char*>(file.name), file.status,
                    file.reply, static_cast<double>(file.bytesSent.GetValue()) / (1 << 20),
                    file.detail.IsEmpty() ? "" : ", ", static_cast<const char*>(file.detail));
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(folder + "\\*", &found);
    if (search == INVALID_HANDLE_VALUE) {
        std::printf("%s: no such folder\n", static_cast<const char*>(folder));
        return;
    }
    do {
        const unsigned long long size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, ".."))
            std::printf("in the receive folder: %s, %llu bytes\n", found.cFileName, size);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

// The sending side's copies in user space per byte of the file, at each place and in all: the
// file's bytes are copied out of the read-ahead block, the compressor writes its output into
// the requests, and the requests are copied into packets and into the send block, which the
// telnet device sends from (each byte of the file one copy at a place it passes whole;
// compressed, fewer bytes pass the places after the compressor).
void PrintCopies(const Round& round, size_t size) {
    double total = 0;
    std::printf("sending side, user-space copies per byte of the file:");
    for (int place = 0; place < Utl_Copy_Count::PlaceCount; ++place) {
        const double perByte = static_cast<double>(round.copied[place]) / static_cast<double>(size);
        total += perByte;
        std::printf(" %s %.3f,", Utl_Copy_Count::Name(static_cast<Utl_Copy_Count::Place>(place)), perByte);
    }
    std::printf(" in all %.3f\n", total);
}

// Delivers the file once a round on one channel. The sender announces the file by its own
// name, under which it arrives in the receive folder. After each delivery, while the link
// stands idle, what arrived is compared with the file and removed (the next round's then
// arrives as a new file, not over an old one), and the engine alone compresses the file. Ends at the first round whose file did not arrive whole.
std::vector<Round> Send(Link_End& end, Delivery& delivery, HANDLE peer) {
    std::vector<Round> rounds;
    WhilePumping([&] {
        Test_Sending_End sending;
        LinkChannel* channel = end.Open(kFileChannel);
        sending.Open(channel);
        channel->Release();
        Thd_Request_Reader reader(sending);
        if (!reader.CreateThreadUnderCaller()) return;
        for (int number = 1; number <= delivery.rounds; ++number) {
            delivery.transfer.files = {{delivery.sent, kCorpusName}};
            Round round;
            {
                const Stopwatch watch;
                Working_Set_Watch workingSets(peer);
                Utl_Copy_Count::Start();
                round.outcome = sending.Run(delivery.transfer);
                round.seconds = watch.Seconds();
                Utl_Copy_Count::Stop();
                for (int place = 0; place < Utl_Copy_Count::PlaceCount; ++place)
                    round.copied[place] = Utl_Copy_Count::Bytes(static_cast<Utl_Copy_Count::Place>(place));
                workingSets.Stop();
                if (number == 1) workingSets.Print();
            }
            const CString received = delivery.receiveFolder + "\\" + kCorpusName;
            round.arrived = round.outcome.files.size() == 1 && round.outcome.files[0].status == 3 &&
                            SameBytes(delivery.sent, received);
            if (!round.arrived) PrintWhatArrived(round.outcome, delivery.receiveFolder);
            ::DeleteFileA(received);
            if (round.arrived) round.engineSeconds = LzwSeconds(delivery.sent, delivery.engineBytes);
            rounds.push_back(round);
            if (!round.arrived) break;
        }
        reader.StopAndWait(10000);
        sending.Close();
    });
    return rounds;
}

// The median of the figures (the mean of the middle two of an even count).
double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const size_t n = figures.size();
    return n == 0 ? 0 : n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}

void Receive(Link_End& end) {
    WhilePumping([&] {
        Test_Receiving_End receiving;
        LinkChannel* channel = end.Open(kFileChannel);
        receiving.Open(channel);
        channel->Release();
        Thd_Request_Reader reader(receiving);
        if (!reader.CreateThreadUnderCaller()) return;
        // Until the sending side is done and hangs up.
        while (end.link.IsUsable()) ::Sleep(10);
        reader.StopAndWait(10000);
        receiving.ConnectionLost();
        receiving.Close();
    });
}

}  // namespace

int main(int argc, char** argv) {
    AfxSocketInit();
    // Both sides read file-exchange requests.
    Request_RegisterClassLibraryRequests();
    if (IsLinkPeer(argc, argv)) return RunLinkPeer(argv, [](Link_End& end, size_t) { Receive(end); });
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const std::string kind = argc > 2 ? argv[2] : "text";
    const Corpus corpus = kind == "random"       ? Corpus::kRandom
                          : kind == "executable" ? Corpus::kExecutable
                          : kind == "sparse"     ? Corpus::kSparse
                                                 : Corpus::kText;
    const size_t size = megabytes << 20;
    int next = 3;
    const bool compress = !(argc > next && std::string(argv[next]) == "plain");
    if (!compress) ++next;

    char temporary[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temporary);
    CString folder = argc > next ? CString(argv[next]) : CString(temporary);
    if (folder.Right(1) != "\\") folder += "\\";
    const CString root = folder + "kvxfer_bench" + std::to_string(::GetCurrentProcessId()).c_str();
    ::CreateDirectoryA(root, nullptr);
    ::CreateDirectoryA(root + "\\out", nullptr);
    const CString sent = root + "\\out\\" + kCorpusName;
    if (!WriteCorpus(sent, size, corpus)) {
        std::printf("cannot write %s\n", static_cast<const char*>(sent));
        RemoveFolder(root);
        return 1;
    }
    PrintStages(sent, size, compress);
    Delivery delivery;
    delivery.transfer.sending.m_compress = compress;
    delivery.transfer.receiving.m_receiveFolder = root + "\\in";
    delivery.sent = sent;
    delivery.receiveFolder = root + "\\in";
    delivery.engineBytes = std::min(size, kMostLzwBytes);
    delivery.rounds = compress && corpus != Corpus::kSparse && size <= kMostLzwBytes ? kRounds : 1;

    double rawSeconds = 0;
    std::vector<Round> rounds;
    if (!RunLinkSide(size, rawSeconds, [&](Link_End& end, HANDLE peer) { rounds = Send(end, delivery, peer); })) {
        RemoveFolder(root);
        return 1;
    }
    RemoveFolder(root);
    if (rounds.empty() || !rounds.back().arrived) {
        std::printf("the file did not arrive whole (transfer state %d)\n",
                    rounds.empty() ? 0 : rounds.back().outcome.state);
        return 1;
    }
    const char* const names[] = {"text-like", "executable", "random", "sparse"};
    std::printf("one %zu MB file of %s bytes, %.1f MB of data on the wire\n", megabytes,
                names[static_cast<int>(corpus)],
                static_cast<double>(rounds[0].outcome.files[0].bytesSent.GetValue()) / (1 << 20));
    const double amount = static_cast<double>(size) / (1 << 20);
    const double engineAmount = static_cast<double>(delivery.engineBytes) / (1 << 20);
    const char* const delivered = compress ? "delivered (LZW, link, telnet, RC4)" : "delivered (link, telnet, RC4)";
    const std::string engineName =
        delivery.engineBytes < size ? "LZW engine alone, the first 256 MB" : "LZW engine alone, compressing";
    std::vector<double> seconds, ratios;
    for (size_t i = 0; i < rounds.size(); ++i) {
        const std::string prefix = rounds.size() > 1 ? "round " + std::to_string(i + 1) + ": " : "";
        const Baseline lzw((prefix + engineName).c_str(), rounds[i].engineSeconds, engineAmount, "MB");
        lzw.PrintBeside((prefix + delivered).c_str(), rounds[i].seconds, amount);
        seconds.push_back(rounds[i].seconds);
        ratios.push_back(amount / rounds[i].seconds / lzw.Rate());
    }
    if (rounds.size() > 1)
        std::printf("%s, the median of %zu rounds: %.4f of %s (%.4f to %.4f)\n", delivered, rounds.size(),
                    Median(ratios), engineName.c_str(), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
    PrintCopies(rounds[0], size);
    // The plain copy ran once, before the rounds; beside it, the median delivery.
    const Baseline baseline("plain socket copy", rawSeconds, amount, "MB");
    baseline.PrintBeside(delivered, Median(seconds));
    return 0;
}
