// Byte arrays in the application's settings: a binary value in the registry when the
// application keeps its settings there, else (a profile file) a string of two letters per
// byte, 'A' plus the low four bits, then 'A' plus the high four.
#pragma once

#include <afxwin.h>

#include <vector>

namespace dtk_profile {

enum class BytesRead {
    Read,
    Missing,  // no such value
    Refused,  // another type of value, longer than allowed, or text that is not letter pairs
};

BOOL WriteBytes(LPCTSTR lpszSection, LPCTSTR lpszKey, const BYTE* pData, size_t cbData);
// The value's bytes into data (emptied unless read); a value longer than cbMax bytes is refused
// before anything is reserved for it.
BytesRead ReadBytes(LPCTSTR lpszSection, LPCTSTR lpszKey, std::vector<BYTE>& data, size_t cbMax);

}  // namespace dtk_profile
