// Each registry record of the settings through its own table in the registry under Wine: the
// value holds the record's text form and a NUL, byte for byte, and a fresh table reads the
// record back whole. Entry records go to the table qualified by the entry's name.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "classes/base/exc_database.h"
#include "product_test_support.h"
#include "program/aps_system_configuration.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_display_settings.h"
#include "settings/aps_queued_file_settings.h"
#include "settings/aps_user_info.h"
#include "settings/aps_xfer_settings.h"
#include "settings/cnt_retry_setting.h"
#include "settings/record_samples.h"
#include "support/throws_own.h"

using namespace kv_test;

namespace {

// The value's type and bytes, read with plain registry calls.
bool ReadValue(const CString& path, const char* name, DWORD& type, std::string& bytes) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    bool ok = ::RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
    bytes.assign(size, '\0');
    if (ok && size) ok = ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&bytes[0]), &size) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}

// Stores the sample's record as the only record of its table and reads it back through
// another table; the text the read record writes.
template <class Table>
std::string StoreAndReadBack(const Record_Sample& sample, const char* qualifier) {
    using Record = std::remove_pointer_t<decltype(std::declval<Table&>().GetFirst())>;
    std::unique_ptr<Gfc_Contained> made = sample.make();
    Record record = dynamic_cast<Record&>(*made);
    Table table;
    if (qualifier) table.SetQualifier(qualifier);
    table.Insert(&record);
    Table reread;
    if (qualifier) reread.SetQualifier(qualifier);
    EXPECT_EQ(1, reread.GetCount());
    return WrittenWith(kRegistryFlags, *reread.GetFirst());
}

struct Stored_Table {
    const char* sample;
    const char* tableName;
    const char* qualifier;
    std::function<std::string(const Record_Sample&, const char*)> roundTrip;
};

class RegistryRoundTripTest : public ProductRegistryTest {};

}  // namespace

TEST_F(RegistryRoundTripTest, EveryRecordIsStoredAsItsTextAndReadBackWhole) {
    const Stored_Table tables[] = {
        {"connect, filled", Aps_Connect_Settings::kTableName, "Ann", StoreAndReadBack<Aps_Connect_Settings_Container>},
        {"connect, answering, Skiffline", Aps_Connect_Settings::kTableName, Aps_Connect_Settings::kAnswerSettingsQualifier,
         StoreAndReadBack<Aps_Connect_Settings_Container>},
        {"answer security, filled", Aps_Answer_Security::kTableName, nullptr,
         StoreAndReadBack<Aps_Answer_Security_Container>},
        {"display, filled", Aps_Display_Settings::kTableName, nullptr, StoreAndReadBack<Aps_Display_Settings_Container>},
        {"retry rule, busy signal", Cnt_Retry_Setting::kTableName, nullptr,
         StoreAndReadBack<Cnt_Retry_Settings_Container>},
        {"transfer, filled", Aps_Xfer_Settings::kTableName, "Ann", StoreAndReadBack<Aps_Xfer_Settings_Container>},
        {"user, default", Aps_User_Info::kTableName, nullptr, StoreAndReadBack<Aps_User_Info_Container>},
        {"queued files, default", Aps_Queued_File_Settings::kTableName, "Ann",
         StoreAndReadBack<Aps_Queued_File_Settings_Container>},
        {"configuration, filled", Aps_System_Configuration::kTableName, nullptr,
         StoreAndReadBack<Aps_System_Configuration_Container>},
    };
    for (const Stored_Table& table : tables) {
        SCOPED_TRACE(table.sample);
        const Record_Sample* sample = nullptr;
        for (const Record_Sample& candidate : RecordSamples())
            if (std::string(candidate.name) == table.sample) sample = &candidate;
        ASSERT_NE(nullptr, sample);
        ASSERT_EQ(kRegistryFlags, sample->flags);

        EXPECT_EQ(sample->text, table.roundTrip(*sample, table.qualifier));
        DWORD type = 0;
        std::string bytes;
        ASSERT_TRUE(ReadValue(TablePath(table.tableName, table.qualifier), "1", type, bytes));
        EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
        EXPECT_EQ(sample->text + '\0', bytes);
    }
}

TEST_F(RegistryRoundTripTest, AStoredRecordOfAnotherVersionIsRefusedByTheTable) {
    Aps_Connect_Settings_Container table;
    table.SetQualifier("Ann");
    Aps_Connect_Settings settings;
    table.Insert(&settings);
    // The same value as a later version of the program might have written it.
    const std::string text = "< 2 >(1 ,2 ,2 ,0 ,1 ,1)";
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, TablePath(Aps_Connect_Settings::kTableName, "Ann"), 0,
                                             KEY_SET_VALUE, &key));
    ::RegSetValueExA(key, "1", 0, REG_BINARY, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
    ::RegCloseKey(key);

    Aps_Connect_Settings_Container reread;
    reread.SetQualifier("Ann");
    EXPECT_TRUE(ThrowsDatabaseCode<Exc_Database>([&] { reread.GetFirst(); }, Exc_Db_Unsupported_Schema));
}
