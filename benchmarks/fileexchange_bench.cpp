// One large file delivered between two processes on loopback through the program's tasks: the
// sync request opens a file-receive task in the other process (a copy of this program), a
// file-send task sends the file with LZW on, over one link channel (telnet socket device, RC4
// on both connection streams). Beside it in the same run: a plain socket copy of as many
// bytes, and the LZW engine alone compressing the same data in memory. Prints the rates and
// their ratios, the time from the sync request that starts the delivery to the first byte
// written on the receiving side beside a plain socket's time from its connect to the first
// byte written by another copy of this program, and checks that what arrived is the file, byte
// for byte; nothing else is asserted.
//
//   fileexchange_bench [megabytes]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "classes/records/filfixif.h"
#include "classes/transport/datapath/utl_lzw.h"
#include "classes/transport/transfer/request_registration.h"
#include "fileexchange/deploy_filesend.h"
#include "fileexchange/fileexchange_registration.h"
#include "kv_scoped_handle.h"
#include "registration/kv_registration.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "support/file_arrival.h"
#include "support/link_bench_sides.h"
#include "support/loopback_peer.h"
#include "support/plain_file_copy.h"
#include "syncchannel/deploy_sync.h"
#include "syncchannel/request_sync_xfr.h"

using namespace kv_bench;

namespace {

const char kReceiveFolderVariable[] = "KV_FX_BENCH_IN";
const char kChannel[] = "Xfr-bench";

CString g_dataFolder;
CString DataFolder() { return g_dataFolder; }

// The deliveries log and the other data files of this process go to the folder.
void UseDataFolder(const CString& folder) {
    ::CreateDirectoryA(folder, nullptr);
    g_dataFolder = folder + "\\";
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&DataFolder);
}

// Text-like bytes: words from a small list, which compress about as a document does.
std::string TextLike(size_t size) {
    static const char* const words[] = {"file ", "delivery ", "entry ", "the ", "of ", "link ", "\r\n", "channel ",
                                        "receive ", "folder ", "status ", "2001-03-05 ", "compressed ", "a "};
    std::mt19937 random(19);
    std::string data;
    data.reserve(size + 16);
    while (data.size() < size) data += words[random() % (sizeof words / sizeof words[0])];
    data.resize(size);
    return data;
}

bool WriteWhole(const CString& path, const std::string& data) {
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    for (size_t at = 0; at < data.size(); at += kPiece) {
        const DWORD count = static_cast<DWORD>(std::min<size_t>(kPiece, data.size() - at));
        DWORD wrote = 0;
        if (!::WriteFile(file.Get(), data.data() + at, count, &wrote, nullptr) || wrote != count) return false;
    }
    return true;
}

bool Holds(const CString& path, const std::string& data) {
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::vector<char> piece(kPiece);
    size_t at = 0;
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), piece.data(), kPiece, &read, nullptr)) return false;
        if (read == 0) return at == data.size();
        if (at + read > data.size() || std::memcmp(piece.data(), data.data() + at, read) != 0) return false;
        at += read;
    }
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

// A batch of one file.
class One_File_Source : public FileSend_Source {
public:
    One_File_Source(const CString& path, unsigned long long size) : m_path(path), m_size(size) {}
    void GetBatchTotals(unsigned& fileCount, Gfc_uInt64& totalBytes) override {
        fileCount = 1;
        totalBytes = m_size;
    }
    bool GetNextFile(Xfr_Send_Item& item) override {
        if (m_given) return false;
        m_given = true;
        item.path = m_path;
        item.name = "corpus.bin";
        return true;
    }
    void FileEnded(const Xfr_Send_Item&, int code, const CString&) override { m_code = code; }
    void BatchEnded(bool, int) override { m_ended = true; }
    bool HasEnded() const { return m_ended.load(); }
    int GetCode() const { return m_code.load(); }

private:
    const CString m_path;
    const unsigned long long m_size;
    bool m_given = false;
    std::atomic<int> m_code{-1};
    std::atomic<bool> m_ended{false};
};

