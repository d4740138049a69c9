// The page set-up record: its text form byte for byte with both printer blocks, reading it
// back, damaged texts that leave it as it was, the blocks that become printer handles and the
// ones that never do, and a mutation fuzz of its reader and of the handles made from what it
// read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classes/base/stm_flags.h"
#include "classes/gui/gui_page_setup_settings.h"
#include "support/mutation_fuzz.h"
#include "value_streams.h"

using kv_test::ReadWith;
using kv_test::WrittenWith;

namespace {

// A literal's bytes, zeros included.
template <size_t N>
std::string B(const char (&text)[N]) {
    return std::string(text, N - 1);
}

const Stm_Flags kPageSetupRegistryFlags = Stm_Flag_Delimiters | Stm_Flag_Versioned | Stm_Flag_Registry;

// A printer-settings block of the smallest public part (up to dmFields, 44 bytes) and two
// bytes of the driver's own.
std::string SmallDevMode() {
    std::string block(46, '\0');
    std::memcpy(&block[0], "Lab Printer", 11);
    block[36] = 44;   // dmSize
    block[38] = 2;    // dmDriverExtra
    block[40] = 0x01;  // dmFields: orientation
    block[44] = 'x';
    block[45] = 'y';
    return block;
}

// A printer-names block: the offsets 8, 17, 29 (driver "winspool", device "Lab Printer",
// port "FILE:"), not the default printer; stored 8 bytes longer than its last name.
std::string SmallDevNames() {
    std::string block = B("\x08\0\x11\0\x1d\0\0\0winspool\0Lab Printer\0FILE:\0");
    return block + std::string(8, '\0');
}

Gui_Page_Setup_Settings Sample() {
    Gui_Page_Setup_Settings record;
    LOGFONTA font = {};
    font.lfHeight = 100;
    font.lfWeight = 700;
    font.lfCharSet = 255;
    font.lfPitchAndFamily = 0x31;
    std::strcpy(font.lfFaceName, "Courier New");
    record.setFont(font);
    record.setMargins(RECT{750, 1000, 500, 250});
    const std::string mode = SmallDevMode(), names = SmallDevNames();
    record.setDevMode(Gfc_Buffer(mode.data(), static_cast<int>(mode.size())));
    record.setDevNames(Gfc_Buffer(names.data(), static_cast<int>(names.size())));
    return record;
}

std::string Bytes(const Gfc_Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetLength()));
}

std::string HandleBytes(HGLOBAL handle) {
    if (!handle) return std::string();
    const char* bytes = static_cast<const char*>(::GlobalLock(handle));
    std::string copy(bytes, ::GlobalSize(handle));
    ::GlobalUnlock(handle);
    ::GlobalFree(handle);
    return copy;
}

}  // namespace

TEST(PageSetupRecord, TextFormByteForByte) {
    const std::string expected = B("< 1 >(< 1 >(100 ,0 ,0 ,0 ,700 ,\0 ,\0 ,\0 ,\xff ,\0 ,\0 ,1 ,(11 ,0 ,Courier New) ,) ,") +
                                 "1000 ,250 ,750 ,500 ,(46 ," + SmallDevMode() + ") ,(43 ," + SmallDevNames() + "))";
    EXPECT_EQ(kv_test::EscapedBytes(expected), kv_test::EscapedBytes(WrittenWith(kPageSetupRegistryFlags, Sample())));
    // A new record: no margins, an empty font, no printer.
    EXPECT_EQ(B("< 1 >(< 1 >(0 ,0 ,0 ,0 ,0 ,\0 ,\0 ,\0 ,\0 ,\0 ,\0 ,\0 ,(0 ,0 ,) ,) ,0 ,0 ,0 ,0 ,(0 ,) ,(0 ,))"),
              WrittenWith(kPageSetupRegistryFlags, Gui_Page_Setup_Settings()));
}

