// CString conversion between the ANSI and the OEM (console) code pages, in place.
#include "afx.h"

void CString::AnsiToOem() {
    if (GetLength() > 0) CharToOemBuffA(m_pchData, m_pchData, static_cast<DWORD>(GetLength()));
}

void CString::OemToAnsi() {
    if (GetLength() > 0) OemToCharBuffA(m_pchData, m_pchData, static_cast<DWORD>(GetLength()));
}