// The receiving process: every sync request opens a file-receive task into the folder the
// sending process named; it runs until the sending side hangs up and its tasks have ended.
void Receive(Link_End& end) {
    char folder[MAX_PATH] = {};
    ::GetEnvironmentVariableA(kReceiveFolderVariable, folder, MAX_PATH);
    UseDataFolder(CString(folder) + "\\receiving");
    FileExchange_RegisterReceiveOpener([folder](Deploy_Link_Channel&, const CString&, Aps_Xfer_Settings& settings,
                                                FileExchange_Display_Base*& display) {
        settings.setName("Bench");
        settings.m_receiveFolder = folder;
        display = nullptr;
        return true;
    });
    WhilePumping([&] {
        Deploy_Sync sync(nullptr);
        sync.Open(&end.link);
        while (end.link.IsUsable() || Deploy_FileExchange::GetLiveCount() > 0) ::Sleep(10);
        sync.Close();
    });
    FileExchange_RegisterReceiveOpener(nullptr);
}

// The delivery's seconds, from the sync request to the end of the batch, and to the first byte
// written into the receiving folder; its final code.
int Send(Link_End& end, const CString& path, size_t size, const CString& receiveFolder, double& seconds,
         double& firstByteSeconds) {
    int code = -1;
    WhilePumping([&] {
        Deploy_Sync sync(nullptr);
        if (!sync.Open(&end.link)) return;
        One_File_Source source(path, size);
        Aps_Xfer_Settings settings("Bench");
        settings.m_compress = true;
        const Stopwatch watch;
        std::atomic<bool> ended{false};
        std::thread firstByte([&] {
            while (!ended && !AnyByteIn(static_cast<const char*>(receiveFolder))) ::Sleep(1);
            firstByteSeconds = watch.Seconds();
        });
        sync.Post(Request_Sync_Xfr(kChannel));
        std::unique_ptr<Deploy_FileExchange> task(new Deploy_FileSend(&source, kChannel, nullptr, settings));
        const bool launched = Deploy_FileExchange::Launch(std::move(task), &end.link);
        while (launched && (!source.HasEnded() || Deploy_FileExchange::GetLiveCount() > 0)) ::Sleep(1);
        seconds = watch.Seconds();
        ended = true;
        firstByte.join();
        if (!launched) return;
        code = source.GetCode();
        sync.Close();
    });
    return code;
}

// The plain socket copy's other process: "--peer --plain-receiver PORT FILE SIZE EVENT" listens
// on the port, sets the named event and writes what arrives into the file.
const char kPlainReceiverSwitch[] = "--plain-receiver";

bool IsPlainReceiver(int argc, char** argv) {
    return argc == 7 && std::strcmp(argv[1], "--peer") == 0 && std::strcmp(argv[2], kPlainReceiverSwitch) == 0;
}

int RunPlainReceiver(char** argv) {
    const UINT port = static_cast<UINT>(std::strtoul(argv[3], nullptr, 10));
    const unsigned long long size = std::strtoull(argv[5], nullptr, 10);
    const SOCKET listener = ListenOnLoopbackPort(port);
    if (listener == INVALID_SOCKET) return 1;
    const KvScopedHandle ready(::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[6]));
    if (!ready || !::SetEvent(ready.Get())) return 1;
    const unsigned long long written = ReceiveIntoFile(listener, argv[4], size);
    ::closesocket(listener);
    return written == size ? 0 : 1;
}

