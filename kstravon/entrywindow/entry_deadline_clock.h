// The present time deliveries' deadlines are set from and compared with
// (Req_Delivery_Deadline's clock), as the program installs it while it starts: the system's
// clock.
//
// The smallest deadline a window offers is half an hour away, so a copy of the program under
// test can be started with the environment variable KESTRAVON_TEST_CLOCK_FILE naming a file:
// its clock then runs ahead of the system's by the whole seconds the file holds, read each time
// the clock is asked, so that the test moves the time while the program runs. A missing or
// unreadable file, or one that holds anything but a decimal number of seconds within bounds,
// moves nothing.
#pragma once

#include <string>

namespace Entry_Deadline_Clock {

constexpr const char* kFileVariable = "KESTRAVON_TEST_CLOCK_FILE";
// The file is read up to this many bytes; a longer one moves nothing.
constexpr unsigned kMostFileBytes = 32;
// At most ten years either way.
constexpr long long kMostSeconds = 10LL * 366 * 24 * 60 * 60;

// Installs the system's clock, or the test's when the environment asks for it (true then).
bool Install();

// The seconds the file's text says: optional blanks, an optional "-", decimal digits, optional
// blanks and line ends; 0 for anything else or beyond kMostSeconds.
long long SecondsAheadIn(const std::string& text);

}  // namespace Entry_Deadline_Clock
