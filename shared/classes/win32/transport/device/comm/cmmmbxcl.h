// The writing end of a mailslot as a byte device: every writer of a delivery event attaches
// one by the device string "MBX_CLIENT \\.\mailslot\eventlog". One write is one message.
// Reading is not offered (Exc_Not_Implemented).
//
// Threads: one writer.
#pragma once

#include "classes/transport/device/comm_base.h"
#include "classes/win32/base/oscmbxcl.h"

class Cmm_Mail_Box_Client : public Comm_Base {
public:
    Cmm_Mail_Box_Client();
    ~Cmm_Mail_Box_Client() override;

    // Opens the slot that a reader created; nothing happens when attached already. Throws
    // Exc_Communication_Error when there is no such slot.
    void Attach(const CString& name);
    void Detach() override;
    // One message of length bytes (the time-out is not used); returns the bytes written.
    int Write(const BYTE* data, int length, DWORD timeout) override;
    bool AbortWrite() override { return true; }
    bool WaitForSendComplete(DWORD) override { return true; }
    bool IsAttached() override { return m_writer.IsOpen(); }
    bool IsReliable() override { return true; }
    bool HasLineError() override { return false; }

    bool AbortRead() override;
    int ReadBuffer(Gfc_Buffer& buffer, int maxBytes, DWORD timeout, DWORD interval) override;
    int Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) override;

private:
    Osc_Mail_Box_Client m_writer;
};
