// A real telnet client (Debian's, through a pty) against a listening connection of ours with
// the telnet device: its option requests are answered as the table says, 0xFF is doubled both
// ways, data passes, and its quitting reaches the connection as a clean close. socat between
// the two records every byte (telnet-peer.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "classes/win32/transport/device/comm/cntsock.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "comm_test_support.h"
#include "telnet_codes.h"

using namespace kv_test;

namespace {

std::string WindowsPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Contains(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// What a program keeping the telnet table answers to the client's requests, worked out here
// from the client's bytes alone: WILL x is answered DO x for BINARY, ECHO and SGA, DONT x
// otherwise; DO BINARY and DO SGA are answered WILL once; any other DO x, WONT x; WONT and
// DONT get nothing. A WILL x (DO x) repeated without a WONT x (DONT x) between is not
// answered again. Sub-negotiations never start, since no request for one is accepted.
Bytes ExpectedAnswers(const Bytes& fromClient) {
    Bytes answers;
    bool binary = false, sga = false;
    bool peerWill[256] = {}, peerDo[256] = {};
    for (size_t i = 0; i + 1 < fromClient.size(); ++i) {
        if (fromClient[i] != IAC) continue;
        const BYTE verb = fromClient[i + 1];
        if (verb == IAC) {
            ++i;
            continue;
        }
        if (verb < WILL || i + 2 >= fromClient.size()) {
            ++i;
            continue;
        }
        const BYTE option = fromClient[i + 2];
        i += 2;
        if (verb == WONT) peerWill[option] = false;
        if (verb == DONT) peerDo[option] = false;
        if (verb == WILL && !peerWill[option]) {
            peerWill[option] = true;
            answers.insert(answers.end(), {IAC, option <= 1 || option == 3 ? DO : DONT, option});
        }
        if (verb == DO && !peerDo[option]) {
            peerDo[option] = true;
            bool* once = option == 0 ? &binary : option == 3 ? &sga : nullptr;
            if (!once) answers.insert(answers.end(), {IAC, WONT, option});
            else if (!*once) {
                *once = true;
                answers.insert(answers.end(), {IAC, WILL, option});
            }
        }
    }
    return answers;
}

std::string ReadState(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

TEST(CommTelnetClient, ARealTelnetClientNegotiatesAndExchangesBytesWithTheTelnetDevice) {
    AfxSocketInit();
    const std::string dir = std::string(KV_TELNET_PEER_WORK) + "/" + std::to_string(::GetCurrentProcessId());
    const std::string winDir = WindowsPath(dir);
    ::CreateDirectoryA(WindowsPath(KV_TELNET_PEER_WORK).c_str(), nullptr);
    ::CreateDirectoryA(winDir.c_str(), nullptr);
    ::DeleteFileA((winDir + "\\replied").c_str());
    ::DeleteFileA((winDir + "\\state").c_str());
    const Bytes typed = {'h', 'e', 'l', 'l', 'o', 0xFF, 'w', 'o', 'r', 'l', 'd', '\r'};
    WriteFileBytes(winDir + "\\typed", typed);

    Recording_Cnt answering;
    answering.hangUpOnDisconnect = false;
    auto* listener = new CntSock;
    const UINT port = UnusedLoopbackPort();
    UINT proxy = UnusedLoopbackPort();
    while (proxy == port) proxy = UnusedLoopbackPort();
    listener->SetPort(port);
    ASSERT_TRUE(answering.AttachDevice(listener));
    ASSERT_TRUE(answering.Listen());

    std::string commandLine = "\"" + std::string(KV_TELNET_PEER_SCRIPT) + "\" \"" + dir + "\" " + std::to_string(port) +
                              " " + std::to_string(proxy);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process))
        << "cannot run telnet-peer.sh: the test needs Wine, which runs Unix programs";
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    auto scriptLog = [&] { return "script log: " + std::string(reinterpret_cast<const char*>(ReadFileBytes(winDir + "\\script.log").data()), ReadFileBytes(winDir + "\\script.log").size()) + " state: " + ReadState(winDir + "\\state"); };
    ASSERT_TRUE(PumpUntilCall(answering, "connected", 30000)) << scriptLog();

    Comm comm;
    ASSERT_TRUE(comm.Attach(&answering));
    Bytes received;
    std::atomic<bool> readDone{false};
    std::thread reader([&] {
        const Bytes end = {'w', 'o', 'r', 'l', 'd'};
        const DWORD start = ::GetTickCount();
        try {
            while (!Contains(received, end) && ::GetTickCount() - start < 20000) {
                BYTE buffer[256];
                const int n = comm.Receive(buffer, sizeof buffer, 1000, 50);
                received.insert(received.end(), buffer, buffer + n);
            }
        } catch (CException* e) {
            e->Delete();
        }
        readDone = true;
    });
    PumpUntil([&] { return readDone.load(); }, 30000);
    reader.join();
    ASSERT_GE(received.size(), 11u) << scriptLog();
    EXPECT_EQ(Bytes(typed.begin(), typed.begin() + 11), Bytes(received.begin(), received.begin() + 11))
        << "the client's doubled 0xFF arrives as one data byte";

    const Bytes reply = {'f', 'r', 'o', 'm', ' ', 'u', 's', ' ', 0xFF, ' ', 'e', 'n', 'd', '\r', '\n'};
    EXPECT_EQ(static_cast<int>(reply.size()), comm.Send(reply.data(), static_cast<int>(reply.size()), 5000));
    WriteFileBytes(winDir + "\\replied", {});

    // The client quits: the connection hears a clean close through the device.
    EXPECT_TRUE(PumpUntilCall(answering, "disconnected 0", 30000)) << scriptLog();
    PumpUntil([&] { return ReadState(winDir + "\\state") == "done"; }, 30000);
    ASSERT_EQ("done", ReadState(winDir + "\\state")) << scriptLog();
    comm.Detach();

    const Bytes toProgram = ReadFileBytes(winDir + "\\to-program");
    const Bytes toClient = ReadFileBytes(winDir + "\\to-client");
    const Bytes terminal = ReadFileBytes(winDir + "\\terminal");
    EXPECT_TRUE(Contains(toProgram, {'h', 'e', 'l', 'l', 'o', 0xFF, 0xFF, 'w'})) << "the client doubles its 0xFF";
    EXPECT_TRUE(Contains(toProgram, {IAC, DO, 0})) << "the client asked for binary";

    // What we sent: the answers, in order, and the reply with its 0xFF doubled in one piece.
    const Bytes wireReply = {'f', 'r', 'o', 'm', ' ', 'u', 's', ' ', 0xFF, 0xFF, ' ', 'e', 'n', 'd', '\r', '\n'};
    auto at = std::search(toClient.begin(), toClient.end(), wireReply.begin(), wireReply.end());
    ASSERT_NE(toClient.end(), at) << "the reply with its 0xFF doubled";
    Bytes answers(toClient.begin(), at);
    answers.insert(answers.end(), at + static_cast<long>(wireReply.size()), toClient.end());
    EXPECT_EQ(ExpectedAnswers(toProgram), answers);
    EXPECT_FALSE(answers.empty());

    const Bytes shown = {'f', 'r', 'o', 'm', ' ', 'u', 's', ' ', 0xFF, ' ', 'e', 'n', 'd'};
    EXPECT_TRUE(Contains(terminal, shown)) << "the client shows one 0xFF";
}
