/*
 * Loads conversation texts by resource number, with empty text for a failed load.
 */
#include "conversations/cnv_strings.h"

CString Cnv_LoadString(UINT id) {
    CString text;
    if (!text.LoadString(id)) text.Empty();
    return text;
}
