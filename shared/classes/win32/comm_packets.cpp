// The packet layer of the communications object over an unreliable device (the modem's
// serial line): not part of this system yet. Attaching such a device is refused with
// Exc_Not_Implemented, so no data ever passes unframed over a line that loses bytes.
#include "classes/exc_logic.h"
#include "classes/win32/comm.h"

Comm_Base* Comm::NewSerialDevice(HANDLE) { EXC_THROW(new Exc_Not_Implemented); }

void Comm::StartPacketLayer() { EXC_THROW(new Exc_Not_Implemented); }

void Comm::StopPacketLayer() {}

int Comm::ReceivePackets(BYTE*, int, DWORD, DWORD) { EXC_THROW(new Exc_Not_Implemented); }

int Comm::SendPackets(const BYTE*, int, DWORD) { EXC_THROW(new Exc_Not_Implemented); }

bool Comm::FlushPackets(DWORD) { EXC_THROW(new Exc_Not_Implemented); }
