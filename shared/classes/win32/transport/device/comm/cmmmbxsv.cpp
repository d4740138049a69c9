/*
 * Serves a mailslot's messages as device reads: Attach opens the slot, Read takes from it until
 * Detach or the destructor closes it, and the sending half of the interface throws.
 */
#include "classes/win32/transport/device/comm/cmmmbxsv.h"

#include "classes/base/exc_logic.h"

Cmm_Mail_Box_Server::Cmm_Mail_Box_Server() : m_reader(0) {}

Cmm_Mail_Box_Server::~Cmm_Mail_Box_Server() { Detach(); }

void Cmm_Mail_Box_Server::Attach(const CString& name) {
    if (!IsAttached()) m_reader.Open(name, MAILSLOT_WAIT_FOREVER);
}

void Cmm_Mail_Box_Server::Detach() {
    if (IsAttached()) m_reader.Close();
}

bool Cmm_Mail_Box_Server::AbortRead() {
    m_reader.AbortRead();
    return true;
}

int Cmm_Mail_Box_Server::Read(BYTE* buffer, int length, DWORD timeout, DWORD) {
    // A negative length becomes 0, since the cast to DWORD would turn -1 into 4294967295. The
    // time-out is set before each read, replacing the unlimited wait Attach opened with.
    if (length < 0) length = 0;
    m_reader.SetReadTimeout(timeout);
    return static_cast<int>(m_reader.Read(buffer, static_cast<DWORD>(length)));
}

bool Cmm_Mail_Box_Server::AbortWrite() { EXC_THROW(new Exc_Not_Implemented); }
bool Cmm_Mail_Box_Server::WaitForSendComplete(DWORD) { EXC_THROW(new Exc_Not_Implemented); }
int Cmm_Mail_Box_Server::WriteBuffer(const Gfc_Buffer&, DWORD) { EXC_THROW(new Exc_Not_Implemented); }
int Cmm_Mail_Box_Server::Write(const BYTE*, int, DWORD) { EXC_THROW(new Exc_Not_Implemented); }
bool Cmm_Mail_Box_Server::HasLineError() { EXC_THROW(new Exc_Not_Implemented); }
