// The transfer settings record: its defaults, the default receive folder, the version it
// refuses, the rate estimate, and the rename choices of the "Receiving" page against the
// receiver's existing-file codes.
#include <gtest/gtest.h>

#include <windows.h>

#include "classes/base/exc_database.h"
#include "product_test_support.h"
#include "settings/aps_xfer_settings.h"
#include "support/throws_own.h"

using namespace kv_test;

TEST(XferSettings, ANewRecordStartsAtTheInitialRateAndRenamesTheExistingFile) {
    const Aps_Xfer_Settings settings("Ann");
    // The average is 2880 although the sample count is 0: it is a starting value and not a
    // measured one.
    EXPECT_EQ(Gfc_uInt64(2880ULL), settings.getRateEstimate().GetAverage());
    EXPECT_EQ(10, settings.getRateEstimate().GetWindow());
    EXPECT_EQ(0, settings.getRateEstimate().GetSampleCount());
    EXPECT_EQ(Aps_Xfer_Settings::RenameExistingSequentially, settings.getRenameMode());
    EXPECT_EQ(CString("Ann"), settings.getName());
    EXPECT_EQ(CString("Receiving Properties"), Aps_Xfer_Settings::getTitle());
}

TEST(XferSettings, AnEmptyReceiveFolderReadsAsTheDefaultFolder) {
    char windows[MAX_PATH] = "";
    ASSERT_NE(0u, ::GetWindowsDirectoryA(windows, MAX_PATH));
    // The first two characters are the drive: "C:\Windows" gives "C:\Kestravon Deliveries".
    const CString expected = CString(windows).Left(2) + "\\Kestravon Deliveries";
    EXPECT_EQ(expected, Aps_Xfer_Settings::DefaultReceiveFolder());

    const Aps_Xfer_Settings empty;
    Aps_Xfer_Settings read;
    // The default is filled in by the time the record has been read: the field itself holds the
    // full path then, so code that uses it after a read needs no case for an empty folder.
    ASSERT_TRUE(ReadWith(kRegistryFlags, WrittenWith(kRegistryFlags, empty), read));
    EXPECT_EQ(expected, read.m_receiveFolder);
}

TEST(XferSettings, AnotherVersionIsRefusedAsUnsupported) {
    Aps_Xfer_Settings read("Ann");
    // A value set beforehand, to show that the refused read leaves the record as it was.
    read.m_receiveFolder = "C:\\Kept";
    // Unlike the security record, which answers false, this one throws for a version it does not
    // know, so a caller has to be ready for the exception.
    EXPECT_TRUE(ThrowsOwn<Exc_Database>(
        [&] { ReadWith(kRegistryFlags, "< 2 > ,((0 ,2880) ,0 ,10) ,< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,4 ,2 ,(0 ,0 ,) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1) ,4)", read); },
        [](Exc_Database& e) {
            EXPECT_EQ(0, e.GetErrorCode());
            EXPECT_EQ(CString("Unsupported version."), e.GetError());
        }));
    EXPECT_EQ(CString("C:\\Kept"), read.m_receiveFolder);
}

TEST(XferSettings, RateSamplesOfZeroAreIgnored) {
    Aps_Xfer_Settings settings;
    // A zero neither counts as a sample nor pulls the average down.
    settings.addRateSample(Gfc_uInt64(0ULL));
    EXPECT_EQ(0, settings.getRateEstimate().GetSampleCount());
    EXPECT_EQ(Gfc_uInt64(2880ULL), settings.getRateEstimate().GetAverage());
    settings.addRateSample(Gfc_uInt64(4000ULL));
    settings.addRateSample(Gfc_uInt64(2000ULL));
    EXPECT_EQ(2, settings.getRateEstimate().GetSampleCount());
    // (4000 + 2000) / 2 is 3000. The starting 2880 is dropped once there are samples; counted in,
    // it would give 2960.
    EXPECT_EQ(Gfc_uInt64(3000ULL), settings.getRateEstimate().GetAverage());
}

TEST(XferSettings, RenameChoicesMapToTheReceiversCodes) {
    // The page's list in its order, and what the receiver does with each code.
    const struct {
        int renameMode;
        int action;
    } rows[] = {
        {Aps_Xfer_Settings::RenameExistingSequentially, Xfr_GeneralParameters::RenameExisting},
        {Aps_Xfer_Settings::RenameReceivedSequentially, Xfr_GeneralParameters::RenameReceived},
        {Aps_Xfer_Settings::RenameExistingUsingDate, Xfr_GeneralParameters::RenameExistingDated},
        {Aps_Xfer_Settings::RenameReceivedUsingDate, Xfr_GeneralParameters::RenameReceivedDated},
    };
    // Checked in both directions, so a choice saved as a code comes back as the same choice on the
    // page.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.renameMode);
        EXPECT_EQ(row.action, Aps_Xfer_Settings::ExistingFileActionOfRenameMode(row.renameMode));
        EXPECT_EQ(row.renameMode, Aps_Xfer_Settings::RenameModeOfExistingFileAction(row.action));
    }
    // Codes outside the table above all give 0, so the page gets a defined value for them too.
    for (int action : {0, 1, 2, 3, 8}) EXPECT_EQ(0, Aps_Xfer_Settings::RenameModeOfExistingFileAction(action));
}

TEST(XferSettings, KeyIsTheEntryNameWithCaseCounting) {
    const Aps_Xfer_Settings ann("Ann"), ann2("Ann"), lower("ann"), bob("Bob");
    // The order matters as well as equality: swapping the operands turns -1 into 1, and "ann" is
    // another key than "Ann".
    EXPECT_EQ(0, ann.Compare(ann2));
    EXPECT_NE(0, ann.Compare(lower));
    EXPECT_EQ(-1, ann.Compare(bob));
    EXPECT_EQ(1, bob.Compare(ann));
}
