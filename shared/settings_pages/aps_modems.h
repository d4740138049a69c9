// The modems the telephony layer offers for data calls, as the settings pages list them (the
// line's name and its permanent id), and the countries it knows for the numbers they dial.
#pragma once

#include <afx.h>

#include <vector>

struct Aps_Modem {
    CString name;
    DWORD lineId = 0;
};

// The usable lines of the telephony layer now; empty when it has none or cannot start.
std::vector<Aps_Modem> Aps_PresentModems();

struct Aps_Country {
    CString text;  // "name (code)"
    DWORD id = 0;
    DWORD code = 0;
};

// Every country of the telephony layer; empty when it cannot start.
std::vector<Aps_Country> Aps_TelephonyCountries();
// The country of the telephony's current dialling location; false when it cannot tell.
bool Aps_CurrentCountry(Aps_Country& country);
