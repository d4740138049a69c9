#include "classes/base/stm_ios_list.h"

#include <list>

#include "classes/base/osc_sync.h"

namespace {

// The list itself. Every manipulator call reads it, almost always for the stream it asked
// about last, so that stream's flags are kept beside the list.
class IosList {
public:
    void Add(const std::ios_base* stream, Stm_Flags flags) {
        Osc_Lock guard(m_lock);
        m_entries.push_back({stream, flags});
    }

    Stm_Flags GetFlags(const std::ios_base* stream) {
        Osc_Lock guard(m_lock);
        if (m_cacheValid && m_cache.stream == stream) return m_cache.flags;
        auto it = Find(stream);
        if (it == m_entries.end()) return 0;
        m_cache = *it;
        m_cacheValid = true;
        return it->flags;
    }

    void SetFlags(const std::ios_base* stream, Stm_Flags flags) {
        Osc_Lock guard(m_lock);
        auto it = Find(stream);
        if (it == m_entries.end()) return;
        it->flags = flags;
        if (m_cacheValid && m_cache.stream == stream) m_cache.flags = flags;
    }

    void Remove(const std::ios_base* stream) {
        Osc_Lock guard(m_lock);
        auto it = Find(stream);
        if (it == m_entries.end()) return;
        m_entries.erase(it);
        // A second entry for the stream, or none, answers from now on.
        if (m_cacheValid && m_cache.stream == stream) m_cacheValid = false;
    }

    std::size_t Count() {
        Osc_Lock guard(m_lock);
        return m_entries.size();
    }

private:
    std::list<Stm_Ios_List::Entry>::iterator Find(const std::ios_base* stream) OSC_REQUIRES(m_lock) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->stream == stream) return it;
        return m_entries.end();
    }

    Osc_CriticalSection m_lock;
    std::list<Stm_Ios_List::Entry> m_entries OSC_GUARDED_BY(m_lock);  // in the order they were added
    // A copy of the first entry of the stream last found; it never stands for a later entry
    // of the same stream.
    Stm_Ios_List::Entry m_cache OSC_GUARDED_BY(m_lock){nullptr, 0};
    bool m_cacheValid OSC_GUARDED_BY(m_lock) = false;
};

// Built on first use and never destroyed: streams that are static objects themselves may
// register before main and remove themselves after it.
IosList& TheList() {
    static IosList* list = new IosList;
    return *list;
}

}  // namespace

void Stm_Ios_List::Add(const std::ios_base& stream, Stm_Flags flags) { TheList().Add(&stream, flags); }

Stm_Flags Stm_Ios_List::GetFlags(const std::ios_base& stream) { return TheList().GetFlags(&stream); }

void Stm_Ios_List::SetFlags(const std::ios_base& stream, Stm_Flags flags) {
    TheList().SetFlags(&stream, flags);
}

void Stm_Ios_List::Remove(const std::ios_base& stream) { TheList().Remove(&stream); }

std::size_t Stm_Ios_List::Count() { return TheList().Count(); }
