// Gfc_Buffer: the growable byte buffer of the system. Raw data of packets, links, filters and
// conversations lives in it. A plain value type: no virtual operations, no terminator kept
// (text put into it is stored without its terminating zero), bytes beyond the length are
// undefined.
//
// Capacity grows to the exact request rounded up to 4 bytes, never by doubling: code that
// appends in a loop reserves (Reserve, GetBuffer) first.
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>

class Gfc_Buffer {
public:
    Gfc_Buffer() = default;
    Gfc_Buffer(const Gfc_Buffer& other);
    // Takes the other's storage over; the other is left empty (no storage).
    Gfc_Buffer(Gfc_Buffer&& other) noexcept;
    Gfc_Buffer(const void* data, int length);
    // The characters, without the terminator.
    explicit Gfc_Buffer(const CString& text);
    explicit Gfc_Buffer(const char* text);
    // The UTF-16 code units, 2 bytes each (low byte first), without the terminator.
    explicit Gfc_Buffer(const wchar_t* text);
    // count bytes, each set to value.
    Gfc_Buffer(unsigned char value, int count);
    ~Gfc_Buffer();

    Gfc_Buffer& operator=(const Gfc_Buffer& other);
    // Gives this buffer's storage back and takes the other's over; the other is left empty.
    Gfc_Buffer& operator=(Gfc_Buffer&& other) noexcept;
    // Exchanges the storage, lengths and capacities of the two buffers.
    void Swap(Gfc_Buffer& other) noexcept;
    Gfc_Buffer& operator=(const char* text);
    Gfc_Buffer& operator=(const wchar_t* text);

    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    // The storage (null while nothing was ever allocated); GetLength() bytes are in use.
    const unsigned char* GetData() const { return m_data; }

    // Makes the capacity at least n (rounded up to a multiple of 4); the length and the bytes
    // in use stay. Never shrinks.
    void Reserve(int n);
    // Replaces the contents by length bytes of data; data may lie inside this buffer.
    void Assign(const void* data, int length);
    // Adds length bytes of data after the current end; data may lie inside this buffer.
    void Append(const void* data, int length);
    Gfc_Buffer& operator+=(unsigned char byte);
    // Appends the UTF-16 code units, 2 bytes each, without the terminator.
    Gfc_Buffer& operator+=(const wchar_t* text);

    // The byte at index; outside 0 .. length - 1 throws Exc_Out_Of_Range.
    unsigned char GetAt(int index) const;
    // The byte at index for reading or writing. An index at or past the end first lengthens
    // the buffer to index + 1 (the added bytes are undefined); a negative one throws
    // Exc_Out_Of_Range.
    unsigned char& operator[](int index);

    // Removes count bytes from position on and closes the gap. A position outside the bytes in
    // use, or a count that is negative or runs past the end, throws Exc_Out_Of_Range.
    void Remove(int position, int count);

    // Orders by length first (the shorter is less), then byte by byte as unsigned values:
    // -1, 0 or 1.
    int Compare(const void* data, int length) const;
    int Compare(const Gfc_Buffer& other) const { return Compare(other.m_data, other.m_length); }

    // Storage for a caller that fills it directly: at least minLength bytes. The length does
    // not change; the caller sets it afterwards with SetLength.
    unsigned char* GetBuffer(int minLength);
    // Sets the length after a direct fill; a length below 0 or above the capacity throws
    // Exc_Out_Of_Range.
    void SetLength(int length);
    // Length 0; with freeStorage the storage is given back as well.
    void Empty(bool freeStorage = false);

private:
    // Reserve for sizes that may not fit an int (an index just below the largest int, + 1).
    void ReserveBytes(long long n);
    void AppendWide(const wchar_t* text);

    int m_capacity = 0;
    int m_length = 0;
    unsigned char* m_data = nullptr;
};

// Longest buffer a reader accepts from a stream: a length beyond it is damaged data.
constexpr long Gfc_MaxStreamBufferLength = 64L * 1024 * 1024;

// Stream forms, chosen by the stream's delimiter (record) and raw (binary) flags:
//   delimiters clear:    the bytes as they are; the reader reads nothing.
//   delimiters and raw:  the length as 4 bytes (low byte first), then the bytes.
//   delimiters only:     "(" length " ," the bytes ")".
// A reader that meets a wrong frame, a negative length, a length beyond Gfc_MaxStreamBufferLength or a stream
// that ends early fails the stream and leaves the buffer as it was.
std::ostream& operator<<(std::ostream& os, const Gfc_Buffer& buffer);
std::istream& operator>>(std::istream& is, Gfc_Buffer& buffer);
// operator>> with a tighter bound, for fields whose sensible length is known (a data block
// from a peer): a length beyond maxLength fails the stream before any byte is read.
std::istream& Gfc_ReadBuffer(std::istream& is, Gfc_Buffer& buffer, long maxLength);
