/*
 * Turns a date into text, either by locale through OLE or by a strftime pattern, which may come
 * from a string resource. Dates that are not valid and failed conversions give an empty string.
 */
#include "afxdisp.h"

#include "oledate_parts.h"

using namespace kv_oledate;

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const {
    if (m_status != valid) return CString();
    BSTR text = nullptr;
    if (FAILED(VarBstrFromDate(m_dt, lcid, dwFlags, &text)) || text == nullptr) return CString();
    // The length includes the terminating zero, so 1 means empty text.
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    CString result;
    if (length > 1) {
        WideCharToMultiByte(CP_ACP, 0, text, -1, result.GetBuffer(length), length, nullptr, nullptr);
        result.ReleaseBuffer();
    }
    // VarBstrFromDate hands the string over to the caller, which must free it.
    SysFreeString(text);
    return result;
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const {
    DateParts parts;
    // The pattern sees the time rounded to whole seconds, as the getters do.
    if (m_status != valid || !PartsFromDate(m_dt, parts)) return CString();
    return CString(FormatTm(TmFromParts(parts), lpszFormat).c_str());
}

CString COleDateTime::Format(UINT nFormatID) const {
    CString format;
    if (!format.LoadString(nFormatID)) return CString();
    return Format(static_cast<LPCTSTR>(format));
}
