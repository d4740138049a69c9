// CString::LoadString: a string of the string table of the resource module
// (AfxGetResourceHandle(): the program, or the DLL that this copy of the library lives in),
// of any length.
#include "afxwin.h"

namespace {

// The string table keeps strings in blocks of 16, each a count of UTF-16 units followed by
// the units; block n + 1 holds ids 16n to 16n + 15. Null when the program has no such
// string (an empty entry counts as none).
LPCWSTR FindStringResource(HMODULE module, UINT nID, int* pLength) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA((nID >> 4) + 1), MAKEINTRESOURCEA(6));
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr) return nullptr;
    const WCHAR* p = static_cast<const WCHAR*>(LockResource(loaded));
    if (p == nullptr) return nullptr;
    const WCHAR* end = p + SizeofResource(module, found) / sizeof(WCHAR);
    for (UINT index = nID & 15; index > 0; --index) {
        if (p >= end) return nullptr;
        p += 1 + *p;
    }
    if (p >= end || *p == 0 || p + 1 + *p > end) return nullptr;
    *pLength = *p;
    return p + 1;
}

}  // namespace

BOOL CString::LoadString(UINT nID) {
    int wideLength = 0;
    LPCWSTR wide = FindStringResource(AfxGetResourceHandle(), nID, &wideLength);
    if (wide == nullptr) {
        Empty();
        return FALSE;
    }
    const int nBytes = WideCharToMultiByte(CP_ACP, 0, wide, wideLength, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 0) {
        Empty();
        return FALSE;
    }
    CString text;
    WideCharToMultiByte(CP_ACP, 0, wide, wideLength, text.GetBuffer(nBytes), nBytes, nullptr, nullptr);
    text.ReleaseBuffer(nBytes);
    *this = static_cast<CString&&>(text);
    return TRUE;
}
