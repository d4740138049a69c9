/*
 * Gives tests an outside count of the opens on a line, and a slice of a manager's recorded calls.
 * The count goes through a second telephony application: a temporary CntTapi turns the permanent
 * id into a device number and version, which the observer then uses to open the line. Tests
 * compare the results with what the connection itself reports.
 */
#include "cnttapi_test_support.h"

#include "classes/win32/transport/device/tapi/cnttapi_api.h"

namespace kv_test {

namespace {

void CALLBACK IgnoreMessages(DWORD, DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

}  // namespace

int OpensOfLine(DWORD permanentLineId) {
    CntTapi finder;
    Cnt_Tapi_Settings settings;
    settings.m_permanentLineId = permanentLineId;
    finder.SetSettings(settings);
    std::vector<CntTapi::Line> lines;
    finder.GetUsableLines(lines);
    HLINEAPP app = 0;
    DWORD count = 0;
    if (Cnt_Tapi_Api::Initialize(&app, ::GetModuleHandleA(nullptr), &IgnoreMessages, "observer", &count) != 0) return -1;
    // Stays -1 if the id is not among the usable lines, or if the open or the status query fails.
    int opens = -1;
    for (const CntTapi::Line& line : lines) {
        if (line.permanentId != permanentLineId) continue;
        HLINE handle = 0;
        if (Cnt_Tapi_Api::Open(app, line.device, &handle, line.version, 0, 0, LINECALLPRIVILEGE_MONITOR, 0, nullptr) != 0)
            break;
        std::vector<BYTE> status(Cnt_Tapi_Api::kLineDevStatusSize + 64, 0);
        auto* fixed = reinterpret_cast<LINEDEVSTATUS*>(status.data());
        // The telephony reads this size to know how much it may write, so it is set before the
        // query.
        fixed->dwTotalSize = static_cast<DWORD>(status.size());
        // The observer's own open is one of them.
        if (Cnt_Tapi_Api::GetLineDevStatus(handle, fixed) == 0) opens = static_cast<int>(fixed->dwNumOpens) - 1;
        Cnt_Tapi_Api::Close(handle);
    }
    Cnt_Tapi_Api::Shutdown(app);
    return opens;
}

std::vector<std::string> CallsFrom(const Recording_Cnt& manager, const std::string& from) {
    std::vector<std::string> calls;
    bool on = false;
    for (const std::string& call : manager.calls) {
        // A prefix match, so "disconnected" finds "disconnected 0"; after the first match
        // everything is kept.
        if (!on && call.rfind(from, 0) == 0) on = true;
        if (on) calls.push_back(call);
    }
    return calls;
}

}  // namespace kv_test
