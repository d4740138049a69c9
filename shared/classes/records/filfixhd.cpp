/*
 * Builds, checks, compares and streams the header of a record file. Reading only parses the text
 * and judges no number, so a header that was read goes through IsSound first and then Fits, which
 * relies on the signs IsSound has established. Both stream operators must list the seven fields in
 * the same order, because the text carries no field names.
 */
#include "classes/records/filfixhd.h"

#include <algorithm>

#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

const Fil_Fixed_Len_Header& Fil_Fixed_Len_Header::Default() {
    static const Fil_Fixed_Len_Header header;
    return header;
}

Fil_Fixed_Len_Header Fil_Fixed_Len_Header::Fresh(int recordLength, int ringCapacity) {
    Fil_Fixed_Len_Header header = Default();
    header.m_recordLength = recordLength;
    header.m_ringCapacity = ringCapacity;
    return header;
}

bool Fil_Fixed_Len_Header::IsSound() const {
    return m_recordLength > 0 && m_dataStart >= 0 && m_recordCount >= 0 && m_ringCapacity >= 0 &&
           m_slotCount >= 0 && m_lastSlot >= -1 && m_freeHead >= -1;
}

bool Fil_Fixed_Len_Header::Fits(long long fileLength) const {
    // The upper bound is at least 50, so a new file of, say, 20 bytes still passes with its data
    // start at 50.
    if (m_dataStart < kDataStart || m_dataStart > std::max<long long>(fileLength, kDataStart)) return false;
    // The offset one past the last slot is the end of the data: 3 slots of 20 bytes need 50 + 60 =
    // 110 bytes, and a 109-byte file is refused.
    if (m_slotCount > 0 && SlotOffset(m_slotCount) > fileLength) return false;
    return m_recordCount <= m_slotCount && m_lastSlot < m_slotCount && m_freeHead < m_slotCount;
}

bool operator==(const Fil_Fixed_Len_Header& a, const Fil_Fixed_Len_Header& b) {
    return a.m_recordCount == b.m_recordCount && a.m_lastSlot == b.m_lastSlot && a.m_freeHead == b.m_freeHead &&
           a.m_recordLength == b.m_recordLength && a.m_ringCapacity == b.m_ringCapacity &&
           a.m_dataStart == b.m_dataStart && a.m_slotCount == b.m_slotCount;
}

std::ostream& operator<<(std::ostream& os, const Fil_Fixed_Len_Header& header) {
    os << Stm_OutOpen << header.m_recordCount << Stm_OutSeparator << header.m_lastSlot << Stm_OutSeparator
       << header.m_freeHead << Stm_OutSeparator << header.m_recordLength << Stm_OutSeparator
       << header.m_ringCapacity << Stm_OutSeparator << header.m_dataStart << Stm_OutSeparator
       << header.m_slotCount << Stm_OutClose;
    return os;
}

std::istream& operator>>(std::istream& is, Fil_Fixed_Len_Header& header) {
    // Parsed into a local, since a failure at a later field would otherwise leave the caller's
    // header half overwritten.
    Fil_Fixed_Len_Header read;
    is >> Stm_InOpen >> Stm_InNumber(read.m_recordCount) >> Stm_InSeparator >> Stm_InNumber(read.m_lastSlot) >>
        Stm_InSeparator >> Stm_InNumber(read.m_freeHead) >> Stm_InSeparator >> Stm_InNumber(read.m_recordLength) >>
        Stm_InSeparator >> Stm_InNumber(read.m_ringCapacity) >> Stm_InSeparator >> Stm_InNumber(read.m_dataStart) >>
        Stm_InSeparator >> Stm_InNumber(read.m_slotCount) >> Stm_InClose;
    if (!is.fail()) header = read;
    return is;
}
