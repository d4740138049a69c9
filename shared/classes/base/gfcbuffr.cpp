/*
 * Keeps a byte run in one heap block described by a pointer, a length and a capacity. Contents
 * enter through Assign, Append or AppendWide, and growth goes through ReserveBytes, which may move
 * the block, so a pointer or reference obtained earlier is stale afterwards. Copies duplicate the
 * bytes, while moves exchange the three fields through Swap. A direct fill calls GetBuffer,
 * writes, then calls SetLength.
 */
#include "classes/base/gfcbuffr.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <utility>

#include "classes/base/exc_logic.h"

namespace {

// True when p points into the storage [data, data + capacity): a source that the buffer's
// own reallocation would free under the caller's feet.
bool PointsInto(const void* p, const unsigned char* data, int capacity) {
    const unsigned char* byte = static_cast<const unsigned char*>(p);
    return data != nullptr && byte >= data && byte < data + capacity;
}

}  // namespace

Gfc_Buffer::Gfc_Buffer(const Gfc_Buffer& other) { Assign(other.m_data, other.m_length); }

Gfc_Buffer::Gfc_Buffer(Gfc_Buffer&& other) noexcept { Swap(other); }

Gfc_Buffer::Gfc_Buffer(const void* data, int length) { Assign(data, length); }

Gfc_Buffer::Gfc_Buffer(const CString& text) { Assign(static_cast<LPCTSTR>(text), text.GetLength()); }

Gfc_Buffer::Gfc_Buffer(const char* text) { *this = text; }

Gfc_Buffer::Gfc_Buffer(const wchar_t* text) { AppendWide(text); }

Gfc_Buffer::Gfc_Buffer(unsigned char value, int count) {
    if (count <= 0) return;
    Reserve(count);
    std::memset(m_data, value, static_cast<size_t>(count));
    m_length = count;
}

Gfc_Buffer::~Gfc_Buffer() { delete[] m_data; }

Gfc_Buffer& Gfc_Buffer::operator=(const Gfc_Buffer& other) {
    // Keeps the present block when it is large enough, so capacity may stay above the other's.
    if (this != &other) Assign(other.m_data, other.m_length);
    return *this;
}

Gfc_Buffer& Gfc_Buffer::operator=(Gfc_Buffer&& other) noexcept {
    if (this != &other) {
        Gfc_Buffer taken;
        taken.Swap(other);
        // The old storage is now in taken, whose destructor frees it at the end of this block.
        Swap(taken);
    }
    return *this;
}

void Gfc_Buffer::Swap(Gfc_Buffer& other) noexcept {
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_length, other.m_length);
    std::swap(m_data, other.m_data);
}

Gfc_Buffer& Gfc_Buffer::operator=(const char* text) {
    // A null text counts as length 0, so it empties the buffer and keeps its storage.
    Assign(text, text ? static_cast<int>(std::strlen(text)) : 0);
    return *this;
}

Gfc_Buffer& Gfc_Buffer::operator=(const wchar_t* text) {
    m_length = 0;
    AppendWide(text);
    return *this;
}

void Gfc_Buffer::Reserve(int n) { ReserveBytes(n); }

void Gfc_Buffer::ReserveBytes(long long n) {
    // Rounds up to a multiple of 4: for n = 5, 8 / 4 * 4 gives 8. A zero or negative n never
    // exceeds the capacity and returns below.
    const long long wanted = (n + 3) / 4 * 4;
    if (wanted <= m_capacity) return;
    if (wanted > INT_MAX) AfxThrowMemoryException();
    // Allocated before the old block is freed, so a failed allocation leaves the buffer unchanged.
    unsigned char* grown = new unsigned char[static_cast<size_t>(wanted)];
    if (m_length > 0) std::memcpy(grown, m_data, static_cast<size_t>(m_length));
    delete[] m_data;
    m_data = grown;
    m_capacity = static_cast<int>(wanted);
}

void Gfc_Buffer::Assign(const void* data, int length) {
    if (length <= 0) {
        m_length = 0;
        return;
    }
    // A source inside this buffer ends within its capacity, so the reservation below never
    // moves it.
    Reserve(length);
    // memmove, because a source inside this buffer may overlap the destination.
    std::memmove(m_data, data, static_cast<size_t>(length));
    m_length = length;
}

