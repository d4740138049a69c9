/*
 * Reads the line devices and the dialling location from the registry into plain structs, afresh on
 * each call. ReadLineConfigs walks the subkeys of the lines key, ReadLocationConfig opens a single
 * key, and both fetch values through ReadText and ReadNumber. Those two put the fallback in place
 * of a value that is absent, of the wrong type or too large, so a partly filled key still gives a
 * complete record.
 */
#include "tapi_config.h"

#include <algorithm>

#include "kv_scoped_handle.h"
#include "tapi_layer.h"

namespace kvtapi {

const char* const kConfigKey = "Software\\Morvenhal\\Telephony";

namespace {

const DWORD kDefaultGuardTimeMs = 1000;
const DWORD kDefaultConnectTimeMs = 60000;

std::string ReadText(HKEY key, const char* name, const char* fallback) {
    char value[MAX_PATH] = "";
    // One byte is held back for the terminator, so at most 259 bytes are read; a longer value
    // fails the query and gives the fallback.
    DWORD size = sizeof value - 1, type = 0;
    if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return fallback;
    // The registry may hold a string without its null. "COM3" stored as 4 bytes is ended at
    // value[4]; stored as 5, the extra null at value[5] does no harm.
    value[std::min<DWORD>(size, sizeof value - 1)] = '\0';
    return value;
}

DWORD ReadNumber(HKEY key, const char* name, DWORD fallback) {
    DWORD value = 0, size = sizeof value, type = 0;
    // The type is checked too, because four bytes of binary data would fit just as well.
    if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return fallback;
    return value;
}

}  // namespace

std::vector<Line_Config> ReadLineConfigs() {
    std::vector<Line_Config> lines;
    KvScopedRegKey root;
    const std::string path = std::string(kConfigKey) + "\\Lines";
    // A missing key means no lines, not an error.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, root.Receive()) != ERROR_SUCCESS) return lines;
    char subkey[256];
    for (DWORD index = 0;; ++index) {
        // Set anew each round because the call overwrites it with the name's length; otherwise a
        // longer name after a short one would fail and end the list.
        DWORD length = sizeof subkey;
        if (::RegEnumKeyExA(root.Get(), index, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        KvScopedRegKey key;
        // A subkey that cannot be opened is skipped, so a line's place in the result can be lower
        // than its registry index.
        if (::RegOpenKeyExA(root.Get(), subkey, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) continue;
        Line_Config line;
        line.name = ReadText(key.Get(), "Name", "");
        line.port = ReadText(key.Get(), "Port", "");
        line.permanentId = ReadNumber(key.Get(), "Line ID", 0);
        // These fallbacks, not the zeros in the struct, are what a line gets for an absent value.
        line.mediaModes = ReadNumber(key.Get(), "Media Modes", LINEMEDIAMODE_DATAMODEM);
        line.bearerModes = ReadNumber(key.Get(), "Bearer Modes", LINEBEARERMODE_VOICE);
        line.lineFeatures = ReadNumber(key.Get(), "Line Features", LINEFEATURE_MAKECALL);
        line.guardTimeMs = ReadNumber(key.Get(), "Guard Time", kDefaultGuardTimeMs);
        line.connectTimeMs = ReadNumber(key.Get(), "Connect Time", kDefaultConnectTimeMs);
        line.carrierFile = ReadText(key.Get(), "Carrier File", "");
        lines.push_back(line);
    }
    return lines;
}

Location_Config ReadLocationConfig() {
    Location_Config location;
    // Set before the key is opened, so a missing key still gives a named location, with the
    // struct's country 1 and no area code.
    location.name = "Here";
    KvScopedRegKey key;
    const std::string path = std::string(kConfigKey) + "\\Location";
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return location;
    location.name = ReadText(key.Get(), "Name", "Here");
    location.countryId = ReadNumber(key.Get(), "Country ID", 1);
    location.areaCode = ReadText(key.Get(), "Area Code", "");
    return location;
}

}  // namespace kvtapi
