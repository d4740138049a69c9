// Where the layer finds its line devices and its one dialling location: the registry, under
// HKEY_LOCAL_MACHINE "Software\Morvenhal\Telephony" (README.md lists the values).
//   Lines\<any name>   one subkey per line device, in the order the registry lists them
//   Location           the caller's place: its country and area code
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kvtapi {

extern const char* const kConfigKey;

struct Line_Config {
    std::string name;         // "Name": the line's display name (empty: the line has none)
    std::string port;         // "Port": the comm port of its modem, e.g. "COM3"
    DWORD permanentId = 0;    // "Line ID"
    DWORD mediaModes = 0;     // "Media Modes" (default: data modem)
    DWORD bearerModes = 0;    // "Bearer Modes" (default: voice, the bearer of a modem call)
    DWORD lineFeatures = 0;   // "Line Features" (default: calls can be made)
    DWORD guardTimeMs = 0;    // "Guard Time": the modem's escape guard time (default 1000)
    DWORD connectTimeMs = 0;   // "Connect Time": how long a dial or answer waits for CONNECT (default 60000)
    // "Carrier File": where the carrier is read when the port cannot report its modem
    // status (a pseudo terminal); its first character "1" means carrier. Empty: the carrier
    // is taken as present while a call is up.
    std::string carrierFile;
};

struct Location_Config {
    std::string name;       // "Name" (default "Here")
    DWORD countryId = 1;    // "Country ID"
    std::string areaCode;   // "Area Code"
};

// The line devices listed now.
std::vector<Line_Config> ReadLineConfigs();
Location_Config ReadLocationConfig();

}  // namespace kvtapi
