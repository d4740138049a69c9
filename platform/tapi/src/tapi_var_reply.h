// Builds the answer of a call that fills a caller's variably sized structure (device caps,
// call information, a VARSTRING, ...). The fixed part is built in a local image, variable
// parts are appended behind it, and Deliver copies what fits: everything when the caller's
// dwTotalSize holds it all, else the fixed part alone with every variable part's size and
// offset zero. Either way dwNeededSize tells the size that would hold it all, so callers can
// grow their buffer and ask again.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kvtapi {

class Var_Reply {
public:
    // The fixed part of the caller's version (fixedSize bytes) of a structure whose full
    // declaration is imageSize bytes.
    Var_Reply(DWORD fixedSize, DWORD imageSize);

    // The fixed part, for filling in. Fields past the caller's fixed size are never sent.
    template <class T>
    T& Fixed() {
        return *reinterpret_cast<T*>(m_fixed.data());
    }
    // Appends bytes behind what is there; their offset from the structure's start.
    DWORD Append(const void* data, DWORD size);
    // Appends room for size zero bytes; their offset.
    DWORD Reserve(DWORD size);
    // A DWORD at an offset from the structure's start (fixed part or appended part).
    void SetDword(DWORD offset, DWORD value);
    // The bytes at an offset from the structure's start, valid until the next append.
    BYTE* At(DWORD offset);
    // Appends a variable part and points the size and offset fields (given by their offsets
    // in the fixed part) at it; they are zeroed when the part is not sent.
    void AddPart(DWORD sizeField, DWORD offsetField, const void* data, DWORD size);
    // Marks a size and offset pair set by hand (a list built with Reserve) as one that is
    // zeroed when the parts are not sent.
    void MarkPart(DWORD sizeField, DWORD offsetField) { m_parts.emplace_back(sizeField, offsetField); }
    // A text with its terminating NUL.
    void AddText(DWORD sizeField, DWORD offsetField, const std::string& text);

    // Whether the caller's structure holds everything.
    bool FitsIn(const void* caller) const;
    // LINEERR_STRUCTURETOOSMALL when the caller's dwTotalSize is below the fixed part;
    // otherwise fills the caller's structure as above and gives 0.
    LONG Deliver(void* caller);
private:
    DWORD NeededSize() const { return m_fixedSize + static_cast<DWORD>(m_variable.size()); }

    DWORD m_fixedSize;
    std::vector<BYTE> m_fixed;     // the whole declared structure; the first m_fixedSize bytes are sent
    std::vector<BYTE> m_variable;  // what follows the caller's fixed part
    std::vector<std::pair<DWORD, DWORD>> m_parts;  // size and offset field positions
};

}  // namespace kvtapi
