/*
 * Keeps a map from kind text to count behind one lock: Count fills it, and Flush empties it and
 * logs what repeated.
 */
#include "classes/base/exc_fault_tally.h"

#include <utility>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"

namespace {

const char kOtherKinds[] = "Faults of other kinds";

}  // namespace

bool Exc_Fault_Tally::Count(const char* kind) {
    Osc_Lock lock(m_lock);
    CString key(kind);
    // With 31 kinds held, a new one is counted under kOtherKinds, which becomes the 32nd and last
    // entry; kinds already held keep their own counts.
    if (m_counts.find(key) == m_counts.end() && static_cast<int>(m_counts.size()) >= kMostKinds - 1)
        key = kOtherKinds;
    return ++m_counts[key] == 1;
}

long long Exc_Fault_Tally::GetCount(const char* kind) {
    Osc_Lock lock(m_lock);
    const auto found = m_counts.find(CString(kind));
    return found == m_counts.end() ? 0 : found->second;
}

void Exc_Fault_Tally::Flush(const char* object, const char* file, int line) {
    std::map<CString, long long> counts;
    {
        Osc_Lock lock(m_lock);
        // Swapping under the lock lets the records be logged without it; faults counted meanwhile
        // start a new tally.
        counts.swap(m_counts);
    }
    for (const auto& kind : counts) {
        if (kind.second < 2) continue;
        CString description;
        description.Format("%s: %lld more after the first", static_cast<const char*>(kind.first), kind.second - 1);
        Exc_Bad_Data* record = new Exc_Bad_Data(object, description);
        record->SetThrowPlace(file, line, Exc_CurrentThreadName());
        Exc_EndException(record, file, line);
    }
}
