// The waits of the conversations before the link starts. The defaults are the protocol's;
// tests shorten them so that a stalled peer ends a test in seconds.
#pragma once

#include <windows.h>

struct Cnv_Timeouts {
    // How long a read that has bytes waits for more before it returns. The conversations trade
    // short items and wait for each answer, so this is paid on every exchange: the
    // connection's default (10 ms) made a call's set-up crawl. Never 0, which a serial port
    // reads as no interval at all (its reads would then wait for every byte asked for).
    static constexpr DWORD partialReadWaitMs = 1;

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
    // The answering side's whole handshake, however the caller spreads its bytes
    // (cnv_answer_watch.h), and how many answering handshakes wait at once.
    DWORD answerHandshakeMs = 45000;
    int answersWaitingAtOnce = 16;
    // How long a call for an entry that is still on a call waits for that call to end before
    // it is refused as connected: a caller that has just hung up and calls again is heard
    // before the end of its last call is.
    DWORD endingCallMs = 10000;
    // How often the waiting call looks at the entry again.
    static constexpr DWORD endingCallLookMs = 50;
};

// The process's waits (one set, read by every conversation when it starts).
Cnv_Timeouts& Cnv_CurrentTimeouts();
