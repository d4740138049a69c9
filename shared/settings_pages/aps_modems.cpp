#include "settings_pages/aps_modems.h"

#include "classes/win32/transport/device/cnttapi.h"

std::vector<Aps_Modem> Aps_PresentModems() {
    std::vector<Aps_Modem> modems;
    CntTapi telephony;
    std::vector<CntTapi::Line> lines;
    if (!telephony.GetUsableLines(lines)) return modems;
    for (const CntTapi::Line& line : lines) modems.push_back({line.name, line.permanentId});
    return modems;
}
