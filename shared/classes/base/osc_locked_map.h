// A table of the process that threads share: one lock, taken for each look-up or change.
//
// Each table is a type of its own (struct Chat_Bars : Osc_Locked_Map<Task*, Bar*> {}), made
// with Osc_Process_Wide<Chat_Bars>() at its first use and never destroyed, so that threads
// still running while the process ends find it whole.
#pragma once

#include <map>
#include <utility>

#include "classes/base/osc_sync.h"

template <class Key, class Value>
class Osc_Locked_Map {
public:
    Osc_Locked_Map() = default;
    Osc_Locked_Map(const Osc_Locked_Map&) = delete;
    Osc_Locked_Map& operator=(const Osc_Locked_Map&) = delete;

    void Set(const Key& key, Value value) {
        Osc_Lock hold(m_lock);
        m_map[key] = std::move(value);
    }

    void Erase(const Key& key) {
        Osc_Lock hold(m_lock);
        m_map.erase(key);
    }

    // A copy of the key's value, or `none` when the key has none.
    Value Find(const Key& key, Value none = Value()) const {
        Osc_Lock hold(m_lock);
        auto found = m_map.find(key);
        return found == m_map.end() ? none : found->second;
    }

    // Moves the key's value out and removes the key; false when it has none.
    bool Take(const Key& key, Value& value) {
        Osc_Lock hold(m_lock);
        auto found = m_map.find(key);
        if (found == m_map.end()) return false;
        value = std::move(found->second);
        m_map.erase(found);
        return true;
    }

private:
    mutable Osc_CriticalSection m_lock;
    std::map<Key, Value> m_map OSC_GUARDED_BY(m_lock);
};
