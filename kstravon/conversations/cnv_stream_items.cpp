/*
 * Writes and reads the single items that conversation records are built from. Errors stay in the
 * stream's state instead of being returned, so a caller can run a series of items and test the
 * stream once at the end.
 */
#include "conversations/cnv_stream_items.h"

#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "classes/base/stm_number.h"

namespace Cnv_Items {

std::ostream& WriteInt(std::ostream& os, int value) { return os << value << Stm_OutSeparator; }

std::istream& ReadInt(std::istream& is, int& value) { return is >> Stm_InNumber(value) >> Stm_InSeparator; }

std::ostream& WriteBool(std::ostream& os, bool value) { return WriteInt(os, value ? 1 : 0); }

std::istream& ReadBool(std::istream& is, bool& value) {
    int number = 0;
    // A 2 is a well-formed integer but no truth value, so it fails the stream here; value then
    // keeps what it held before.
    if (ReadInt(is, number) && number != 0 && number != 1) is.setstate(std::ios::failbit);
    if (is) value = number != 0;
    return is;
}

std::ostream& WriteString(std::ostream& os, const CString& text) { return os << text << Stm_OutSeparator; }

std::istream& ReadString(std::istream& is, CString& text) {
    return Gfc_ReadString(is, text, kMaxString) >> Stm_InSeparator;
}

std::ostream& WriteBuffer(std::ostream& os, const Gfc_Buffer& buffer) { return os << buffer; }

std::istream& ReadBuffer(std::istream& is, Gfc_Buffer& buffer) { return Gfc_ReadBuffer(is, buffer, kMaxBuffer); }

bool Flush(std::ostream& os) {
    os.flush();
    return static_cast<bool>(os);
}

}  // namespace Cnv_Items
