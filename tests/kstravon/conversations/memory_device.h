// A reliable byte device in memory for the fuzz tests: reads hand out the bytes it was given
// and then nothing (a read that finds none returns at once, as a time-out would), writes are
// kept. A conversation over it runs in microseconds and ends as soon as its input does. Each
// read's length and interval (the wait for more once a byte came) are noted.
#pragma once

#include <string>
#include <vector>

#include "classes/transport/device/comm_base.h"

namespace kv_test {

class Memory_Device : public Comm_Base {
public:
    struct Read_Call {
        int length;
        DWORD interval;
    };

    explicit Memory_Device(std::string input) : m_input(std::move(input)) {}
    void Detach() override {}
    bool AbortRead() override { return true; }
    int Read(BYTE* buffer, int length, DWORD, DWORD interval) override {
        m_reads.push_back({length, interval});
        const int count = std::min<int>(length, static_cast<int>(m_input.size() - m_position));
        if (count > 0) m_input.copy(reinterpret_cast<char*>(buffer), count, m_position);
        m_position += count;
        return count;
    }
    bool AbortWrite() override { return true; }
    bool WaitForSendComplete(DWORD) override { return true; }
    int Write(const BYTE* data, int length, DWORD) override {
        m_output.append(reinterpret_cast<const char*>(data), length);
        return length;
    }
    bool IsAttached() override { return true; }
    bool IsReliable() override { return true; }
    bool HasLineError() override { return false; }
    const std::string& Output() const { return m_output; }
    const std::vector<Read_Call>& Reads() const { return m_reads; }

private:
    std::string m_input;
    size_t m_position = 0;
    std::string m_output;
    std::vector<Read_Call> m_reads;
};

}  // namespace kv_test
