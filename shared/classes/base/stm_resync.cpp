#include <cstddef>

#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"

namespace {
// Characters a search may read; the one that exhausts it is not examined.
constexpr long kResyncBudget = 50000;
}  // namespace

std::istream& Stm_InResync(std::istream& is) {
    if (!Stm_Flag_Acts(Stm_Ios_List::GetFlags(is), Stm_Flag_Delimiters)) return is;
    std::size_t matched = 0;
    long budget = kResyncBudget;
    for (;;) {
        const std::istream::int_type c = is.get();
        // At the end of the data (or on a stream that has failed already) the marker cannot
        // come any more; get() has set failbit.
        if (std::istream::traits_type::eq_int_type(c, std::istream::traits_type::eof())) {
            is.setstate(std::ios_base::failbit);
            return is;
        }
        if (--budget < 1) {
            is.setstate(std::ios_base::failbit);
            return is;
        }
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == Stm_Resync_Marker[matched])
            ++matched;
        else
            // The breaking byte may begin the marker itself (a stray 01 just before it). No
            // byte occurs twice in the marker, so no longer partial match can survive.
            matched = byte == Stm_Resync_Marker[0] ? 1 : 0;
        if (matched == sizeof Stm_Resync_Marker) return is;
    }
}
