// The delivery notice's pop-up shown for real, in its own thread.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "notification/aps_fileexchange_notification.h"
#include "notification/aps_fxnotice_popup.h"
#include "notification/aps_notification_ids.h"
#include "support/wait.h"

using namespace kv_test;

namespace {

// A delivery of four files: two delivered, one refused, one left unsent by a lost line.
Aps_FileExchange_Notification Mixed() {
    Aps_FileExchange_Notification record;
    record.AddScheduled(4, 10000);
    record.AddResult(3, 5000);
    record.AddResult(3, 1000);
    record.AddResult(11, 4000);
    record.AddUnsent(1, 7);
    record.SetUnsentReason(7);
    return record;
}

}  // namespace

// The real pop-up, in its own thread: the caption names the entry, every group shows its
// count and size (the unsent label its reason); the short form when all arrived.
TEST(FxNotification, ThePopUpShowsEachGroupInItsOwnThreadAndTheShortFormWhenAllArrived) {
    struct Case {
        const char* entry;
        Aps_FileExchange_Notification record;
        std::vector<std::pair<UINT, std::string>> texts;
    } cases[] = {
        {"Ann Peer",
         Mixed(),
         {{IDC_APS_FX_SCHEDULED_COUNT, "4"}, {IDC_APS_FX_SCHEDULED_SIZE, "9.76KB"}, {IDC_APS_FX_DELIVERED_COUNT, "2"},
          {IDC_APS_FX_DELIVERED_SIZE, "5.85KB"}, {IDC_APS_FX_REFUSED_COUNT, "1"}, {IDC_APS_FX_REFUSED_SIZE, "4,000"},
          {IDC_APS_FX_ERROR_COUNT, "0"}, {IDC_APS_FX_ERROR_SIZE, "0"},
          {IDC_APS_FX_UNSENT_LABEL, "Unsent (lost connection):"}, {IDC_APS_FX_UNSENT_COUNT, "1"},
          {IDC_APS_FX_UNSENT_SIZE, "7"}}},
        {"Bo Peer", Aps_FileExchange_Notification(), {{IDC_APS_FX_SCHEDULED_COUNT, "0"}, {IDC_APS_FX_DELIVERED_COUNT, "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(Aps_FxNotice_ShowPopup(c.record, c.entry));
        const CString caption = CString("Completed Delivery to ") + c.entry;
        HWND popup = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (popup = ::FindWindowA(nullptr, caption)) != nullptr; }));
        for (const auto& text : c.texts) {
            char held[256] = {};
            ::GetDlgItemTextA(popup, text.first, held, sizeof held);
            EXPECT_EQ(text.second, held) << text.first;
        }
        const bool full = c.record.GetDialogTemplate() == IDD_APS_FX_NOTICE_FULL;
        EXPECT_EQ(full, ::GetDlgItem(popup, IDC_APS_FX_REFUSED_COUNT) != nullptr);
        ::PostMessageA(popup, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(popup); }));
    }
}
