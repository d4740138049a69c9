#include <string>

#include "classes/base/gfc_counted_io.h"
#include "classes/base/gfcbuffr.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

std::ostream& operator<<(std::ostream& os, const Gfc_Buffer& buffer) {
    const Stm_Flags flags = Stm_Ios_List::GetFlags(os);
    const char* bytes = reinterpret_cast<const char*>(buffer.GetData());
    const int length = buffer.GetLength();
    if (!(flags & Stm_Flag_Delimiters)) {
        os.write(bytes, length);
    } else if (flags & Stm_Flag_Raw) {
        Gfc_WriteInt32(os, length);
        os.write(bytes, length);
    } else {
        os << Stm_OutOpen << length << Stm_OutSeparator;
        os.write(bytes, length);
        os << Stm_OutClose;
    }
    return os;
}

std::istream& operator>>(std::istream& is, Gfc_Buffer& buffer) {
    return Gfc_ReadBuffer(is, buffer, Gfc_MaxStreamBufferLength);
}

std::istream& Gfc_ReadBuffer(std::istream& is, Gfc_Buffer& buffer, long maxLength) {
    const Stm_Flags flags = Stm_Ios_List::GetFlags(is);
    // The plain form carries no length, so there is nothing to tell where the bytes end.
    if (!(flags & Stm_Flag_Delimiters)) return is;
    std::string bytes;
    if (flags & Stm_Flag_Raw) {
        std::int32_t length = 0;
        if (Gfc_ReadInt32(is, length) && length < 0) is.setstate(std::ios::failbit);
        if (is && Gfc_ReadCountedBytes(is, length, maxLength, bytes))
            buffer.Assign(bytes.data(), static_cast<int>(bytes.size()));
        return is;
    }
    long length = 0;
    is >> Stm_InOpen >> Stm_InNumber(length) >> Stm_InSeparator;
    if (is && length < 0) is.setstate(std::ios::failbit);
    if (!is || !Gfc_ReadCountedBytes(is, length, maxLength, bytes)) return is;
    is >> Stm_InClose;
    if (is) buffer.Assign(bytes.data(), static_cast<int>(bytes.size()));
    return is;
}
