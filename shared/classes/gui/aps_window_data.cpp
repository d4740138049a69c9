/*
 * Keeps one WINDOWPLACEMENT as a versioned registry record. Write and Read both pass their own
 * small function to Fields, which visits the numbers in one fixed order, so the two directions
 * cannot drift apart. Read works on a copy and takes it over only when the whole record was good.
 */
#include "classes/gui/aps_window_data.h"

#include <cstring>

#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"
#include "classes/base/gfccast.h"

namespace {

// The eleven numbers in their stored order.
template <class P, class F>
void Fields(P& p, F f) {
    // This order is the stored format: moving, adding or dropping a line makes records already
    // stored under the same version unreadable or wrong.
    f(p.length);
    f(p.flags);
    f(p.showCmd);
    f(p.ptMinPosition.x);
    f(p.ptMinPosition.y);
    f(p.ptMaxPosition.x);
    f(p.ptMaxPosition.y);
    f(p.rcNormalPosition.left);
    f(p.rcNormalPosition.top);
    f(p.rcNormalPosition.right);
    f(p.rcNormalPosition.bottom);
}

}  // namespace

// The parentheses after m_placement zero the structure; Windows expects length to be set before
// the placement calls use it.
Aps_Window_Data::Aps_Window_Data() : m_placement() { m_placement.length = sizeof m_placement; }

std::ostream& Aps_Window_Data::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << Stm_OutOpen;
    bool first = true;
    Fields(m_placement, [&](const auto& field) {
        if (!first) os << Stm_OutSeparator;
        first = false;
        os << field;
    });
    return os << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_Window_Data::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    WINDOWPLACEMENT read = m_placement;
    is >> Stm_InOpen;
    bool first = true;
    Fields(read, [&](auto& field) {
        // Each field but the first is preceded by a separator, matching what Write puts out.
        if (!first) is >> Stm_InSeparator;
        first = false;
        is >> Stm_InNumber(field);
    });
    is >> Stm_InClose >> Stm_InLineEnd;
    if (is) m_placement = read;
    return is;
}

int Aps_Window_Data::Compare(const Gfc_Contained& other) const {
    const int order = std::memcmp(&m_placement, &Gfc_Reference_Cast<const Aps_Window_Data>(other).m_placement,
                                  sizeof m_placement);
    // Only the sign of memcmp has a meaning, so it is reduced to -1, 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

Gfc_Contained* Aps_Window_Data::Clone(bool copyContents) const {
    return copyContents ? new Aps_Window_Data(*this) : new Aps_Window_Data;
}

void Aps_Window_Data::Assign(const Gfc_Contained& other) { *this = Gfc_Reference_Cast<const Aps_Window_Data>(other); }

const CString& Aps_Window_Data::GetTableKey() {
    if (m_tableKey.IsEmpty()) m_tableKey = BuildTableKey(kTableName);
    return m_tableKey;
}
