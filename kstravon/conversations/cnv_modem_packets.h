// A modem call's packet layer across answer mode and the entry's window. The caller restarts
// its packet layer once it has read the handshake's result code (the plain-text greeting is
// over: both sides number their streams from 0 again), and a known caller's window starts a
// layer of its own at that point. When answer mode goes on with a call itself (a new caller's
// authentication up to its proof, a refusal), it restarts its own layer at the same point,
// and lets go of the line keeping where the layer stands, so that the window's layer goes on
// from there: the caller sees one unbroken stream.
#pragma once

#include <windows.h>

class Comm;
struct Cnv_Proven_Caller;

// Answer mode's part at the result code (already written and flushed to the Comm): waits for
// the caller's acknowledgement (the caller reads the code before it restarts), then restarts
// the layer. Nothing over a reliable device.
void Cnv_RestartPacketsAfterResult(Comm& comm, DWORD timeout);

// Answer mode lets go of the line: waits until the caller acknowledged everything sent, keeps
// the layer's place (with what arrived unread) in the proof and detaches. False, with the Comm
// still attached and nothing kept, when the caller did not acknowledge in time or the layer
// does not run (a socket).
bool Cnv_KeepPacketsWithCaller(Comm& comm, Cnv_Proven_Caller& proven, DWORD timeout);

// The window's Comm, before it attaches to the call: its packet layer goes on where answer
// mode left it, when answer mode kept it (a proven caller over a modem); nothing otherwise.
void Cnv_ResumeCallersPackets(Comm& comm, const Cnv_Proven_Caller* proven);
