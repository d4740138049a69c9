// Registers a test's stream with the given flags for the scope of a test.
#pragma once

#include <ios>

#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"

namespace kv_test {

class ScopedStreamMode {
public:
    ScopedStreamMode(std::ios& stream, unsigned long flags) : m_stream(stream) {
        Stm_Ios_List::Add(stream, flags);
    }
    ~ScopedStreamMode() { Stm_Ios_List::Remove(m_stream); }
    ScopedStreamMode(const ScopedStreamMode&) = delete;
    ScopedStreamMode& operator=(const ScopedStreamMode&) = delete;

private:
    std::ios& m_stream;
};

// The flags of the exception log: labels in columns, ": " after them, one field a line.
constexpr unsigned long kLogFlags = Stm_Flag_Columns | Stm_Flag_Labels | Stm_Flag_Lines;

}  // namespace kv_test
