// The stages one link block passes through on its way to the socket and back, each alone in
// memory on the same 64 KB blocks of random bytes, beside a memory copy of as many bytes in
// the same run: gathering packets into the send block, RC4 each way, the telnet wire form
// gathered (its pieces, not written out) and its removal. The slowest stage bounds what one
// link channel can reach; link_bench measures the whole path between two processes.
//
//   link_stages_bench [megabytes]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "classes/base/gfcbuffr.h"
#include "classes/transport/device/commnvt_protocol.h"
#include "classes/transport/link/link_packet.h"
#include "classes/win32/transport/crypt/crypt_key_set.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"

using namespace kv_bench;

namespace {

const int kBlock = 64 * 1024;

std::vector<char> RandomBlock() {
    std::vector<char> data(kBlock);
    std::mt19937 random(7);
    for (char& c : data) c = static_cast<char>(random());
    return data;
}

Crypt_Key Rc4Key(const Crypt_Provider& provider, const char* phrase) {
    Crypt_Key key;
    provider.Derive_Key(Gfc_Buffer(phrase), key, CALG_MD5, CALG_RC4, CRYPT_EXPORTABLE);
    return key;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const size_t size = megabytes << 20;
    const size_t blocks = size / kBlock;
    const std::vector<char> data = RandomBlock();

    const Baseline baseline("memory copy", MemoryCopySeconds(size), static_cast<double>(size) / (1 << 20), "MB");

    // Packets of the largest payload gathered into send blocks, as the send thread does.
    {
        LinkPacket packet;
        packet.Append(data.data(), LinkPacket::MaxPayload);
        Gfc_Buffer block;
        block.Reserve(kBlock + LinkPacket::HeaderLength + LinkPacket::MaxPayload);
        const size_t packets = size / LinkPacket::MaxPayload;
        baseline.PrintBeside("packets gathered into blocks", FewestSecondsOf(3, [&] {
            block.Empty();
            for (size_t i = 0; i < packets; ++i) {
                packet.AppendTo(block);
                if (block.GetLength() >= kBlock) block.Empty();
            }
        }));
    }

    Crypt_Provider provider =
        Crypt_Provider::AcquireContext(nullptr, MS_ENHANCED_PROV_A, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    Crypt_Key sending = Rc4Key(provider, "bench");
    Crypt_Key receiving = Rc4Key(provider, "bench");
    Gfc_Buffer block(data.data(), kBlock);
    baseline.PrintBeside("RC4 encrypt in place", FewestSecondsOf(3, [&] {
        for (size_t i = 0; i < blocks; ++i) sending.Encrypt(block, FALSE, Crypt_Hash::Empty());
    }));
    baseline.PrintBeside("RC4 decrypt in place", FewestSecondsOf(3, [&] {
        for (size_t i = 0; i < blocks; ++i) receiving.Decrypt(block, FALSE, Crypt_Hash::Empty());
    }));

    // The wire form as the telnet device sends it: pieces gathered from the block, as many to
    // a send as the device gives one.
    const BYTE* const bytes = reinterpret_cast<const BYTE*>(data.data());
    const int kPiecesPerSend = 1024;
    std::vector<Comm_Piece> pieces(kPiecesPerSend);
    baseline.PrintBeside("telnet gathering (0xFF doubled)", FewestSecondsOf(3, [&] {
        for (size_t i = 0; i < blocks; ++i) {
            for (int done = 0, carried = 0; done < kBlock; done += carried)
                Comm_Telnet_Output::Gather(bytes + done, kBlock - done, pieces.data(), kPiecesPerSend, carried);
        }
    }));
    Gfc_Buffer encoded;
    for (int done = 0, carried = 0; done < kBlock; done += carried) {
        const int count = Comm_Telnet_Output::Gather(bytes + done, kBlock - done, pieces.data(), kPiecesPerSend, carried);
        for (int i = 0; i < count; ++i) encoded.Append(pieces[i].bytes, pieces[i].length);
    }
    std::vector<BYTE> received(encoded.GetLength());
    Comm_Telnet_Input input;
    Gfc_Buffer replies;
    baseline.PrintBeside("telnet decoding", FewestSecondsOf(3, [&] {
        for (size_t i = 0; i < blocks; ++i) {
            std::memcpy(received.data(), encoded.GetData(), received.size());
            input.Filter(received.data(), static_cast<int>(received.size()), replies);
        }
    }));
    return 0;
}
