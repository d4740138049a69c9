// Ftr_Executable_Header: finds the entry offset of an executable from the first bytes of a
// received file, one byte at a time, so that the virus scan can place patterns relative to a
// program's entry point.
//
// The bytes are classified as they arrive:
//   'M' 'Z' ...        an old (DOS) executable, or, through the u32 header offset L at byte
//                      60, a new one: "NE", "LE" or "PE\0\0" at byte L;
//   'Z' 'M' ...        an old executable;
//   0xE8 or 0xE9 ...   a jump or call first (a .COM program): the entry is the u16 at 1;
//   0xFF 0xFF ...      a device driver: the entry is the u16 at 8;
//   anything else      not an executable: the entry offset is 0.
// Entry offsets: an old executable (u16 at 8) x 16 + (u16 at 22); NE the u32 at L + 20; LE
// the u32 at L + 28; PE the u32 at L + 40 (the image's entry-point address as stored).
//
// A header offset L beyond kLargestHeaderOffset is not followed (the file counts as an old
// executable), so a hostile file can make the filter hold at most about 64 KB of header.
#pragma once

#include <cstdint>
#include <vector>

class Ftr_Executable_Header {
public:
    enum Kind {
        kNotExecutable = 0,
        kOldExecutable,
        kNewExecutable,     // NE
        kLinearExecutable,  // LE
        kPortableExecutable,  // PE
        kJumpOrCallFirst,
        kDeviceDriver,
    };
    // The header bytes read before anything else is decided.
    static constexpr std::uint32_t kFirstNeededLength = 64;
    // The largest header offset followed.
    static constexpr std::uint32_t kLargestHeaderOffset = 64 * 1024;

    // Starts over: checking, 64 bytes needed, nothing collected.
    void Reset();
    bool IsChecking() const { return m_checking; }
    std::uint32_t GetNeededLength() const { return m_needed; }

    // Takes the next byte of the file while checking. True when it settles an entry offset
    // (which may change again as more of the header arrives); the check may end with it.
    bool Step(unsigned char c, std::uint32_t& entry);

    // The kind of the first n bytes of h; may raise the needed length when the header says
    // more bytes are to come.
    static Kind Classify(const unsigned char* h, std::uint32_t n, std::uint32_t& needed);

private:
    bool m_checking = false;
    std::uint32_t m_needed = kFirstNeededLength;
    std::vector<unsigned char> m_bytes;
};
