// The reading end of a mailslot as a byte device: the deliveries-log reader attaches it by
// the device string "MBX_SERVER \\.\mailslot\eventlog". One read is one message. Writing,
// send completion and line errors are not offered (Exc_Not_Implemented).
//
// Threads: one reader; AbortRead from any thread.
#pragma once

#include "classes/transport/device/comm_base.h"
#include "classes/win32/base/oscmbxsv.h"

class Cmm_Mail_Box_Server : public Comm_Base {
public:
    Cmm_Mail_Box_Server();
    ~Cmm_Mail_Box_Server() override;

    // Creates the slot (reads wait without limit until a read says otherwise); nothing
    // happens when attached already. Throws Exc_Communication_Error when it cannot be made.
    void Attach(const CString& name);
    // Closes the slot.
    void Detach() override;
    bool AbortRead() override;
    // One message, waiting at most the time-out (the interval is not used); 0 when none came.
    // A message longer than length throws Exc_Communication_Error and stays in the slot.
    int Read(BYTE* buffer, int length, DWORD timeout, DWORD interval) override;
    bool IsAttached() override { return m_reader.IsOpen(); }
    bool IsReliable() override { return true; }

    bool AbortWrite() override;
    bool WaitForSendComplete(DWORD timeout) override;
    int WriteBuffer(const Gfc_Buffer& buffer, DWORD timeout) override;
    int Write(const BYTE* data, int length, DWORD timeout) override;
    bool HasLineError() override;

private:
    Osc_Mail_Box_Server m_reader;
};
