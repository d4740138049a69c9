#include "tapi_config.h"

#include "tapi_layer.h"

#include <algorithm>

namespace kvtapi {

const char* const kConfigKey = "Software\\Morvenhal\\Telephony";

namespace {

const DWORD kDefaultGuardTimeMs = 1000;
const DWORD kDefaultConnectTimeMs = 60000;

std::string ReadText(HKEY key, const char* name, const char* fallback) {
    char value[MAX_PATH] = "";
    DWORD size = sizeof value - 1, type = 0;
    if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return fallback;
    value[std::min<DWORD>(size, sizeof value - 1)] = '\0';
    return value;
}

DWORD ReadNumber(HKEY key, const char* name, DWORD fallback) {
    DWORD value = 0, size = sizeof value, type = 0;
    if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return fallback;
    return value;
}

}  // namespace

std::vector<Line_Config> ReadLineConfigs() {
    std::vector<Line_Config> lines;
    HKEY root = nullptr;
    const std::string path = std::string(kConfigKey) + "\\Lines";
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &root) != ERROR_SUCCESS) return lines;
    char subkey[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof subkey;
        if (::RegEnumKeyExA(root, index, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY key = nullptr;
        if (::RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        Line_Config line;
        line.name = ReadText(key, "Name", "");
        line.port = ReadText(key, "Port", "");
        line.permanentId = ReadNumber(key, "Line ID", 0);
        line.mediaModes = ReadNumber(key, "Media Modes", LINEMEDIAMODE_DATAMODEM);
        line.bearerModes = ReadNumber(key, "Bearer Modes", LINEBEARERMODE_VOICE);
        line.lineFeatures = ReadNumber(key, "Line Features", LINEFEATURE_MAKECALL);
        line.guardTimeMs = ReadNumber(key, "Guard Time", kDefaultGuardTimeMs);
        line.connectTimeMs = ReadNumber(key, "Connect Time", kDefaultConnectTimeMs);
        line.carrierFile = ReadText(key, "Carrier File", "");
        ::RegCloseKey(key);
        lines.push_back(line);
    }
    ::RegCloseKey(root);
    return lines;
}

Location_Config ReadLocationConfig() {
    Location_Config location;
    location.name = "Here";
    HKEY key = nullptr;
    const std::string path = std::string(kConfigKey) + "\\Location";
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return location;
    location.name = ReadText(key, "Name", "Here");
    location.countryId = ReadNumber(key, "Country ID", 1);
    location.areaCode = ReadText(key, "Area Code", "");
    ::RegCloseKey(key);
    return location;
}

}  // namespace kvtapi
