/*
 * Copies what CntTapi reports about lines and countries into the plain structs of the settings
 * pages. Each function starts its own CntTapi for the one query, so nothing is cached and a later
 * call sees the lines of that moment.
 */
#include "settings_pages/aps_modems.h"

#include "classes/win32/transport/device/tapi/cnttapi.h"

std::vector<Aps_Modem> Aps_PresentModems() {
    std::vector<Aps_Modem> modems;
    CntTapi telephony;
    std::vector<CntTapi::Line> lines;
    if (!telephony.GetUsableLines(lines)) return modems;
    for (const CntTapi::Line& line : lines) modems.push_back({line.name, line.permanentId});
    return modems;
}

std::vector<Aps_Country> Aps_TelephonyCountries() {
    std::vector<Aps_Country> countries;
    CntTapi telephony;
    std::vector<CntTapi::Country> known;
    if (!telephony.GetCountries(known)) return countries;
    for (const CntTapi::Country& country : known) countries.push_back({country.text, country.id, country.code});
    return countries;
}

bool Aps_CurrentCountry(Aps_Country& country) {
    CntTapi telephony;
    CntTapi::Country current;
    // The output is written only after success; a false return leaves the caller's country as it
    // was.
    if (!telephony.GetCurrentCountry(current)) return false;
    country = {current.text, current.id, current.code};
    return true;
}
