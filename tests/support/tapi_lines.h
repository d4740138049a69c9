// The line devices and the location of the telephony layer (platform/tapi), written into
// this Wine prefix's registry by the tests that use the layer; the destructor removes them.
// The layer reads them when its first application starts, so write them before that. Test
// programs that use them share one CTest resource lock: the key is the prefix's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/modem_simulator.h"

namespace kv_test {

struct Tapi_Test_Line {
    std::string key;  // the subkey; lines are listed in the order of their keys
    std::string name;
    std::string port;
    DWORD lineId = 0;
    DWORD guardTimeMs = 0;     // 0: the layer's default
    DWORD connectTimeMs = 0;   // 0: the layer's default
    std::string carrierFile;
    DWORD mediaModes = 0;      // 0: the layer's default
    DWORD bearerModes = 0;
    DWORD lineFeatures = 0;
};

class Tapi_Test_Config {
public:
    static constexpr const char* kRoot = "Software\\Morvenhal\\Telephony";

    Tapi_Test_Config() { Clear(); }
    ~Tapi_Test_Config() { Clear(); }
    Tapi_Test_Config(const Tapi_Test_Config&) = delete;
    Tapi_Test_Config& operator=(const Tapi_Test_Config&) = delete;

    void AddLine(const Tapi_Test_Line& line) {
        HKEY key = Create(std::string(kRoot) + "\\Lines\\" + line.key);
        SetText(key, "Name", line.name);
        SetText(key, "Port", line.port);
        SetNumber(key, "Line ID", line.lineId);
        if (line.guardTimeMs) SetNumber(key, "Guard Time", line.guardTimeMs);
        if (line.connectTimeMs) SetNumber(key, "Connect Time", line.connectTimeMs);
        if (!line.carrierFile.empty()) SetText(key, "Carrier File", line.carrierFile);
        if (line.mediaModes) SetNumber(key, "Media Modes", line.mediaModes);
        if (line.bearerModes) SetNumber(key, "Bearer Modes", line.bearerModes);
        if (line.lineFeatures) SetNumber(key, "Line Features", line.lineFeatures);
        ::RegCloseKey(key);
    }

    // The two lines of a simulator's modems: "0" modem A (line id 0x100), "1" modem B (0x101),
    // with guard times a little longer than the simulator's.
    void AddSimulatorLines(const Modem_Simulator& simulator) {
        for (int modem = 0; modem < 2; ++modem) {
            Tapi_Test_Line line;
            line.key = std::to_string(modem);
            line.name = std::string("Test modem ") + (modem ? "B" : "A");
            line.port = simulator.PortName(modem);
            line.lineId = kLineIds[modem];
            line.guardTimeMs = static_cast<DWORD>(simulator.Timings().guard * 1000) + 50;
            line.connectTimeMs = 15000;
            line.carrierFile = simulator.CarrierFile(modem);
            AddLine(line);
        }
    }
    static constexpr DWORD kLineIds[2] = {0x100, 0x101};

    void SetLocation(DWORD countryId, const std::string& areaCode) {
        HKEY key = Create(std::string(kRoot) + "\\Location");
        SetNumber(key, "Country ID", countryId);
        SetText(key, "Area Code", areaCode);
        ::RegCloseKey(key);
    }

private:
    static void Clear() { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kRoot); }
    static HKEY Create(const std::string& path) {
        HKEY key = nullptr;
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }
    static void SetText(HKEY key, const char* name, const std::string& value) {
        ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1));
    }
    static void SetNumber(HKEY key, const char* name, DWORD value) {
        ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
};

}  // namespace kv_test
