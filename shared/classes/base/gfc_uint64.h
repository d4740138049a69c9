// Gfc_uInt64: the unsigned 64-bit value of file sizes and positions, kept as two 32-bit halves.
// Arithmetic wraps modulo 2^64; division by zero is the caller's error.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

class Gfc_uInt64 {
public:
    Gfc_uInt64() = default;
    Gfc_uInt64(unsigned long long value) { *this = value; }
    // The value high * 2^32 + low.
    Gfc_uInt64(std::uint32_t low, std::uint32_t high) : m_low(low), m_high(high) {}
    Gfc_uInt64(const Gfc_uInt64& other) = default;
    virtual ~Gfc_uInt64() = default;

    // Text form on every stream: "(" high " ," low ")" in unsigned decimal, the framing only
    // under the delimiter flag. The reader takes each half as the writer puts it (digits
    // only: no sign, no blank) and leaves the value as it was when the stream fails.
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    // -1, 0 or 1, unsigned.
    virtual int Compare(const Gfc_uInt64& other) const;

    void Set(std::uint32_t low, std::uint32_t high) {
        m_low = low;
        m_high = high;
    }
    Gfc_uInt64& operator=(const Gfc_uInt64& other) = default;
    Gfc_uInt64& operator=(unsigned long long value) {
        m_low = static_cast<std::uint32_t>(value);
        m_high = static_cast<std::uint32_t>(value >> 32);
        return *this;
    }

    unsigned long long GetValue() const { return (static_cast<unsigned long long>(m_high) << 32) | m_low; }
    void GetLowHigh(std::uint32_t& low, std::uint32_t& high) const {
        low = m_low;
        high = m_high;
    }
    std::uint32_t GetLow() const { return m_low; }
    std::uint32_t GetHigh() const { return m_high; }

    Gfc_uInt64& operator+=(const Gfc_uInt64& other) { return *this = GetValue() + other.GetValue(); }
    Gfc_uInt64& operator-=(const Gfc_uInt64& other) { return *this = GetValue() - other.GetValue(); }
    Gfc_uInt64& operator*=(const Gfc_uInt64& other) { return *this = GetValue() * other.GetValue(); }
    Gfc_uInt64& operator/=(const Gfc_uInt64& other) { return *this = GetValue() / other.GetValue(); }
    Gfc_uInt64 operator+(const Gfc_uInt64& other) const { return GetValue() + other.GetValue(); }
    Gfc_uInt64 operator-(const Gfc_uInt64& other) const { return GetValue() - other.GetValue(); }
    Gfc_uInt64 operator/(const Gfc_uInt64& other) const { return GetValue() / other.GetValue(); }

    bool operator==(const Gfc_uInt64& other) const { return Compare(other) == 0; }
    bool operator!=(const Gfc_uInt64& other) const { return Compare(other) != 0; }
    bool operator<(const Gfc_uInt64& other) const { return Compare(other) < 0; }
    bool operator<=(const Gfc_uInt64& other) const { return Compare(other) <= 0; }
    bool operator>=(const Gfc_uInt64& other) const { return Compare(other) >= 0; }
    bool operator>(const Gfc_uInt64& other) const { return Compare(other) > 0; }

private:
    std::uint32_t m_low = 0;
    std::uint32_t m_high = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Gfc_uInt64& value) { return value.Write(os); }
inline std::istream& operator>>(std::istream& is, Gfc_uInt64& value) { return value.Read(is); }