void Gfc_Buffer::Append(const void* data, int length) {
    if (length <= 0) return;
    // Growing moves the storage: a source inside it is found again by its offset.
    const bool inside = PointsInto(data, m_data, m_capacity);
    const ptrdiff_t offset = inside ? static_cast<const unsigned char*>(data) - m_data : 0;
    ReserveBytes(static_cast<long long>(m_length) + length);
    const void* source = inside ? m_data + offset : data;
    std::memmove(m_data + m_length, source, static_cast<size_t>(length));
    m_length += length;
}

Gfc_Buffer& Gfc_Buffer::operator+=(unsigned char byte) {
    Append(&byte, 1);
    return *this;
}

Gfc_Buffer& Gfc_Buffer::operator+=(const wchar_t* text) {
    AppendWide(text);
    return *this;
}

void Gfc_Buffer::AppendWide(const wchar_t* text) {
    if (text == nullptr) return;
    const size_t units = std::wcslen(text);
    if (units == 0) return;
    // Reserves for the whole text at once, since the loop below writes without checking capacity.
    ReserveBytes(static_cast<long long>(m_length) + 2LL * static_cast<long long>(units));
    // Code units go in low byte first whatever the width of wchar_t, so the bytes are the
    // same as the UTF-16 text in a Windows program's memory.
    for (size_t i = 0; i < units; ++i) {
        // Keeps the low 16 bits where wchar_t is wider; 0x20AC is stored as AC, then 20.
        const unsigned unit = static_cast<unsigned>(text[i]) & 0xFFFF;
        m_data[m_length++] = static_cast<unsigned char>(unit & 0xFF);
        m_data[m_length++] = static_cast<unsigned char>(unit >> 8);
    }
}

unsigned char Gfc_Buffer::GetAt(int index) const {
    if (index < 0 || index >= m_length) EXC_THROW(new Exc_Out_Of_Range(0, m_length - 1, index));
    return m_data[index];
}

unsigned char& Gfc_Buffer::operator[](int index) {
    if (index < 0) EXC_THROW(new Exc_Out_Of_Range(0, INT_MAX, index));
    if (index >= m_length) {
        // Widened before adding 1: for INT_MAX the reservation throws before the int sum on the
        // next line could overflow.
        ReserveBytes(static_cast<long long>(index) + 1);
        m_length = index + 1;
    }
    return m_data[index];
}

void Gfc_Buffer::Remove(int position, int count) {
    if (position < 0 || position >= m_length) EXC_THROW(new Exc_Out_Of_Range(0, m_length - 1, position));
    // Subtracting avoids the overflow that position + count could cause. A count of 0 passes and
    // removes nothing.
    if (count < 0 || count > m_length - position)
        EXC_THROW(new Exc_Out_Of_Range(0, m_length - position, count));
    // With length 5, Remove(1, 2) moves the 2 bytes at 3 down to 1, leaving length 3.
    std::memmove(m_data + position, m_data + position + count, static_cast<size_t>(m_length - position - count));
    m_length -= count;
}

int Gfc_Buffer::Compare(const void* data, int length) const {
    if (m_length < length) return -1;
    if (m_length > length) return 1;
    // Two empty buffers are equal without memcmp seeing a pointer that may be null.
    if (m_length == 0) return 0;
    const int order = std::memcmp(m_data, data, static_cast<size_t>(m_length));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

unsigned char* Gfc_Buffer::GetBuffer(int minLength) {
    if (minLength > m_length) Reserve(minLength);
    return m_data;
}

void Gfc_Buffer::SetLength(int length) {
    // The limit is the capacity, not the old length, so bytes written through GetBuffer can be
    // brought into use.
    if (length < 0 || length > m_capacity) EXC_THROW(new Exc_Out_Of_Range(0, m_capacity, length));
    m_length = length;
}

void Gfc_Buffer::Empty(bool freeStorage) {
    m_length = 0;
    if (freeStorage && m_data != nullptr) {
        delete[] m_data;
        m_data = nullptr;
        // Must be cleared with the pointer, or ReserveBytes would take the freed room as still
        // available.
        m_capacity = 0;
    }
}