TEST(PageSetupRecord, ReadsBackEveryField) {
    Gui_Page_Setup_Settings read;
    ASSERT_TRUE(ReadWith(kPageSetupRegistryFlags, WrittenWith(kPageSetupRegistryFlags, Sample()), read));
    const RECT margins = read.getMargins();
    EXPECT_EQ(750, margins.left);
    EXPECT_EQ(1000, margins.top);
    EXPECT_EQ(500, margins.right);
    EXPECT_EQ(250, margins.bottom);
    EXPECT_STREQ("Courier New", read.getFont().lfFaceName);
    EXPECT_EQ(100, read.getFont().lfHeight);
    EXPECT_EQ(SmallDevMode(), Bytes(read.getDevMode()));
    EXPECT_EQ(SmallDevNames(), Bytes(read.getDevNames()));
    EXPECT_EQ(SmallDevMode(), HandleBytes(read.newDevModeHandle()));
    EXPECT_EQ(SmallDevNames(), HandleBytes(read.newDevNamesHandle()));
    // All records are one: they compare equal.
    EXPECT_EQ(0, read.Compare(Gui_Page_Setup_Settings()));
}

TEST(PageSetupRecord, ADamagedTextLeavesTheRecord) {
    const std::string good = WrittenWith(kPageSetupRegistryFlags, Sample());
    for (const std::string& damaged :
         {good.substr(0, good.size() - 1), std::string("(") + good.substr(5), good.substr(0, good.find("1000")) + "x ,250" +
                                                                                      good.substr(good.find(" ,250") + 5),
          good.substr(0, good.find("(46")) + "(99999999 ," + good.substr(good.find("(46") + 5)}) {
        SCOPED_TRACE(kv_test::EscapedBytes(damaged));
        Gui_Page_Setup_Settings kept = Sample();
        EXPECT_FALSE(ReadWith(kPageSetupRegistryFlags, damaged, kept));
        EXPECT_EQ(good, WrittenWith(kPageSetupRegistryFlags, kept));
    }
}

