#include "classes/base/gfc_date_stream.h"

#include <cctype>
#include <cstdio>

#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

namespace {

// The record form is chosen by the delimiter flag alone; under the raw flag its framing
// characters are left out but the numbers stay text.
bool IsRecordForm(std::ios& s) { return (Stm_Ios_List::GetFlags(s) & Stm_Flag_Delimiters) != 0; }

// One number of the date: a single leading zero is passed over first, so "09" reads as 9
// whatever the stream's number base.
void ReadField(std::istream& is, int& value) {
    if (is.peek() == '0') {
        is.get();
        if (!std::isdigit(is.peek())) {
            value = 0;
            return;
        }
    }
    is >> Stm_InNumber(value);
}

// The one character the writer puts between two numbers. Another one is left unread: it may
// begin the resync marker after a record cut short.
void RequireSeparator(std::istream& is, char separator) {
    if (is.peek() == separator)
        is.get();
    else
        is.setstate(std::ios::failbit);
}

// What the record form's writer makes of a date that is not valid: every part -1.
bool IsInvalidDateText(const int (&parts)[6]) {
    for (int part : parts)
        if (part != AFX_OLE_DATETIME_ERROR) return false;
    return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const COleDateTime& date) {
    std::ostream::sentry ok(os);
    if (!ok) return os;
    if (IsRecordForm(os)) {
        char text[64];
        std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", date.GetMonth(), date.GetDay(),
                      date.GetYear(), date.GetHour(), date.GetMinute(), date.GetSecond());
        os << Stm_OutOpen << text << Stm_OutClose;
    } else {
        os << date.Format("%m/%d/%Y %H:%M:%S");
    }
    if (os.flags() & std::ios::unitbuf) os.flush();
    return os;
}

std::istream& operator>>(std::istream& is, COleDateTime& date) {
    std::istream::sentry ok(is);
    if (!ok) return is;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    is >> Stm_InOpen;
    ReadField(is, month);
    RequireSeparator(is, '/');
    ReadField(is, day);
    RequireSeparator(is, '/');
    is >> Stm_InNumber(year);
    RequireSeparator(is, ' ');
    ReadField(is, hour);
    RequireSeparator(is, ':');
    ReadField(is, minute);
    RequireSeparator(is, ':');
    ReadField(is, second);
    is >> Stm_InClose;
    if (!is) return is;
    COleDateTime read;
    if (IsInvalidDateText({month, day, year, hour, minute, second})) {
        read.SetStatus(COleDateTime::invalid);
    } else if (read.SetDateTime(year, month, day, hour, minute, second) != COleDateTime::valid) {
        // A day or time no calendar has (13/45, 02/30, 25:61) is damage, not a date.
        is.setstate(std::ios::failbit);
        return is;
    }
    date = read;
    return is;
}
