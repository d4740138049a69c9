/*
 * Writes a COleDateTimeSpan as a line for people or as a framed record, whichever the stream's
 * delimiter flag selects, and reads the framed record back. The reader gathers the numbers in
 * locals and changes the span only after the closing mark has been read and the status checked.
 */
#include "classes/gfc_span_stream.h"

#include <cstdio>

#include "classes/stm_flags.h"
#include "classes/stm_ios_list.h"
#include "classes/stm_manip.h"

std::ostream& operator<<(std::ostream& os, const COleDateTimeSpan& span) {
    if (!(Stm_Ios_List::GetFlags(os) & Stm_Flag_Delimiters)) {
        // Five numbers of at most 11 characters, 8 fixed characters and the terminator need 64
        // bytes at most.
        char text[96];
        std::snprintf(text, sizeof text, "%02ldd %02ldh %02ldm %02lds %d", static_cast<long>(span.GetDays()),
                      static_cast<long>(span.GetHours()), static_cast<long>(span.GetMinutes()),
                      static_cast<long>(span.GetSeconds()), static_cast<int>(span.GetStatus()));
        return os << text;
    }
    return os << Stm_OutVersion(Gfc_SpanStreamVersion) << Stm_OutOpen << static_cast<long>(span.GetDays())
              << Stm_OutSeparator << static_cast<long>(span.GetHours()) << Stm_OutSeparator
              << static_cast<long>(span.GetMinutes()) << Stm_OutSeparator << static_cast<long>(span.GetSeconds())
              << Stm_OutSeparator << static_cast<int>(span.GetStatus()) << Stm_OutClose;
}

std::istream& operator>>(std::istream& is, COleDateTimeSpan& span) {
    // Without version marks nothing is read for the version and it keeps this value.
    int version = Gfc_SpanStreamVersion;
    is >> Stm_InVersion(version);
    if (!is) return is;
    if (version != Gfc_SpanStreamVersion) {
        is.setstate(std::ios::failbit);
        return is;
    }
    long days = 0, hours = 0, minutes = 0, seconds = 0;
    int status = 0;
    is >> Stm_InOpen >> days >> Stm_InSeparator >> hours >> Stm_InSeparator >> minutes >> Stm_InSeparator >>
        seconds >> Stm_InSeparator >> status >> Stm_InClose;
    // A status of 3, for example, fails the stream here, so the cast below only meets values
    // within the enumeration's range.
    if (is && (status < COleDateTimeSpan::valid || status > COleDateTimeSpan::null)) is.setstate(std::ios::failbit);
    if (!is) return is;
    span.SetDateTimeSpan(days, static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds));
    // SetDateTimeSpan sets a status of its own, so the stored one has to be put in after it.
    span.SetStatus(static_cast<COleDateTimeSpan::DateTimeSpanStatus>(status));
    return is;
}
