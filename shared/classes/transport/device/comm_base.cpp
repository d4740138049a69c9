/*
 * Wraps a device's raw Read and Write so that callers can pass a Gfc_Buffer.
 */
#include "classes/transport/device/comm_base.h"

#include "classes/base/exc_logic.h"

Comm_Base::~Comm_Base() = default;

int Comm_Base::ReadBuffer(Gfc_Buffer& buffer, int maxBytes, DWORD timeout, DWORD interval) {
    if (maxBytes < 0) EXC_THROW(new Exc_Out_Of_Range(0, 0x7FFFFFFF, maxBytes));
    // At least one byte is reserved, so a zero-length read still has storage to point at.
    BYTE* data = buffer.GetBuffer(maxBytes > 0 ? maxBytes : 1);
    int count = 0;
    try {
        count = Read(data, maxBytes, timeout, interval);
    } catch (...) {
        // A failed read leaves the buffer empty, not holding partly written bytes.
        buffer.SetLength(0);
        throw;
    }
    buffer.SetLength(count);
    return count;
}

int Comm_Base::WriteBuffer(const Gfc_Buffer& buffer, DWORD timeout) {
    // An empty buffer may have no storage yet; the device still sees a valid pointer.
    static const BYTE kNothing = 0;
    return Write(buffer.GetData() ? buffer.GetData() : &kNothing, buffer.GetLength(), timeout);
}
