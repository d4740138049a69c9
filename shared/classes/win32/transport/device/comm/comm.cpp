/*
 * Routes reads and writes to one owned device, either directly or through the packet layer. The
 * Attach overloads end up in AttachDevice, which stores the device and calls StartComm; that asks
 * once whether the device is reliable and, if not, starts the packet layer. Receive, Send and
 * Flush then choose their path from that answer and raw mode. Detach undoes this in reverse and
 * leaves the object ready for another Attach.
 */
#include "classes/win32/transport/device/comm/comm.h"

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/device/comm/cmmmbxcl.h"
#include "classes/win32/transport/device/comm/cmmmbxsv.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/transport/device/comm/cntsock.h"
#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "classes/win32/transport/device/packet/comm_tick_clock.h"
#include "classes/win32/transport/device/comm/commnvt.h"

namespace {

const char kAttachDeviceString[] = "Comm::Attach( deviceType, deviceInfo)";

// Splits a trimmed device string at its first blank (which must not be the first
// character); false when there is none.
bool SplitDeviceString(const CString& text, CString& type, CString& name) {
    // For "MBX_SERVER \\.\mailslot\eventlog" the blank is at 10, so the type is the first 10
    // characters and the name starts at 11; further blanks before it are trimmed. Find gives -1
    // when there is no blank, which the test below refuses too.
    const int blank = text.Find(' ');
    if (blank < 1) return false;
    type = text.Left(blank);
    name = text.Mid(blank + 1);
    name.TrimLeft();
    return !name.IsEmpty();
}

}  // namespace

Comm::Comm() : m_lastActivity(::GetTickCount()), m_receive(Comm_Tick_Clock::Instance()) {}

Comm::~Comm() { Detach(); }

void Comm::Stamp() { m_lastActivity = ::GetTickCount(); }

// Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
DWORD Comm::GetIdleTime() const { return ::GetTickCount() - m_lastActivity; }

bool Comm::Attach(Cnt* pCnt) {
    CntBase* pDevice = pCnt ? pCnt->GetDevice() : nullptr;
    if (CntSock* pSock = dynamic_cast<CntSock*>(pDevice)) {
        // Checked before the socket is lent: LendTo must only see the device made here, and the
        // cast holds because Attach(SOCKET) makes a Comm_Sock_Nvt.
        if (m_pCommBase) EXC_THROW(new Exc_Invalid_State("Comm::Attach(SOCKET)", "Already attached"));
        const bool attached = Attach(pSock->TakeSocket(false));
        // The connection keeps the socket and hears of the peer's close through the device.
        pSock->LendTo(static_cast<Comm_Sock*>(m_pCommBase));
        return attached;
    }
    if (CntTapi* pTapi = dynamic_cast<CntTapi*>(pDevice)) {
        if (m_pCommBase) EXC_THROW(new Exc_Invalid_State("Comm::Attach(HANDLE)", "Already attached"));
        // The modem line's handle: the connection keeps it and closes it when it hangs up.
        return Attach(pTapi->GetCommHandle());
    }
    EXC_THROW(new Exc_Bad_Parameter("Comm", "Attach(Cnt*)", "pCntBase", "Unrecognized CntBase"));
}

bool Comm::Attach(HANDLE hComm) {
    if (m_pCommBase) EXC_THROW(new Exc_Invalid_State("Comm::Attach(HANDLE)", "Already attached"));
    return AttachDevice(NewSerialDevice(hComm));
}

bool Comm::Attach(SOCKET hSocket) {
    if (m_pCommBase) EXC_THROW(new Exc_Invalid_State("Comm::Attach(SOCKET)", "Already attached"));
    // Every TCP/IP connection of the system speaks telnet.
    return AttachDevice(new Comm_Sock_Nvt(hSocket));
}

bool Comm::Attach(const CString& deviceString) {
    if (m_pCommBase) EXC_THROW(new Exc_Invalid_State(kAttachDeviceString, "Already attached"));
    CString text = deviceString;
    text.TrimLeft();
    text.TrimRight();
    CString type, name;
    if (!SplitDeviceString(text, type, name))
        EXC_THROW(new Exc_Invalid_State(kAttachDeviceString, "Invalid Device Type"));
    if (type == "MBX_SERVER") {
        Cmm_Mail_Box_Server* pServer = new Cmm_Mail_Box_Server;
        try {
            pServer->Attach(name);
        } catch (...) {
            // AttachDevice has not taken the device yet, so a failed open must free it here.
            delete pServer;
            throw;
        }
        return AttachDevice(pServer);
    }
    if (type == "MBX_CLIENT") {
        Cmm_Mail_Box_Client* pClient = new Cmm_Mail_Box_Client;
        try {
            pClient->Attach(name);
        } catch (...) {
            delete pClient;
            throw;
        }
        return AttachDevice(pClient);
    }
    EXC_THROW(new Exc_Invalid_State(kAttachDeviceString, "Invalid Device Type"));
}

