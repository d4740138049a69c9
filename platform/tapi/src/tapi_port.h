// The comm port of one modem, as the layer talks to it in command mode: overlapped writes of
// AT commands and reads of the modem's answer lines with a time-out. The layer reads only
// while no call is connected; during a call the port belongs to whoever took its handle
// (lineGetID), and the layer only writes the escape sequence and the hang-up.
#pragma once

#include <windows.h>

#include <string>

#include "kv_scoped_handle.h"

namespace kvtapi {

class Modem_Port {
public:
    Modem_Port() = default;
    ~Modem_Port();
    Modem_Port(const Modem_Port&) = delete;
    Modem_Port& operator=(const Modem_Port&) = delete;

    // Opens "COMn" for overlapped transfers; false (with the system's error kept) when it
    // cannot.
    bool Open(const std::string& port);
    void Close();
    bool IsOpen() const { return m_handle.IsValid(); }
    HANDLE Handle() const { return m_handle.IsValid() ? m_handle.Get() : INVALID_HANDLE_VALUE; }

    bool Write(const std::string& text);
    // One answer line of the modem without its line end; empty lines are skipped. False when
    // none came within the time.
    bool ReadLine(std::string& line, DWORD timeoutMs);
    // Throws away what the modem sent and nobody read.
    void DiscardInput();
    // The carrier as the port reports it: false when the port cannot tell.
    bool QueryCarrier(bool& carrier);
    // Takes the port's time-outs back after someone else used the handle.
    void ReclaimTimeouts() { m_readTimeout = kUnset; }

private:
    static constexpr DWORD kUnset = 0xFFFFFFFF;
    // One byte, or false when none came within the time.
    bool ReadByte(char& byte, DWORD timeoutMs);

    KvScopedHandle m_handle;
    KvScopedHandle m_readEvent;
    KvScopedHandle m_writeEvent;
    DWORD m_readTimeout = kUnset;  // the read time-out last given to the port
    std::string m_partial;         // a line begun but not ended
};

}  // namespace kvtapi
