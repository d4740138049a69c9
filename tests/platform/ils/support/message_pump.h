// Runs the calling thread's message loop until a condition holds: the directory results
// arrive as window messages on the thread that owns the client's window.
#pragma once

#include <windows.h>

#include <functional>

namespace kv_test {

// Pumps messages until done() is true or timeoutMs passed; the last value of done().
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000);
// Pumps the messages that are already queued, waiting for none.
void PumpWaitingMessages();

}  // namespace kv_test
