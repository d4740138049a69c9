// What receiving left behind when the program last ended without closing its files (it was
// killed, the PC went down): the temporary files in the receive folders the program knows
// (Aps_KnownReceiveFolders) go when the first copy starts, before any call can receive.
#pragma once

// Returns how many files went.
int Kv_RemoveOrphanedReceives();
