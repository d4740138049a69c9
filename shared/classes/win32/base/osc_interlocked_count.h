// A counter shared between threads, changed only by interlocked increment and decrement
// (the reference count of the request tasks is one).
#pragma once

#include <windows.h>

class Osc_Interlocked_Count {
public:
    explicit Osc_Interlocked_Count(LONG initial = 0) : m_count(initial) {}
    Osc_Interlocked_Count(const Osc_Interlocked_Count&) = delete;  // a count belongs to one object
    Osc_Interlocked_Count& operator=(const Osc_Interlocked_Count&) = delete;

    // Each returns the new value.
    LONG Increment() { return ::InterlockedIncrement(&m_count); }
    LONG Decrement() { return ::InterlockedDecrement(&m_count); }
    // The value at this moment; it may change right after.
    LONG Get() const { return ::InterlockedCompareExchange(const_cast<volatile LONG*>(&m_count), 0, 0); }

private:
    volatile LONG m_count;
};
