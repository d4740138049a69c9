#include "classes/transport/device/commnvt_protocol.h"

#include <cstring>

#include "classes/base/exc_logic.h"

using namespace Comm_Telnet;

namespace {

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
                const void* next = std::memchr(bytes + i, kIac, static_cast<size_t>(length - i));
                const int end = next ? static_cast<int>(static_cast<const BYTE*>(next) - bytes) : length;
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

void Comm_Telnet_Output::Encode(const BYTE* data, int length, Gfc_Buffer& wire) {
    if (length <= 0) return;
    int doubled = 0;
    for (const BYTE* p = data; (p = static_cast<const BYTE*>(std::memchr(p, kIac, data + length - p))) != nullptr;
         ++p)
        ++doubled;
    wire.Reserve(wire.GetLength() + length + doubled);
    int start = 0;
    while (start < length) {
        const void* next = std::memchr(data + start, kIac, static_cast<size_t>(length - start));
        if (!next) {
            wire.Append(data + start, length - start);
            break;
        }
        // The chunk ends just after the 0xFF, which then goes out a second time.
        const int end = static_cast<int>(static_cast<const BYTE*>(next) - data) + 1;
        wire.Append(data + start, end - start);
        wire += kIac;
        start = end;
    }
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