// The plain socket's seconds from its connect to the first byte another process wrote into
// the folder: the file's first megabyte (or less, the whole file), copied to a copy of this
// program. Negative when the copy failed (printed).
double PlainFirstByteSeconds(const CString& path, size_t fileSize, const CString& folder) {
    ::CreateDirectoryA(folder, nullptr);
    const unsigned long long size = std::min<size_t>(fileSize, 1 << 20);
    const std::string eventName = "kv_fx_bench_plain_ready_" + std::to_string(::GetCurrentProcessId());
    const KvScopedHandle ready(::CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
    const UINT port = FreeLoopbackPort();
    Peer_Copy receiver({kPlainReceiverSwitch, std::to_string(port), std::string(static_cast<const char*>(folder)) + "\\plain.bin",
                        std::to_string(size), eventName});
    if (!receiver.Started() || ::WaitForSingleObject(ready.Get(), 60000) != WAIT_OBJECT_0) {
        std::printf("the plain copy's receiving side did not start\n");
        return -1;
    }
    Arrival arrival;
    const bool arrived = SendFileWatched(port, static_cast<const char*>(path), size, static_cast<const char*>(folder),
                                         "plain.bin", 60, arrival);
    receiver.Wait();
    return arrived ? arrival.firstByte : -1;
}

// The LZW engine alone compressing the data in memory, in pieces of 64 KB; the output is
// counted, not kept.
void Count(void* context, const void*, unsigned count) { *static_cast<size_t*>(context) += count; }

double LzwSeconds(const std::string& data, size_t& compressed) {
    return FewestSecondsOf(2, [&] {
        compressed = 0;
        Utl_Lzw lzw;
        lzw.CompressInit(nullptr, &Count, &compressed, 1);
        for (size_t at = 0; at < data.size(); at += kPiece)
            lzw.CompressWrite(data.data() + at, static_cast<unsigned>(std::min<size_t>(kPiece, data.size() - at)));
        lzw.CompressFlush();
    });
}

}  // namespace

int main(int argc, char** argv) {
    AfxSocketInit();
    Request_RegisterClassLibraryRequests();
    Kv_RegisterProgramPrototypes();
    if (IsPlainReceiver(argc, argv)) return RunPlainReceiver(argv);
    if (IsLinkPeer(argc, argv)) return RunLinkPeer(argv, [](Link_End& end, size_t) { Receive(end); });
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const size_t size = megabytes << 20;

    char temporary[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temporary);
    const CString root = CString(temporary) + "kvfx_bench" + std::to_string(::GetCurrentProcessId()).c_str();
    ::CreateDirectoryA(root, nullptr);
    ::CreateDirectoryA(root + "\\in", nullptr);
    UseDataFolder(root + "\\sending");
    ::SetEnvironmentVariableA(kReceiveFolderVariable, root + "\\in");
    const std::string data = TextLike(size);
    const CString sent = root + "\\corpus.bin";
    if (!WriteWhole(sent, data)) {
        std::printf("cannot write %s\n", static_cast<const char*>(sent));
        RemoveFolder(root);
        return 1;
    }

    const double plainFirstByteSeconds = PlainFirstByteSeconds(sent, size, root + "\\plain");
    if (plainFirstByteSeconds < 0) {
        RemoveFolder(root);
        return 1;
    }

    double rawSeconds = 0, deliverySeconds = 0, firstByteSeconds = 0;
    int code = -1;
    if (!RunLinkSide(size, rawSeconds, [&](Link_End& end) {
            code = Send(end, sent, size, root + "\\in", deliverySeconds, firstByteSeconds);
        })) {
        RemoveFolder(root);
        return 1;
    }
    const bool arrived = code == 3 && Holds(root + "\\in\\corpus.bin", data);
    RemoveFolder(root);
    if (!arrived) {
        std::printf("the file did not arrive whole (code %d)\n", code);
        return 1;
    }
    size_t compressed = 0;
    const double lzwSeconds = LzwSeconds(data, compressed);
    const double amount = static_cast<double>(size) / (1 << 20);
    std::printf("one %zu MB file of text-like bytes, %.1f MB after LZW\n", megabytes,
                static_cast<double>(compressed) / (1 << 20));
    const Baseline socket("plain socket copy", rawSeconds, amount, "MB");
    socket.PrintBeside("delivered through the tasks (LZW, RC4)", deliverySeconds);
    const Baseline lzw("LZW engine alone, compressing", lzwSeconds, amount, "MB");
    lzw.PrintBeside("delivered through the tasks (LZW, RC4)", deliverySeconds);
    const Time_Baseline plain("plain socket, connect to first byte", plainFirstByteSeconds);
    plain.PrintBeside("sync request to first byte", firstByteSeconds);
    return 0;
}
