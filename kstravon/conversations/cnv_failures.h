// How the conversations end a step that failed on the connection.
#pragma once

#include <istream>

// Throws Exc_Communication_Error (the driver then ends the conversation with term(false)).
[[noreturn]] void Cnv_ThrowCommunicationError(const char* where);
// Throws it when the stream is bad or failed.
void Cnv_RequireGood(const std::ios& stream, const char* where);
