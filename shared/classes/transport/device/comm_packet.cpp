/*
 * Converts a packet between its fields and frame bytes; SplitFrame only stores the CRC it finds,
 * so the caller must compare it with ComputeCrc.
 */
#include "classes/transport/device/comm_packet.h"

Comm_Packet::~Comm_Packet() = default;

void Comm_Packet::Reset(bool advance) {
    // GetEnd uses the data length, so this must precede Empty: sequence 100 with 50 bytes moves to
    // 150.
    m_sequence = advance ? GetEnd() : 0;
    m_data.Empty();
    m_crc = 0;
}

WORD Comm_Packet::ComputeCrc() const {
    return Comm_Frame::FrameCrc(m_sequence, m_data.GetData(), m_data.GetLength(), m_type);
}

void Comm_Packet::AppendFrame(Gfc_Buffer& out) {
    m_crc = ComputeCrc();
    Comm_Frame::AppendFrame(out, m_sequence, m_data.GetData(), m_data.GetLength(), m_crc, m_type);
}

bool Comm_Packet::SplitFrame(const BYTE* frame, int length) {
    const int dataLength = length - Comm_Frame::kOverhead;
    // Lengths 7 to 2055 pass, giving 0 to 2048 data bytes.
    if (dataLength < 0 || dataLength > Comm_Frame::kMaxData) return false;
    m_sequence = static_cast<DWORD>(frame[0]) | static_cast<DWORD>(frame[1]) << 8 |
                 static_cast<DWORD>(frame[2]) << 16 | static_cast<DWORD>(frame[3]) << 24;
    m_data.Assign(frame + 4, dataLength);
    const BYTE* trailer = frame + 4 + dataLength;
    m_crc = static_cast<WORD>(trailer[0] | trailer[1] << 8);
    m_type = trailer[2];
    return true;
}
