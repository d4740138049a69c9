#include "conversations/cnv_modem_packets.h"

#include "classes/win32/transport/device/comm/comm.h"
#include "conversations/cnv_proven_caller.h"

void Cnv_RestartPacketsAfterResult(Comm& comm, DWORD timeout) {
    if (comm.IsCommDeviceReliable()) return;
    // A code the caller did not acknowledge in time is still the point both sides restart at:
    // what the old layer owes is dropped on both sides.
    comm.Flush(timeout);
    comm.RestartPacketLayer();
}

bool Cnv_KeepPacketsWithCaller(Comm& comm, Cnv_Proven_Caller& proven, DWORD timeout) {
    Comm_Packet_State state;
    if (!comm.DetachKeepingPackets(state, timeout)) return false;
    proven.packets = std::move(state);
    return true;
}

void Cnv_ResumeCallersPackets(Comm& comm, const Cnv_Proven_Caller* proven) {
    if (proven && proven->packets) comm.ResumePacketsAt(*proven->packets);
}
