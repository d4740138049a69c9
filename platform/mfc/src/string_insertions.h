// Replacing "%1", "%2" ... in a template by texts, shared by AfxFormatString1/2 and the
// dialogs' data exchange prompts. Internal to the library.
#pragma once

#include "afx_string.h"

// rString := format with each "%n" (n from 1 to nString) replaced by rglpsz[n - 1].
void KvReplaceInsertions(CString& rString, const CString& format, LPCTSTR const* rglpsz, int nString);
