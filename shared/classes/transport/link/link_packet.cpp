/*
 * Holds one channel's payload and turns it into stream bytes and back. A sender fills the packet
 * with Append and puts it out with Write or AppendTo, which share Header; a receiver fills it with
 * Read and empties it with Take, which moves the read position and leaves the bytes in place.
 */
#include "classes/transport/link/link_packet.h"

#include <algorithm>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/utl_copy_count.h"

namespace {

// File and line come from the caller, so the exception names the place of the check and not this
// helper.
[[noreturn]] void ThrowNullParameter(const char* method, const char* parameter, const char* file, int line) {
    Exc_Throw(new Exc_Bad_Parameter("LinkPacket", method, parameter, "Null pointer"), file, line);
}

void CheckStream(const std::ios& stream, const char* file, int line) {
    if (stream.fail()) Exc_Throw(new Exc_Communication_Error, file, line);
}

}  // namespace

LinkPacket::LinkPacket(int channel) : m_channel(channel), m_readPosition(0) { m_payload.Reserve(MaxPayload); }

LinkPacket::~LinkPacket() = default;

// Takes what fits and leaves the rest to the caller: with 2000 bytes held, a count of 100 adds 48
// and returns 48. A full packet or a negative count gives 0.
int LinkPacket::Append(const void* data, int count) {
    if (data == nullptr) ThrowNullParameter("Append", "data", __FILE__, __LINE__);
    const int taken = std::max(0, std::min(count, MaxPayload - m_payload.GetLength()));
    if (taken > 0) {
        m_payload.Append(data, taken);
        Utl_Copy_Count::Add(Utl_Copy_Count::ChannelPacket, static_cast<size_t>(taken));
    }
    return taken;
}

int LinkPacket::Take(void* destination, int count, bool consume) {
    if (destination == nullptr) ThrowNullParameter("Take", "destination", __FILE__, __LINE__);
    const int left = m_payload.GetLength() - static_cast<int>(m_readPosition);
    // With 10 bytes held and the position at 4, a count of 20 copies 6. A negative count copies
    // nothing.
    const int copied = std::max(0, std::min(count, left));
    if (copied > 0) {
        std::copy_n(m_payload.GetData() + m_readPosition, copied, static_cast<unsigned char*>(destination));
        if (consume) m_readPosition += static_cast<unsigned>(copied);
    }
    return copied;
}

// Channel 5 with 2048 bytes gives 0x25, 0x00, 0x08.
void LinkPacket::Header(char (&header)[HeaderLength]) const {
    const int length = m_payload.GetLength();
    header[0] = static_cast<char>(m_channel + ChannelOffset);
    header[1] = static_cast<char>(length & 0xFF);
    header[2] = static_cast<char>((length >> 8) & 0xFF);
}

void LinkPacket::Write(std::ostream& os) const {
    char header[HeaderLength];
    Header(header);
    os.write(header, HeaderLength);
    os.flush();
    CheckStream(os, __FILE__, __LINE__);
    const int length = m_payload.GetLength();
    if (length > 0) os.write(reinterpret_cast<const char*>(m_payload.GetData()), length);
    os.flush();
    CheckStream(os, __FILE__, __LINE__);
}

void LinkPacket::AppendTo(Gfc_Buffer& wire) const {
    char header[HeaderLength];
    Header(header);
    wire.Append(header, HeaderLength);
    if (m_payload.GetLength() > 0) wire.Append(m_payload.GetData(), m_payload.GetLength());
    Utl_Copy_Count::Add(Utl_Copy_Count::SendBlock, static_cast<size_t>(HeaderLength + m_payload.GetLength()));
}

void LinkPacket::Read(std::istream& is) {
    unsigned char header[HeaderLength] = {};
    is.read(reinterpret_cast<char*>(header), HeaderLength);
    if (is.gcount() != HeaderLength) EXC_THROW(new Exc_Communication_Error);
    CheckStream(is, __FILE__, __LINE__);
    // The bytes are unsigned, so 0x00, 0x08 gives 0 + 256 * 8 = 2048. The limit is tested before
    // the buffer is asked for room.
    const int length = header[1] + 256 * header[2];
    if (length > MaxPayload) EXC_THROW(new Exc_Communication_Error(ERROR_INVALID_DATA));
    m_channel = static_cast<int>(header[0]) - ChannelOffset;
    m_readPosition = 0;
    m_payload.Empty();
    if (length > 0) {
        is.read(reinterpret_cast<char*>(m_payload.GetBuffer(length)), length);
        if (is.gcount() != length) EXC_THROW(new Exc_Communication_Error);
        CheckStream(is, __FILE__, __LINE__);
        // Set only after the whole payload has arrived, so a short read does not count as data.
        m_payload.SetLength(length);
    }
}
