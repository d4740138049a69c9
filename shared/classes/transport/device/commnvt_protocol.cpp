#include "classes/transport/device/commnvt_protocol.h"

#include <cstdint>
#include <cstring>

#include "classes/base/exc_logic.h"

using namespace Comm_Telnet;

namespace {

// The first 0xFF from from on, or end. Looked for eight bytes at a time: the runtime's memchr
// goes byte by byte, and every byte of a connection passes here twice (0xFF is a byte like
// any other in encrypted or compressed data, about one in 256).
const BYTE* FindIac(const BYTE* from, const BYTE* end) {
    const BYTE* p = from;
    while (p != end && (reinterpret_cast<uintptr_t>(p) & 7) != 0) {
        if (*p == kIac) return p;
        ++p;
    }
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        // A byte 0xFF is a zero byte of the complement.
        const uint64_t inverted = ~word;
        if (((inverted - kOnes) & ~inverted & kHighs) != 0) break;
        p += 8;
    }
    while (p != end && *p != kIac) ++p;
    return p;
}

void AppendAnswer(Gfc_Buffer& replies, BYTE verb, BYTE option) {
    const BYTE answer[3] = {kIac, verb, option};
    replies.Append(answer, 3);
}

}  // namespace

BYTE Comm_Telnet_Input::AnswerWill(BYTE option) const {
    return option == kOptionBinary || option == kOptionEcho || option == kOptionSuppressGoAhead ? kDo : kDont;
}

BYTE Comm_Telnet_Input::AnswerDo(BYTE option) {
    bool* accepted = option == kOptionBinary           ? &m_binaryAccepted
                     : option == kOptionSuppressGoAhead ? &m_suppressGoAheadAccepted
                                                        : nullptr;
    if (!accepted) return kWont;
    if (*accepted) return 0;
    *accepted = true;
    return kWill;
}

int Comm_Telnet_Input::Filter(BYTE* bytes, int length, Gfc_Buffer& replies) {
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        const BYTE b = bytes[i];
        switch (m_state) {
        case kData:
            if (b == kIac) {
                m_state = kAfterIac;
            } else {
                // Runs of plain data move in one step.
                const int end = static_cast<int>(FindIac(bytes + i, bytes + length) - bytes);
                if (kept != i) std::memmove(bytes + kept, bytes + i, static_cast<size_t>(end - i));
                kept += end - i;
                i = end - 1;
            }
            break;
        case kAfterIac:
            switch (b) {
            case kWill: m_state = kAfterWill; break;
            case kWont: m_state = kAfterWont; break;
            case kDo: m_state = kAfterDo; break;
            case kDont: m_state = kAfterDont; break;
            case kIac:
                bytes[kept++] = kIac;
                m_state = kData;
                break;
            default: m_state = kData; break;
            }
            break;
        case kAfterWill:
            if (!m_peerWill[b]) AppendAnswer(replies, AnswerWill(b), b);
            m_peerWill[b] = true;
            m_state = kData;
            break;
        case kAfterDo: {
            const BYTE verb = m_peerDo[b] ? 0 : AnswerDo(b);
            if (verb) AppendAnswer(replies, verb, b);
            m_peerDo[b] = true;
            m_state = kData;
            break;
        }
        case kAfterWont:
            m_peerWill[b] = false;
            m_state = kData;
            break;
        case kAfterDont:
            m_peerDo[b] = false;
            m_state = kData;
            break;
        default: EXC_THROW(new Exc_Invalid_State("Comm_Sock_Nvt", "Illegal m_State"));
        }
    }
    return kept;
}

int Comm_Telnet_Output::Gather(const BYTE* data, int length, Comm_Piece* pieces, int room, int& carried) {
    if (room < 2) EXC_THROW(new Exc_Bad_Parameter);
    const BYTE* p = data;
    const BYTE* const end = data + (length > 0 ? length : 0);
    int count = 0;
    while (p != end && count < room) {
        const BYTE* const run = FindIac(p, end);
        // A run of 0xFF takes two pieces: itself with the data before it, and its second copies.
        if (run != end && room - count < 2) break;
        const BYTE* after = run;
        while (after != end && *after == kIac) ++after;
        pieces[count++] = {p, static_cast<int>(after - p)};
        // The run's second copies are the run itself, sent again.
        if (after != run) pieces[count++] = {run, static_cast<int>(after - run)};
        p = after;
    }
    carried = static_cast<int>(p - data);
    return count;
}

int Comm_Telnet_Output::DataBytesCarried(const BYTE* data, int length, int wireSent, bool& owedCopy) {
    owedCopy = false;
    int wire = 0;
    int carried = 0;
    while (carried < length && wire < wireSent) {
        if (data[carried] == kIac) {
            if (wire + 1 == wireSent) owedCopy = true;
            wire += 2;
        } else {
            ++wire;
        }
        ++carried;
    }
    return carried;
}
