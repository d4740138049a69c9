/*
 * Runs a request channel's reading loop on this thread and keeps how it ended; a stop only asks
 * the channel to leave the loop.
 */
#include "classes/win32/transport/link/thd_request_reader.h"

#include "classes/win32/transport/link/thd_request.h"

Thd_Request_Reader::Thd_Request_Reader(Request_Channel& channel)
    : m_channel(channel), m_end(Request_Read_End::Stopped) {
    SetName("Thd_Request_Reader");
    m_bAutoDelete = FALSE;
}

// Waits without limit, as Run uses members of this object.
Thd_Request_Reader::~Thd_Request_Reader() { StopAndWait(INFINITE); }

int Thd_Request_Reader::Run() {
    m_end = m_channel.ReadRequests(Request_StartOwnThread);
    return 0;
}

void Thd_Request_Reader::Stop() { m_channel.StopReading(); }

bool Thd_Request_Reader::StopAndWait(DWORD timeoutMs) {
    Stop();
    return WaitForDeathAskingAgain(timeoutMs, kStopRepeatMs, [this] { Stop(); }) == Thd_Wait_Ended;
}
