// The modems the telephony layer offers for data calls, as the settings pages list them: the
// line's name and its permanent id.
#pragma once

#include <afx.h>

#include <vector>

struct Aps_Modem {
    CString name;
    DWORD lineId = 0;
};

// The usable lines of the telephony layer now; empty when it has none or cannot start.
std::vector<Aps_Modem> Aps_PresentModems();