bool Comm::AttachDevice(Comm_Base* pDevice) {
    if (!pDevice) EXC_THROW(new Exc_Bad_Cast("dynamic_cast", "Comm_Base", "Comm_Base*"));
    if (m_pCommBase) {
        delete pDevice;
        EXC_THROW(new Exc_Invalid_State("Comm::AttachDevice", "Already attached"));
    }
    m_pCommBase = pDevice;
    StartComm();
    return true;
}

void Comm::Detach() {
    if (!m_pCommBase) return;
    // The packet sender works on the device from its own thread, so it has to end before the
    // device is deleted. The test must come before m_reliable is reset below.
    if (!m_reliable) StopPacketLayer();
    Comm_Base* pDevice = m_pCommBase;
    m_pCommBase = nullptr;
    m_stopped = true;
    m_reliable = false;
    m_raw = false;
    Stamp();
    pDevice->Detach();
    delete pDevice;
}

void Comm::StartComm() {
    if (!m_pCommBase) EXC_THROW(new Exc_Invalid_State("Comm::StartComm", "m_pCommBase=0"));
    m_reliable = m_pCommBase->IsReliable();
    m_stopped = false;
    Stamp();
    if (m_reliable) {
        // A stored resume state is only for the next start, so a reliable device discards it
        // instead of leaving it to a later one.
        m_resumePackets = false;
        return;
    }
    try {
        StartPacketLayer();
    } catch (...) {
        // Detach deletes the device, which keeps AttachDevice's ownership promise when the start
        // fails.
        Detach();
        throw;
    }
}

Comm_Base& Comm::DeviceForTransfer(const char* method) const {
    if (!m_pCommBase) EXC_THROW(new Exc_Invalid_State(method, "m_pCommBase=0"));
    if (m_stopped) EXC_THROW(new Exc_Communication_Error);
    return *m_pCommBase;
}

int Comm::Receive(BYTE* buffer, int length, DWORD timeout, DWORD interval) {
    Comm_Base& device = DeviceForTransfer("Comm::Receive()");
    // The destructor restamps on exceptions too. A transfer refused by DeviceForTransfer above
    // leaves the idle time alone.
    struct StampOnReturn {
        Comm* self;
        ~StampOnReturn() { self->Stamp(); }
    } stamp{this};
    if (!UsesPacketLayer()) return device.Read(buffer, length, timeout, interval);
    return ReceivePackets(buffer, length, timeout, interval);
}

int Comm::Send(const BYTE* data, int length, DWORD timeout) {
    Comm_Base& device = DeviceForTransfer("Comm::Send()");
    struct StampOnReturn {
        Comm* self;
        ~StampOnReturn() { self->Stamp(); }
    } stamp{this};
    if (!UsesPacketLayer()) return device.Write(data, length, timeout);
    return SendPackets(data, length, timeout);
}

int Comm::Send(const Gfc_Buffer& buffer, DWORD timeout) {
    // A buffer without a data pointer is sent from this byte's address, so null is not passed down
    // to the device.
    static const BYTE kNothing = 0;
    return Send(buffer.GetData() ? buffer.GetData() : &kNothing, buffer.GetLength(), timeout);
}

bool Comm::Flush(DWORD timeout) {
    if (!m_pCommBase) return true;
    // Over a mailslot opened for reading this throws Exc_Not_Implemented, since the call goes
    // straight to the device.
    if (!UsesPacketLayer()) return m_pCommBase->WaitForSendComplete(timeout);
    return FlushPackets(timeout);
}

bool Comm::AbortRead() { return m_pCommBase ? m_pCommBase->AbortRead() : true; }

bool Comm::AbortWrite() { return m_pCommBase ? m_pCommBase->AbortWrite() : true; }

bool Comm::IsAttached() const { return m_pCommBase && m_pCommBase->IsAttached(); }

bool Comm::IsCommDeviceReliable() const {
    if (!m_pCommBase) EXC_THROW(new Exc_Invalid_State("Comm::IsCommDeviceReliable", "Not attached"));
    return m_reliable;
}