// Blocks that do not hold together are stored as read but never become handles.
TEST(PageSetupRecord, OnlyBlocksThatHoldTogetherBecomeHandles) {
    struct Case {
        const char* what;
        std::string mode;
        std::string names;
        bool modeHandle;
        bool namesHandle;
    };
    std::string shortMode = SmallDevMode().substr(0, 40);
    std::string longerThanSaid = SmallDevMode() + "z";
    std::string extraPastEnd = SmallDevMode();
    extraPastEnd[38] = 9;
    std::string sizeTooSmall = SmallDevMode();
    sizeTooSmall[36] = 20;
    sizeTooSmall[38] = 26;
    std::string offsetPastEnd = SmallDevNames();
    offsetPastEnd[2] = 60;
    std::string offsetInHeader = SmallDevNames();
    offsetInHeader[4] = 3;
    std::string unended = B("\x08\0\x11\0\x1d\0\0\0winspool\0Lab Printer\0FILE:");
    const std::vector<Case> cases = {
        {"sound", SmallDevMode(), SmallDevNames(), true, true},
        {"empty", "", "", false, false},
        {"settings shorter than their public part", shortMode, SmallDevNames(), false, true},
        {"settings longer than they say", longerThanSaid, SmallDevNames(), false, true},
        {"driver part past the end", extraPastEnd, SmallDevNames(), false, true},
        {"size below the public part", sizeTooSmall, SmallDevNames(), false, true},
        {"names: device offset past the end", SmallDevMode(), offsetPastEnd, true, false},
        {"names: port offset inside the offsets", SmallDevMode(), offsetInHeader, true, false},
        {"names: last name without its zero", SmallDevMode(), unended, true, false},
        {"names: only part of the offsets", SmallDevMode(), B("\x08\0\x11"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gui_Page_Setup_Settings record;
        record.setDevMode(Gfc_Buffer(c.mode.data(), static_cast<int>(c.mode.size())));
        record.setDevNames(Gfc_Buffer(c.names.data(), static_cast<int>(c.names.size())));
        Gui_Page_Setup_Settings read;
        ASSERT_TRUE(ReadWith(kPageSetupRegistryFlags, WrittenWith(kPageSetupRegistryFlags, record), read));
        EXPECT_EQ(c.mode, Bytes(read.getDevMode()));
        EXPECT_EQ(c.modeHandle ? c.mode : std::string(), HandleBytes(read.newDevModeHandle()));
        EXPECT_EQ(c.namesHandle ? c.names : std::string(), HandleBytes(read.newDevNamesHandle()));
    }
}

// The dialog's blocks: the settings cut to dmSize + dmDriverExtra, the names to their stored
// length (zeros past the system's block), a names block without a zero left out.
TEST(PageSetupRecord, TakesTheDialogsBlocksAtTheirStoredLengths) {
    std::string mode = SmallDevMode() + "tail";
    std::string names = B("\x08\0\x11\0\x1d\0\0\0winspool\0Lab Printer\0FILE:\0");
    PAGESETUPDLGA data = {};
    data.rtMargin = RECT{1, 2, 3, 4};
    for (auto [handle, bytes] : {std::pair{&data.hDevMode, &mode}, std::pair{&data.hDevNames, &names}}) {
        *handle = ::GlobalAlloc(GMEM_MOVEABLE, bytes->size());
        std::memcpy(::GlobalLock(*handle), bytes->data(), bytes->size());
        ::GlobalUnlock(*handle);
    }
    LOGFONTA font = {};
    std::strcpy(font.lfFaceName, "Arial");
    Gui_Page_Setup_Settings record(data, font);
    EXPECT_EQ(SmallDevMode(), Bytes(record.getDevMode()));
    EXPECT_EQ(SmallDevNames(), Bytes(record.getDevNames()));
    EXPECT_EQ(3, record.getMargins().right);
    EXPECT_STREQ("Arial", record.getFont().lfFaceName);

    char* locked = static_cast<char*>(::GlobalLock(data.hDevNames));
    locked[34] = '!';  // the port's zero
    ::GlobalUnlock(data.hDevNames);
    EXPECT_EQ(0, Gui_Page_Setup_Settings(data, font).getDevNames().GetLength());
    ::GlobalFree(data.hDevMode);
    ::GlobalFree(data.hDevNames);
}

// Whatever the registry holds: a read fails and leaves the record, or reads back the same;
// a names handle made from what was read has its three offsets past the offsets and inside
// the block, each name ended inside it; a settings handle is dmSize + dmDriverExtra long.
TEST(PageSetupRecord, SurvivesMutationsAndMakesOnlySoundHandles) {
    std::vector<std::string> corpus = {WrittenWith(kPageSetupRegistryFlags, Sample()),
                                       WrittenWith(kPageSetupRegistryFlags, Gui_Page_Setup_Settings())};
    EXPECT_TRUE(kv_test::SurvivesMutations(corpus, [](const std::string& mutant) -> ::testing::AssertionResult {
        const Gui_Page_Setup_Settings original = Sample();
        Gui_Page_Setup_Settings read = original;
        if (!ReadWith(kPageSetupRegistryFlags, mutant, read)) {
            if (WrittenWith(kPageSetupRegistryFlags, read) == WrittenWith(kPageSetupRegistryFlags, original))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "a failed read changed the record";
        }
        Gui_Page_Setup_Settings again;
        if (!ReadWith(kPageSetupRegistryFlags, WrittenWith(kPageSetupRegistryFlags, read), again) ||
            WrittenWith(kPageSetupRegistryFlags, again) != WrittenWith(kPageSetupRegistryFlags, read))
            return ::testing::AssertionFailure() << "the record read does not read back the same";
        const std::string names = HandleBytes(read.newDevNamesHandle());
        if (!names.empty()) {
            if (names.size() < 8) return ::testing::AssertionFailure() << "names without their offsets";
            for (int field = 0; field < 3; ++field) {
                const size_t offset = static_cast<unsigned char>(names[field * 2]) |
                                      (static_cast<unsigned char>(names[field * 2 + 1]) << 8);
                if (offset < 8 || offset >= names.size() || names.find('\0', offset) == std::string::npos)
                    return ::testing::AssertionFailure() << "name " << field << " at " << offset << " outside";
            }
        }
        const std::string mode = HandleBytes(read.newDevModeHandle());
        if (!mode.empty()) {
            if (mode.size() < 44) return ::testing::AssertionFailure() << "settings shorter than their public part";
            const size_t size = static_cast<unsigned char>(mode[36]) | (static_cast<unsigned char>(mode[37]) << 8);
            const size_t extra = static_cast<unsigned char>(mode[38]) | (static_cast<unsigned char>(mode[39]) << 8);
            if (size < 44 || size + extra != mode.size())
                return ::testing::AssertionFailure() << "settings of " << mode.size() << " bytes say " << size << "+"
                                                     << extra;
        }
        return ::testing::AssertionSuccess();
    }));
}
