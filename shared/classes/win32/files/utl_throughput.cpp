/*
 * Keeps a running average of transfer rates and derives the remaining time from it. AddSample
 * feeds the average, and EstimateTimeRemaining divides the remaining bytes by it. The window is
 * kept at 1 or more and the sample count between 0 and the window, by the constructor and by Read.
 */
#include "classes/win32/files/utl_throughput.h"

#include <climits>

#include "classes/base/exc_logic.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"
#include "classes/win32/base/gfc_time.h"
#include "classes/win32/files/utl_file_size.h"

Utl_Throughput::Utl_Throughput(const Gfc_uInt64& initialAverage, int window)
    : m_average(initialAverage), m_window(window) {
    if (window < 1) EXC_THROW(new Exc_Out_Of_Range(1, INT_MAX, window));
}

std::istream& Utl_Throughput::Read(std::istream& is) {
    std::istream::sentry ok(is);
    if (!ok) return is;
    Gfc_uInt64 average;
    int samples = 0, window = 0;
    is >> Stm_InOpen >> average >> Stm_InSeparator >> Stm_InNumber(samples) >> Stm_InSeparator >>
        Stm_InNumber(window) >> Stm_InClose;
    if (!is) return is;
    // A window of 0 would divide by zero in the next AddSample.
    if (window < 1 || samples < 0 || samples > window) {
        is.setstate(std::ios_base::failbit);
        return is;
    }
    // Assigned only after the whole text has parsed and passed the checks, so the three values
    // always belong together.
    m_average = average;
    m_samples = samples;
    m_window = window;
    return is;
}

std::ostream& Utl_Throughput::Write(std::ostream& os) const {
    std::ostream::sentry ok(os);
    if (!ok) return os;
    os << Stm_OutOpen << m_average << Stm_OutSeparator << m_samples << Stm_OutSeparator << m_window
       << Stm_OutClose;
    if (os.flags() & std::ios::unitbuf) os.flush();
    return os;
}

int Utl_Throughput::Compare(const Utl_Throughput& other) const { return m_average.Compare(other.m_average); }

// The old average stands in for the earlier samples, so no list of them is kept. With a window of
// 4, rates 100, 200 and 400 give 100, then (100 * 1 + 200) / 2 = 150, then (150 * 2 + 400) / 3 =
// 233. From the fourth sample on the divisor stays 4.
const Gfc_uInt64& Utl_Throughput::AddSample(const Gfc_uInt64& rate) {
    if (m_samples < m_window) ++m_samples;
    const unsigned long long count = static_cast<unsigned long long>(m_samples);
    m_average = (m_average.GetValue() * (count - 1) + rate.GetValue()) / count;
    return m_average;
}

bool Utl_Throughput::EstimateTimeRemaining(const Utl_File_Size& remaining, Gfc_Time_Span& out) const {
    const unsigned long long average = m_average.GetValue();
    if (average == 0) {
        out.SetStatus(COleDateTimeSpan::invalid);
        return false;
    }
    // Zero bytes are handled apart because bytes - 1 would wrap around. At an average of 100, 1000
    // bytes give 999 / 100 + 1 = 10 seconds and 1001 bytes give 11.
    const unsigned long long bytes = remaining.GetSize().GetValue();
    // Rounded up: the last partial second still has to pass.
    const unsigned long long seconds = bytes == 0 ? 0 : (bytes - 1) / average + 1;
    out = Gfc_SpanFromSeconds(Gfc_uInt64(seconds));
    return out.GetStatus() == COleDateTimeSpan::valid;
}

// The success flag is dropped here, so callers check the status of the span. The next call
// overwrites the returned object.
const Gfc_Time_Span& Utl_Throughput::GetTimeRemaining(const Utl_File_Size& remaining) {
    EstimateTimeRemaining(remaining, m_timeRemaining);
    return m_timeRemaining;
}
