// Modem connections in tests: a recording connection manager with a CntTapi on one of the
// telephony layer's lines, and the telephony's own view of a line through a second
// application of the layer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "comm_test_support.h"

namespace kv_test {

// A manager on the calling thread (which must pump) with a modem connection to the line.
class Tapi_Side {
public:
    explicit Tapi_Side(DWORD lineId, const std::string& number = "", bool dialingRules = false)
        : Tapi_Side(new CntTapi, lineId, number, dialingRules) {}
    // With a device of a test's own (the manager owns it).
    Tapi_Side(CntTapi* device, DWORD lineId, const std::string& number, bool dialingRules = false) : m_device(device) {
        Cnt_Tapi_Settings settings;
        settings.m_permanentLineId = lineId;
        settings.m_phoneNumber = number.c_str();
        settings.m_useDialingRules = dialingRules;
        m_device->SetSettings(settings);
        m_attached = manager.AttachDevice(m_device);
    }
    bool Attached() const { return m_attached; }
    CntTapi& Device() { return *m_device; }

    Recording_Cnt manager;

private:
    CntTapi* m_device;  // owned by the manager
    bool m_attached;
};

// How many open lines the telephony counts on the line device of the permanent id, seen by
// another application of the layer; -1 when it cannot tell.
int OpensOfLine(DWORD permanentLineId);

// The calls of the manager from the first one that starts with `from`.
std::vector<std::string> CallsFrom(const Recording_Cnt& manager, const std::string& from);

}  // namespace kv_test
