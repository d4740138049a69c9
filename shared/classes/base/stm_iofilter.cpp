#include "classes/base/stm_iofilter.h"

// The stream is built without a buffer and given its member once that exists.
Stm_IOFilter::Stm_IOFilter(int openMode) : std::iostream(nullptr), m_streambuf(openMode) {
    rdbuf(&m_streambuf);
    m_streambuf.SetStream(this);
}

Stm_IOFilter::~Stm_IOFilter() = default;
