// Utl_Throughput: the moving average of a transfer's rate (bytes per second) over a window of
// samples, and the time that the rest of the transfer will take at that rate.
#pragma once

#include <istream>
#include <ostream>

#include "classes/base/gfc_uint64.h"
#include "classes/win32/base/gfc_time_span.h"

class Utl_File_Size;

class Utl_Throughput {
public:
    // The window is the number of samples the average runs over; below 1 it throws
    // Exc_Out_Of_Range. The first sample replaces the initial average.
    Utl_Throughput(const Gfc_uInt64& initialAverage, int window);
    Utl_Throughput(const Utl_Throughput& other) = default;
    Utl_Throughput& operator=(const Utl_Throughput& other) = default;
    virtual ~Utl_Throughput() = default;

    // "(" average " ," sample count " ," window ")" under the stream's framing. A text whose
    // window is below 1 or whose count lies outside 0 to the window fails the stream and
    // leaves the object as it was. The writer flushes a stream that asks for it.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    // The two averages compared unsigned: -1, 0 or 1.
    virtual int Compare(const Utl_Throughput& other) const;

    // Adds one rate; until the window is full each sample weighs 1/count, then 1/window.
    // Integer arithmetic, truncating. Returns the new average.
    const Gfc_uInt64& AddSample(const Gfc_uInt64& rate);
    Gfc_uInt64 GetAverage() const { return m_average; }
    int GetSampleCount() const { return m_samples; }
    int GetWindow() const { return m_window; }

    // The time the remaining bytes take at the average rate, whole seconds rounded up. False,
    // with out marked invalid, while the average is 0; otherwise whether the span is valid.
    bool EstimateTimeRemaining(const Utl_File_Size& remaining, Gfc_Time_Span& out) const;
    // The same into the object's own span, which is returned.
    const Gfc_Time_Span& GetTimeRemaining(const Utl_File_Size& remaining);

private:
    Gfc_uInt64 m_average;         // bytes per second
    int m_samples = 0;            // grows to the window and stays there
    int m_window = 1;
    Gfc_Time_Span m_timeRemaining;  // the result buffer of GetTimeRemaining
};

inline std::istream& operator>>(std::istream& is, Utl_Throughput& rate) { return rate.Read(is); }
inline std::ostream& operator<<(std::ostream& os, const Utl_Throughput& rate) { return rate.Write(os); }
