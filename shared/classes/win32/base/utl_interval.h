// Utl_Interval: a start tick of the system's millisecond counter and the time since. The
// counter wraps every 49.7 days; the unsigned difference stays right across the wrap.
#pragma once

#include <windows.h>

class Utl_Interval {
public:
    Utl_Interval() : m_start(::GetTickCount()) {}
    explicit Utl_Interval(DWORD startTick) : m_start(startTick) {}

    // The start becomes now.
    void Restamp() { m_start = ::GetTickCount(); }
    DWORD GetStart() const { return m_start; }
    void SetStart(DWORD startTick) { m_start = startTick; }
    // Milliseconds since the start.
    DWORD Elapsed() const { return ::GetTickCount() - m_start; }
    // What remains of a time-out measured from the start: 0 once it has passed.
    DWORD Remaining(DWORD timeout) const {
        const DWORD elapsed = Elapsed();
        return elapsed >= timeout ? 0 : timeout - elapsed;
    }

private:
    DWORD m_start;
};
