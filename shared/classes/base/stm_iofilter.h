// Stm_IOFilter: an iostream (one std::ios shared by its input and output sides) over a
// Stm_Filter_Streambuf. The base of the streams over files, connections, link channels and
// registry values: a derived stream points the buffer at its own filter member.
#pragma once

#include <istream>

#include "classes/base/stm_filter_streambuf.h"

class Stm_IOFilter : public std::iostream {
public:
    // openMode: Stm_Filter_Streambuf::Readable and/or Writable.
    explicit Stm_IOFilter(int openMode);
    ~Stm_IOFilter() override;
    Stm_IOFilter(const Stm_IOFilter&) = delete;
    Stm_IOFilter& operator=(const Stm_IOFilter&) = delete;

    Stm_Filter_Streambuf& GetStreambuf() { return m_streambuf; }

protected:
    void SetFilter(Ftr_Filter* filter) { m_streambuf.SetFilter(filter); }

private:
    Stm_Filter_Streambuf m_streambuf;
};
