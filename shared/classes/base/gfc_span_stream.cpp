/*
 * Puts a COleDateTimeSpan on a stream as days, hours, minutes, seconds and status, and builds one
 * from such parts. The writer picks its layout by the delimiter and raw flags: a line for people,
 * five 4-byte numbers, or a versioned record with separators. The reader collects the parts in
 * locals, checks them, builds a separate span and assigns it to the caller's only as the last
 * step.
 */
#include "classes/base/gfc_span_stream.h"

#include <cstdint>
#include <cstdio>

#include "classes/base/gfc_counted_io.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

namespace {

// The parts as the writer makes them of one span: hours, minutes and seconds within a day,
// an hour and a minute, and no part of the other sign than the rest.
bool IsWrittenForm(long days, long hours, long minutes, long seconds) {
    // SetDateTimeSpan adds the parts up, so without these bounds 25 hours would be taken silently
    // as 1 day and 1 hour.
    if (hours < -23 || hours > 23 || minutes < -59 || minutes > 59 || seconds < -59 || seconds > 59) return false;
    const bool anyNegative = days < 0 || hours < 0 || minutes < 0 || seconds < 0;
    const bool anyPositive = days > 0 || hours > 0 || minutes > 0 || seconds > 0;
    // 1 day with -2 hours is refused, since the writer would have made 22 hours of it; -1 day with
    // -2 hours passes, and so do parts that are all 0.
    return !(anyNegative && anyPositive);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const COleDateTimeSpan& span) {
    if (!(Stm_Ios_List::GetFlags(os) & Stm_Flag_Delimiters)) {
        char text[96];
        std::snprintf(text, sizeof text, "%02ldd %02ldh %02ldm %02lds %d", static_cast<long>(span.GetDays()),
                      static_cast<long>(span.GetHours()), static_cast<long>(span.GetMinutes()),
                      static_cast<long>(span.GetSeconds()), static_cast<int>(span.GetStatus()));
        return os << text;
    }
    if (Stm_Ios_List::GetFlags(os) & Stm_Flag_Raw) {
        // Without marks the decimals would run together: each part goes as a 4-byte number.
        for (long part : {static_cast<long>(span.GetDays()), static_cast<long>(span.GetHours()),
                          static_cast<long>(span.GetMinutes()), static_cast<long>(span.GetSeconds()),
                          static_cast<long>(span.GetStatus())})
            Gfc_WriteInt32(os, static_cast<std::int32_t>(part));
        return os;
    }
    return os << Stm_OutVersion(Gfc_SpanStreamVersion) << Stm_OutOpen << static_cast<long>(span.GetDays())
              << Stm_OutSeparator << static_cast<long>(span.GetHours()) << Stm_OutSeparator
              << static_cast<long>(span.GetMinutes()) << Stm_OutSeparator << static_cast<long>(span.GetSeconds())
              << Stm_OutSeparator << static_cast<int>(span.GetStatus()) << Stm_OutClose;
}

std::istream& operator>>(std::istream& is, COleDateTimeSpan& span) {
    if (!(is >> Stm_InKnownVersion(Gfc_SpanStreamVersion))) return is;
    long days = 0, hours = 0, minutes = 0, seconds = 0;
    int status = 0;
    const Stm_Flags flags = Stm_Ios_List::GetFlags(is);
    // Raw alone does not select the 4-byte numbers: without the delimiter flag the parts are read
    // as decimals.
    if ((flags & Stm_Flag_Delimiters) && (flags & Stm_Flag_Raw)) {
        std::int32_t parts[5] = {};
        // The order must stay days, hours, minutes, seconds, status, as the writer puts them.
        // Gfc_ReadInt32 has already set failbit on a short read, so a plain return is enough.
        for (std::int32_t& part : parts)
            if (!Gfc_ReadInt32(is, part)) return is;
        days = parts[0];
        hours = parts[1];
        minutes = parts[2];
        seconds = parts[3];
        status = parts[4];
    } else {
        is >> Stm_InOpen >> Stm_InNumber(days) >> Stm_InSeparator >> Stm_InNumber(hours) >> Stm_InSeparator >>
            Stm_InNumber(minutes) >> Stm_InSeparator >> Stm_InNumber(seconds) >> Stm_InSeparator >>
            Stm_InNumber(status) >> Stm_InClose;
    }
    // Parts that were not reached may still be 0, and five zeros would pass the checks below as a
    // valid span of no length.
    if (!is) return is;
    COleDateTimeSpan read;
    // Done before the casts below: the status is then known to be one of the enum's values, and
    // hours, minutes and seconds fit an int.
    if (status < COleDateTimeSpan::valid || status > COleDateTimeSpan::null ||
        !IsWrittenForm(days, hours, minutes, seconds)) {
        is.setstate(std::ios::failbit);
        return is;
    }
    read.SetDateTimeSpan(days, static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds));
    // A span marked valid must be one: days beyond the supported range are damage.
    if (status == COleDateTimeSpan::valid && read.GetStatus() != COleDateTimeSpan::valid) {
        is.setstate(std::ios::failbit);
        return is;
    }
    // SetDateTimeSpan has set a status of its own. The one from the stream replaces it, so a span
    // written as null or invalid does not come back as valid.
    read.SetStatus(static_cast<COleDateTimeSpan::DateTimeSpanStatus>(status));
    span = read;
    return is;
}
