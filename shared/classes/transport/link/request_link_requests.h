// The request classes of the link area, registered with the request factory by an explicit
// call: what the factory holds depends on who called what, never on which object files the
// linker happened to pull into a program.
#pragma once

// Registers Request_ConnectNow (a local task) and Request_Link_Fail (travels between PCs).
// Called once while the program starts, before its first link runs (the table is only read
// afterwards); calling it again changes nothing.
void Request_RegisterLinkRequests();
