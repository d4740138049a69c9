// Seeded mutation fuzzing of the text-form readers of the Windows-bound values: a file's
// status, a transfer's rate and size, a volume's facts.
#include <gtest/gtest.h>

#include "classes/files/filvinfo.h"
#include "classes/value_fuzz.h"
#include "classes/win32/files/fil_file.h"
#include "classes/win32/files/utl_file_size.h"
#include "classes/win32/files/utl_throughput.h"

// The volume facts have their text form as members only.
static std::ostream& operator<<(std::ostream& os, const Fil_Volume_Base& volume) { return volume.Write(os); }
// Taking the base class lets this one operator serve the Fil_Volume_FAT values below.
static std::istream& operator>>(std::istream& is, Fil_Volume_Base& volume) { return volume.Read(is); }

using namespace kv_test;

namespace {

// Builds a status whose three times differ in every part, so a reader that swaps two of them or
// two of their fields gives a different value.
Fil_File_Status Status(const char* name, unsigned long long size, int attributes) {
    Fil_File_Status status;
    status.m_created = COleDateTime(2001, 3, 5, 9, 7, 3);
    status.m_modified = COleDateTime(2002, 4, 6, 10, 8, 4);
    status.m_accessed = COleDateTime(2003, 5, 7, 11, 9, 5);
    status.m_size = size;
    status.m_attributes = attributes;
    status.m_fullName = name;
    return status;
}

// Each sample equals the average, so the average stays put and only the count grows: Rate(1000, 3,
// 5) has average 1000, count 3 and window 5.
Utl_Throughput Rate(unsigned long long average, int samples, int window) {
    Utl_Throughput rate(average, window);
    for (int i = 0; i < samples; ++i) rate.AddSample(average);
    return rate;
}

}  // namespace

TEST(ValueFuzzWin32, ReadersFailCleanlyOrReadBackWhatTheyRead) {
    // One status with all fields filled, and one with an empty name and zeros.
    const std::vector<Fil_File_Status> statuses = {Status("C:\\dir\\file.txt", 12345, FILE_ATTRIBUTE_ARCHIVE),
                                                   Status("", 0, 0)};
    // A part-filled window, the smallest window with no samples, and a full window whose average
    // needs the high half of the number.
    const std::vector<Utl_Throughput> rates = {Rate(1000, 3, 5), Rate(0, 0, 1), Rate(4294967296ULL, 8, 8)};
    // 1 << 40 has the high half 256 and the low half 0.
    const std::vector<Utl_File_Size> sizes = {Utl_File_Size(Gfc_uInt64(0ULL)), Utl_File_Size(Gfc_uInt64(1ULL << 40))};
    const std::vector<Fil_Volume_FAT> volumes = {Fil_Volume_FAT("C:\\")};
    EXPECT_TRUE(EachReaderSurvivesMutations({
        ReaderOf("Fil_File_Status", kFramed, statuses, Status("before", 1, 2)),
        ReaderOf("Utl_Throughput", kFramed, rates, Rate(7, 1, 2)),
        ReaderOf("Utl_File_Size", kFramed, sizes, Utl_File_Size(Gfc_uInt64(99ULL))),
        ReaderOf("Fil_Volume_Base", kFramed, volumes, Fil_Volume_FAT("C:\\")),
    }));
}
