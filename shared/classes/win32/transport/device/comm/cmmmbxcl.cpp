/*
 * Adapts a mailslot writer to the byte-device interface: Attach opens the slot, Write sends
 * through it, and Detach, which the destructor also calls, closes it.
 */
#include "classes/win32/transport/device/comm/cmmmbxcl.h"

#include "classes/base/exc_logic.h"

Cmm_Mail_Box_Client::Cmm_Mail_Box_Client() = default;

Cmm_Mail_Box_Client::~Cmm_Mail_Box_Client() { Detach(); }

void Cmm_Mail_Box_Client::Attach(const CString& name) {
    if (!IsAttached()) m_writer.Open(name);
}

void Cmm_Mail_Box_Client::Detach() {
    if (IsAttached()) m_writer.Close();
}

int Cmm_Mail_Box_Client::Write(const BYTE* data, int length, DWORD) {
    // Cast to DWORD, a length of -1 would become 4294967295; negative lengths are passed on as 0.
    if (length < 0) length = 0;
    return static_cast<int>(m_writer.Write(data, static_cast<DWORD>(length)));
}

bool Cmm_Mail_Box_Client::AbortRead() { EXC_THROW(new Exc_Not_Implemented); }
int Cmm_Mail_Box_Client::ReadBuffer(Gfc_Buffer&, int, DWORD, DWORD) { EXC_THROW(new Exc_Not_Implemented); }
int Cmm_Mail_Box_Client::Read(BYTE*, int, DWORD, DWORD) { EXC_THROW(new Exc_Not_Implemented); }
