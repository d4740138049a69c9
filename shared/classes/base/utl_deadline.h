// Utl_Deadline: a time-out in milliseconds that starts when the object is made, on the
// steady clock (portable code has no tick counter of its own). Every wait of an operation
// with one overall time-out takes what is left.
#pragma once

#include <afx.h>

#include <chrono>

class Utl_Deadline {
public:
    explicit Utl_Deadline(DWORD timeoutMs) : m_start(Clock::now()), m_timeoutMs(timeoutMs) {}

    // What is left of the time-out: 0 once it has run out.
    DWORD Remaining() const {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
        if (elapsed < 0) return m_timeoutMs;
        if (static_cast<unsigned long long>(elapsed) >= m_timeoutMs) return 0;
        return m_timeoutMs - static_cast<DWORD>(elapsed);
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start;
    DWORD m_timeoutMs;
};
