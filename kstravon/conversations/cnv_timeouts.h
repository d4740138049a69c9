// The waits of the conversations before the link starts. The defaults are the protocol's;
// tests shorten them so that a stalled peer ends a test in seconds.
#pragma once

#include <windows.h>

struct Cnv_Timeouts {
    // Every read and write of a conversation.
    DWORD conversationMs = 45000;
    // The calling side's wait for the first byte of the answerer's ready banner, and for
    // every later byte until the banner is complete.
    DWORD firstBannerByteMs = 30000;
    DWORD laterBannerByteMs = 120000;
    // The answering side's wait for its last answer to reach the caller.
    DWORD answerFlushMs = 45000;
    // A failing side's wait for a last buffer to reach the peer before it hangs up.
    DWORD failureFlushMs = 5000;
};

// The process's waits (one set, read by every conversation when it starts).
Cnv_Timeouts& Cnv_CurrentTimeouts();
