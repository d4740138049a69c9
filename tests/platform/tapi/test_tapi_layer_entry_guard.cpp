// The telephony layer's entry guard, through its seam: a failure planted at an export reaches
// the application as LINEERR_NOMEM and is reported once, and the export works again at its
// next call; one planted at the thread that calls an application back ends that thread with a
// report, and the application still shuts down.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#define TAPI_CURRENT_VERSION 0x00010004
#include <windows.h>
#include <tapi.h>

#include "support/dll_entry_reports.h"
#include "support/wait.h"

using kv_test::Dll_Entry_Reports;

namespace {

const DWORD kVersion = 0x00010004;

void CALLBACK IgnoreMessages(DWORD, DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

LONG Initialize(HLINEAPP& app) {
    DWORD devices = 0;
    return ::lineInitialize(&app, ::GetModuleHandleA(nullptr), IgnoreMessages, "entry guard test", &devices);
}

LONG GetCountry() {
    std::vector<BYTE> buffer(4096);
    auto* list = reinterpret_cast<LINECOUNTRYLIST*>(buffer.data());
    list->dwTotalSize = static_cast<DWORD>(buffer.size());
    return ::lineGetCountry(33, kVersion, list);
}

}  // namespace

TEST(TapiLayerEntryGuard, AFailureAtAnExportIsLineErrNoMemReportedOnceAndTheNextCallWorks) {
    Dll_Entry_Reports reports("tapi32.dll");
    ASSERT_TRUE(reports.Ready()) << "the layer's TAPI32.DLL is not the one loaded";
    HLINEAPP app = 0;
    const struct {
        const char* entry;
        std::function<LONG()> call;
    } cases[] = {
        {"lineInitialize", [&] { return Initialize(app); }},
        {"lineGetCountry", [] { return GetCountry(); }},
        {"lineShutdown", [&] { return ::lineShutdown(app); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        reports.PlantFailureAt(c.entry);
        EXPECT_EQ(LINEERR_NOMEM, c.call());
        EXPECT_EQ(std::vector<std::string>{std::string(c.entry) + ": out of memory"}, reports.Take());
        EXPECT_EQ(0, c.call());
        EXPECT_TRUE(reports.Take().empty());
    }
}

TEST(TapiLayerEntryGuard, AFailureOfTheThreadThatCallsAnApplicationBackIsReportedOnce) {
    Dll_Entry_Reports reports("tapi32.dll");
    ASSERT_TRUE(reports.Ready()) << "the layer's TAPI32.DLL is not the one loaded";
    reports.PlantFailureAt("the application's worker thread");
    HLINEAPP app = 0;
    ASSERT_EQ(0, Initialize(app));
    std::vector<std::string> taken;
    EXPECT_TRUE(kv_test::WaitUntil([&] {
        for (const std::string& report : reports.Take()) taken.push_back(report);
        return !taken.empty();
    }));
    EXPECT_EQ(std::vector<std::string>{"the application's worker thread: out of memory"}, taken);
    // Its thread is gone; the application's end does not wait for it in vain.
    EXPECT_EQ(0, ::lineShutdown(app));
    EXPECT_TRUE(reports.Take().empty());
}
