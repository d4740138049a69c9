// An end stage over memory for chain tests: writes are appended to `written`, reads hand out
// `source` from the front in pieces of at most what is asked for (or `piece`, when smaller).
#pragma once

#include <algorithm>
#include <string>

#include "classes/base/ftr_filter.h"

namespace kv_test {

class MemoryStage : public Ftr_Filter {
public:
    std::string written;
    std::string source;
    int piece = 1 << 30;

    int Write(const void* data, int length) override {
        written.append(static_cast<const char*>(data), length);
        return length;
    }
    int Read(void* buffer, int maximum) override {
        const int count = static_cast<int>(std::min<std::size_t>(source.size() - m_position, std::min(maximum, piece)));
        source.copy(static_cast<char*>(buffer), count, m_position);
        m_position += count;
        return count;
    }

private:
    std::size_t m_position = 0;
};

}  // namespace kv_test
