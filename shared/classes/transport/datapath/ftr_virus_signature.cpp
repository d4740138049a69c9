/*
 * Converts one signature entry to and from its binary record. Reading gathers every field into
 * locals first and assigns the members last, so a failed read leaves the entry as it was.
 */
#include "classes/transport/datapath/ftr_virus_signature.h"

#include <string>

#include "classes/base/gfc_counted_io.h"
#include "classes/transport/datapath/utl_pattern_search.h"
#include "classes/transport/datapath/utl_search_stored_io.h"

bool Ftr_Virus_Signature::Read(std::istream& is, Utl_Search_Reader& in) {
    Gfc_Buffer readPattern;
    std::uint32_t length = 0, wide = 0;
    if (!in.Bytes(readPattern, Utl_Pattern_Search::kLargestPatternLength, "pattern") ||
        !in.Count(length, kLongestName, "name length") || !in.U32(wide, "name"))
        return false;
    // A wide character takes two bytes: length 10 means 20 bytes, hence the doubled bound below.
    const long bytes = static_cast<long>(wide ? 2 * length : length);
    std::string characters;
    if (!Gfc_ReadCountedBytes(is, bytes, 2 * static_cast<long>(kLongestName), characters))
        return in.Refuse("the data end inside name");
    std::uint16_t readValue = 0;
    if (!in.U16(readValue, "value")) return false;
    if (wide) {
        std::wstring units(characters.size() / 2, L'\0');
        // Low byte first: 0x41, 0x01 gives 0x0141. The unsigned casts keep bytes above 0x7F from
        // sign-extending into the high bits.
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<wchar_t>(static_cast<unsigned char>(characters[2 * i]) |
                                            (static_cast<unsigned char>(characters[2 * i + 1]) << 8));
        name = CString(units.c_str());
    } else {
        name = CString(characters.data(), static_cast<int>(characters.size()));
    }
    pattern = readPattern;
    value = readValue;
    return true;
}

void Ftr_Virus_Signature::Write(std::ostream& os) const {
    Utl_Search_WriteBytes(os, pattern);
    Utl_Search_WriteU32(os, static_cast<std::uint32_t>(name.GetLength()));
    // The flag is always 0 because the name is held in narrow characters, even when it was read
    // wide.
    Utl_Search_WriteU32(os, 0);
    os.write(static_cast<LPCTSTR>(name), name.GetLength());
    Utl_Search_WriteU16(os, value);
}
