#include <algorithm>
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

namespace {

// Bytes read per step of a buffer's run: a damaged length costs no more than this (and what
// arrived) before the stream runs dry.
constexpr int kBufferReadStep = 64 * 1024;

// Reads exactly count bytes into the buffer, which then holds them alone; false (and the
// stream failed) for a count above limit or a stream that ends first. The bytes go straight
// into the buffer's storage: a received block is not copied a second time on its way in.
bool ReadCountedInto(std::istream& is, long count, long limit, Gfc_Buffer& read) {
    if (!is) {
        is.setstate(std::ios::failbit);
        return false;
    }
    if (count <= 0) return true;
    if (count > limit) {
        is.setstate(std::ios::failbit);
        return false;
    }
    const int total = static_cast<int>(count);
    int at = 0;
    while (at < total) {
        const int step = std::min(kBufferReadStep, total - at);
        // Storage grows by doubling (up to the count) as bytes actually arrive.
        if (read.GetCapacity() < at + step) read.Reserve(std::min(total, std::max(at + step, 2 * read.GetCapacity())));
        if (!is.read(reinterpret_cast<char*>(read.GetBuffer(at + step)) + at, step)) {
            is.setstate(std::ios::failbit);
            return false;
        }
        at += step;
        read.SetLength(at);
    }
    return true;
}

}  // namespace

std::istream& Gfc_ReadBuffer(std::istream& is, Gfc_Buffer& buffer, long maxLength) {
    const Stm_Flags flags = Stm_Ios_List::GetFlags(is);
    // The plain form carries no length, so there is nothing to tell where the bytes end.
    if (!(flags & Stm_Flag_Delimiters)) return is;
    // Read aside, then taken over whole: a failed read leaves the buffer as it was.
    Gfc_Buffer read;
    if (flags & Stm_Flag_Raw) {
        std::int32_t length = 0;
        if (Gfc_ReadInt32(is, length) && length < 0) is.setstate(std::ios::failbit);
        if (is && ReadCountedInto(is, length, maxLength, read)) buffer.Swap(read);
        return is;
    }
    long length = 0;
    is >> Stm_InOpen >> Stm_InNumber(length) >> Stm_InSeparator;
    if (is && length < 0) is.setstate(std::ios::failbit);
    if (!is || !ReadCountedInto(is, length, maxLength, read)) return is;
    is >> Stm_InClose;
    if (is) buffer.Swap(read);
    return is;
}
