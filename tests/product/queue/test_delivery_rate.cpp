// The rate a delivery reached joins its entry's transfer settings, and the next estimate of the
// entry's queue follows it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "classes/base/gfc_uint64.h"
#include "classes/win32/files/utl_file_size.h"
#include "product_test_support.h"
#include "queue/aps_send_queue_throughput.h"
#include "settings/aps_xfer_settings.h"

using namespace kv_test;

namespace {

// The first value of the table's key other than its counter, as stored (without its NUL).
std::string StoredRecord(const CString& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
    std::string found;
    for (DWORD index = 0;; ++index) {
        char name[64];
        DWORD nameLength = sizeof name;
        BYTE data[2048];
        DWORD dataLength = sizeof data;
        if (::RegEnumValueA(key, index, name, &nameLength, nullptr, nullptr, data, &dataLength) != ERROR_SUCCESS) break;
        if (nameLength == 0) continue;  // the counter
        found.assign(reinterpret_cast<const char*>(data), dataLength);
        if (!found.empty() && found.back() == '\0') found.pop_back();
        break;
    }
    ::RegCloseKey(key);
    return found;
}

class DeliveryRate : public ProductRegistryTest {
protected:
    void SetUp() override {
        ProductRegistryTest::SetUp();
        Aps_SendQueue_SetThroughputSource(nullptr);
    }
};

}  // namespace

TEST(DeliveryRateSample, TheBytesOverTheTimeWhenEnoughBytesMovedToTellTheLinesRate) {
    const struct {
        unsigned long long bytes;
        unsigned long long milliseconds;
        bool taken;
        unsigned long long rate;
    } rows[] = {
        {0, 1000, false, 0},
        {65535, 1000, false, 0},                 // too few bytes: the round trips, not the line
        {65536, 1000, true, 65536},
        {300ull << 20, 6000, true, 52428800},    // 300 MB in six seconds
        {10 << 20, 0, true, 10485760000ull},     // no time measured counts as a millisecond
        {1 << 20, 3, true, 349525333},           // truncated
        {~0ull, 1000, true, ~0ull / 1000 * 1000},  // too many to multiply first: divided first
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.bytes) + " bytes in " + std::to_string(row.milliseconds) + " ms");
        Gfc_uInt64 rate(7);
        EXPECT_EQ(row.taken, Aps_DeliveryRateSample(row.bytes, row.milliseconds, rate));
        if (row.taken) {
            EXPECT_EQ(row.rate, rate.GetValue());
        } else {
            EXPECT_EQ(7u, rate.GetValue()) << "left as it was";
        }
    }
}

TEST_F(DeliveryRate, EachDeliverysRateJoinsTheEntrysStoredEstimateWhichTheNextEstimateFollows) {
    Aps_SendQueue_SetEntry("Ann");
    EXPECT_EQ(Aps_Xfer_Settings::kInitialRate, Aps_SendQueue_Throughput().GetAverage().GetValue())
        << "an entry with no delivery yet";
    Aps_RecordDeliveryRate("Ann", Gfc_uInt64(1000000));
    // The first measured rate replaces the initial one; the stored record keeps its form.
    EXPECT_EQ(0u, StoredRecord(TablePath(Aps_Xfer_Settings::kTableName, "Ann")).find("< 1 > ,((0 ,1000000) ,1 ,10) ,< 1 >("))
        << StoredRecord(TablePath(Aps_Xfer_Settings::kTableName, "Ann"));
    EXPECT_EQ(1000000u, Aps_SendQueue_Throughput().GetAverage().GetValue()) << "the estimate in use follows";
    Aps_RecordDeliveryRate("Ann", Gfc_uInt64(3000000));
    EXPECT_EQ(2000000u, Aps_SendQueue_Throughput().GetAverage().GetValue()) << "the average of the two";
    EXPECT_EQ(0u, StoredRecord(TablePath(Aps_Xfer_Settings::kTableName, "Ann")).find("< 1 > ,((0 ,2000000) ,2 ,10) ,"));
    // 300 MB at that rate: two and a half minutes, not hours.
    Gfc_Time_Span left;
    ASSERT_TRUE(Aps_SendQueue_Throughput().EstimateTimeRemaining(Utl_File_Size(Gfc_uInt64(300ull << 20)), left));
    EXPECT_EQ(158, std::lround(left.GetTotalSeconds()));

    // Another entry's rate leaves Ann's as it is.
    Aps_RecordDeliveryRate("Bob", Gfc_uInt64(5000));
    EXPECT_EQ(2000000u, Aps_SendQueue_Throughput().GetAverage().GetValue());
    Aps_SendQueue_SetEntry("Bob");
    EXPECT_EQ(5000u, Aps_SendQueue_Throughput().GetAverage().GetValue());
    Aps_SendQueue_SetEntry("");
}
