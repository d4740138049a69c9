// Countries and dialling rules: the layer's small table of countries, its one location
// (tapi_config.h) and the translation of a canonical address ("+C (A) N") into the number to
// dial from that location.
//
// Rules are texts in which E stands for the country code, F for the area code and G for the
// subscriber number; every other character is dialled as it is. The location's country
// gives the rules: the same country and area dial the same-area rule, the same country the
// long-distance rule, any other country the international rule.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kvtapi {

struct Country {
    DWORD id;
    DWORD code;
    const char* name;
    const char* sameAreaRule;
    const char* longDistanceRule;
    const char* internationalRule;
};

// In the order of their ids.
const std::vector<Country>& Countries();
// Null when the id is unknown.
const Country* FindCountry(DWORD id);

struct Translation {
    std::string dialable;
    std::string displayable;
    DWORD currentCountry = 0;  // the location's country code
    DWORD destCountry = 0;     // the address's country code (0: not canonical)
    DWORD results = 0;         // LINETRANSLATERESULT_*
};

// 0, or LINEERR_INVALADDRESS for an empty or malformed address, or LINEERR_INIFILECORRUPT
// when the location names a country the table lacks. An address that does not start with
// "+" is dialled as it stands.
LONG TranslateAddress(const std::string& address, Translation& out);

// Applies a rule (E, F, G as above).
std::string ApplyRule(const char* rule, DWORD countryCode, const std::string& area, const std::string& number);

}  // namespace kvtapi
