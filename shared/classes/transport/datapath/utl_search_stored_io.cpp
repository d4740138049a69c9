/*
 * Moves integers and length-prefixed bytes between a stream and memory, checking each length
 * before the bytes are read. The reading calls build on one another: Bytes uses Count and Count
 * uses U32. A failure passes once through Refuse, which writes the shared error text and fails the
 * stream, and the false it returns is handed up unchanged so that the text is not overwritten.
 */
#include "classes/transport/datapath/utl_search_stored_io.h"

#include <string>

#include "classes/base/gfc_counted_io.h"

void Utl_Search_WriteU16(std::ostream& os, std::uint16_t value) { Gfc_WriteInt16(os, value); }

// The cast keeps all 32 bits and U32 casts back: 4294967295 travels as -1 and returns unchanged.
void Utl_Search_WriteU32(std::ostream& os, std::uint32_t value) {
    Gfc_WriteInt32(os, static_cast<std::int32_t>(value));
}

void Utl_Search_WriteBytes(std::ostream& os, const Gfc_Buffer& bytes) {
    Utl_Search_WriteU32(os, static_cast<std::uint32_t>(bytes.GetLength()));
    os.write(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
}

bool Utl_Search_Reader::U16(std::uint16_t& value, const char* what) {
    if (m_is && Gfc_ReadInt16(m_is, value)) return true;
    return Refuse(CString("the data end inside ") + what);
}

bool Utl_Search_Reader::U32(std::uint32_t& value, const char* what) {
    std::int32_t read = 0;
    if (m_is && Gfc_ReadInt32(m_is, read)) {
        value = static_cast<std::uint32_t>(read);
        return true;
    }
    return Refuse(CString("the data end inside ") + what);
}

bool Utl_Search_Reader::Count(std::uint32_t& value, std::uint32_t largest, const char* what) {
    if (!U32(value, what)) return false;
    if (value <= largest) return true;
    CString text;
    text.Format("%s %lu is more than %lu", what, static_cast<unsigned long>(value),
                static_cast<unsigned long>(largest));
    return Refuse(text);
}

bool Utl_Search_Reader::Bytes(Gfc_Buffer& bytes, std::uint32_t largest, const char* what) {
    std::uint32_t length = 0;
    // For "output" with a limit of 64, a length of 70 is reported as "output length 70 is more
    // than 64".
    if (!Count(length, largest, CString(what) + " length")) return false;
    std::string read;
    if (!Gfc_ReadCountedBytes(m_is, static_cast<long>(length), static_cast<long>(largest), read))
        return Refuse(CString("the data end inside ") + what);
    bytes.Assign(read.data(), static_cast<int>(read.size()));
    return true;
}

bool Utl_Search_Reader::Refuse(const CString& reason) {
    m_error = m_place.IsEmpty() ? reason : m_place + ": " + reason;
    m_is.setstate(std::ios::failbit);
    return false;
}

// badbit tells a cancelled load from refused data, which Refuse marks with failbit.
bool Utl_Search_Reader::Cancel() {
    m_error = "the load was cancelled";
    m_is.setstate(std::ios::badbit);
    return false;
}
