// The text form of a whole table of records, shared by the stores (Gfc_Container::Read and
// Write) and by the typed table's stream operators:
//   "(" count " ," record " ," record " ," ... ")"
// The punctuation follows the stream's flags (Stm_OutOpen and friends); the count is decimal.
// Each record is streamed with the table's stream flag set on it and is left with it clear.
#pragma once

#include <istream>
#include <ostream>

#include "classes/base/exc_runtime.h"
#include "classes/records/gfccont.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

namespace Gfc_Record_Stream {

// Sets a record's stream flag for one read or write and clears it however the scope is left.
class Flag_Scope {
public:
    Flag_Scope(Gfc_Contained& record, bool flag) : m_record(record) { m_record.SetStreamFlag(flag); }
    ~Flag_Scope() { m_record.SetStreamFlag(false); }
    Flag_Scope(const Flag_Scope&) = delete;
    Flag_Scope& operator=(const Flag_Scope&) = delete;

private:
    Gfc_Contained& m_record;
};

// count() gives the number of records and is asked again before every record; at(i) gives
// the record at position i (a table's prototype, so its flag is cleared before the next).
template <class CountFn, class AtFn>
std::ostream& Write(std::ostream& os, bool streamFlag, CountFn count, AtFn at) {
    {
        std::ostream::sentry ok(os);
        if (!ok) return os;
    }
    os << Stm_OutOpen << count() << Stm_OutSeparator;
    for (int index = 0; index < count(); ++index) {
        Gfc_Contained* record = at(index);
        if (!record) EXC_THROW(new Exc_Null_Ptr);
        Flag_Scope flag(*record, streamFlag);
        record->Write(os);
        os << Stm_OutSeparator;
    }
    os << Stm_OutClose;
    if (os.flags() & std::ios_base::unitbuf) os.flush();
    return os;
}

// Reads each record into scratch and hands it to merge(scratch). A record is merged only when
// it and its separator were read whole; the first failure ends the read with the stream
// failed, so no half-read or stale record is merged. The count is not trusted: it only bounds
// the loop, a count that is not positive reads no record, and a stream that ends before the
// count is reached fails. Exceptions of merge pass through; records merged before stay.
template <class MergeFn>
std::istream& Read(std::istream& is, Gfc_Contained& scratch, bool streamFlag, MergeFn merge) {
    {
        std::istream::sentry ok(is, true);
        if (!ok) return is;
    }
    int count = 0;
    is >> Stm_InOpen;
    if (!(is >> Stm_InNumber(count))) return is;
    is >> Stm_InSeparator;
    for (int read = 0; read < count && !is.fail(); ++read) {
        if (is.eof()) {
            // More records were announced than the stream holds.
            is.setstate(std::ios_base::failbit);
            break;
        }
        {
            Flag_Scope flag(scratch, streamFlag);
            scratch.Read(is);
            is >> Stm_InSeparator;
        }
        if (is.fail()) break;
        merge(scratch);
    }
    if (!is.fail()) is >> Stm_InClose;
    return is;
}

}  // namespace Gfc_Record_Stream
