// The text forms of the connection settings records, byte for byte.
#include <gtest/gtest.h>

#include <sstream>

#include "classes/transport/device/cnt_settings.h"
#include "classes/base/stm_flags.h"
#include "scoped_stream_mode.h"

using kv_test::ScopedStreamMode;

namespace {

// The form with a version number in front of each record, and with separators and string lengths.
const Stm_Flags kRecordFlags = Stm_Flag_Versioned | Stm_Flag_Delimiters;

// Works for any record with a Write to a stream. The mode has to be set on the stream before
// Write, as the flags choose the form of the text.
template <class Record>
std::string Written(const Record& record, Stm_Flags flags) {
    std::ostringstream os;
    ScopedStreamMode mode(os, flags);
    record.Write(os);
    return os.str();
}

}  // namespace

// In the delimited form a string carries its length first, 12 for peer.example. With no flags the
// version, the length and the separators all go, and port and host run together.
TEST(CntSettings, SocketSettingsTextForms) {
    Cnt_Socket_Settings settings;
    EXPECT_EQ(23u, settings.m_port);
    settings.m_port = 2323;
    settings.m_host = "peer.example";
    EXPECT_EQ("< 1 >2323 ,(12 ,0 ,peer.example)", Written(settings, kRecordFlags));
    EXPECT_EQ("2323peer.example", Written(settings, 0));

    Cnt_Socket_Settings read;
    std::istringstream is("< 1 >2323 ,(12 ,0 ,peer.example)");
    ScopedStreamMode mode(is, kRecordFlags);
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(2323u, read.m_port);
    EXPECT_EQ(CString("peer.example"), read.m_host);
}

// The socket part comes first and whole, with its own version number, and the added part follows
// with a second one. The record read into starts with the default directory server, so finding
// dir:389 there shows that it came from the text.
TEST(CntSettings, IlsSettingsFollowTheSocketPart) {
    Cnt_Socket_Ils_Settings settings;
    EXPECT_EQ(CString(Cnt_Socket_Ils_Settings::kDefaultDirectoryServer), settings.m_directoryServer);
    settings.m_host = "h";
    settings.m_userId = "alice";
    settings.m_directoryServer = "dir:389";
    const std::string text = Written(settings, kRecordFlags);
    EXPECT_EQ("< 1 >23 ,(1 ,0 ,h)< 1 >(5 ,0 ,alice) ,(7 ,0 ,dir:389)", text);

    Cnt_Socket_Ils_Settings read;
    std::istringstream is(text);
    ScopedStreamMode mode(is, kRecordFlags);
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(CString("alice"), read.m_userId);
    EXPECT_EQ(CString("dir:389"), read.m_directoryServer);
    EXPECT_EQ(CString("h"), read.m_host);
}

// The texts have an unknown version, a port above 65535 and an end in the middle of the host. In
// the last one the port is good, yet the record must stay as it was: a reader may not store fields
// before the whole record has been read.
TEST(CntSettings, OtherVersionsAndBadPortsFailAndLeaveTheRecord) {
    for (const char* text : {"< 2 >2323 ,(1 ,0 ,x)", "< 1 >70000 ,(1 ,0 ,x)", "< 1 >23 ,(1 ,0 ,"}) {
        SCOPED_TRACE(text);
        Cnt_Socket_Settings read;
        read.m_host = "kept";
        std::istringstream is(text);
        ScopedStreamMode mode(is, kRecordFlags);
        // The result is dropped on purpose; failure is judged by the state of the stream.
        read.Read(is);
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(CString("kept"), read.m_host);
        EXPECT_EQ(23u, read.m_port);
    }
}

// The strings hold commas and brackets, which are also the separators, so a reader has to go by
// the length: 11 for "Modem, COM3", 19 for the country text.
TEST(CntSettings, TapiSettingsTextForms) {
    Cnt_Tapi_Settings defaults;
    EXPECT_EQ("< 1 >1 ,1 ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,0 ,1", Written(defaults, kRecordFlags));

    Cnt_Tapi_Settings settings;
    settings.m_countryId = 44;
    settings.m_countryCode = 44;
    settings.m_countryText = "United Kingdom (44)";
    settings.m_areaCode = "020";
    settings.m_phoneNumber = "7946 0000";
    settings.m_deviceName = "Modem, COM3";
    // Written as 65538, a value that does not fit in 16 bits, so a narrowed field would show up.
    settings.m_permanentLineId = 0x10002;
    settings.m_useDialingRules = false;
    const std::string text = Written(settings, kRecordFlags);
    EXPECT_EQ("< 1 >44 ,44 ,(19 ,0 ,United Kingdom (44)) ,(3 ,0 ,020) ,(9 ,0 ,7946 0000) ,(11 ,0 ,Modem, COM3) ,65538 ,0",
              text);

    Cnt_Tapi_Settings read;
    std::istringstream is(text);
    ScopedStreamMode mode(is, kRecordFlags);
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(44u, read.m_countryId);
    EXPECT_EQ(44u, read.m_countryCode);
    EXPECT_EQ(CString("United Kingdom (44)"), read.m_countryText);
    EXPECT_EQ(CString("020"), read.m_areaCode);
    EXPECT_EQ(CString("7946 0000"), read.m_phoneNumber);
    EXPECT_EQ(CString("Modem, COM3"), read.m_deviceName);
    EXPECT_EQ(0x10002u, read.m_permanentLineId);
    EXPECT_FALSE(read.m_useDialingRules);
    // Writing the record again compares every field in one go.
    EXPECT_EQ(text, Written(read, kRecordFlags));
}

TEST(CntSettings, TapiSettingsOfOtherVersionsOrDamagedFailAndLeaveTheRecord) {
    // In turn: an unknown version, a flag that is neither 0 nor 1, a missing last field, and a
    // length of 9 for a string of 3. In the last case the string swallows "555) ,(0 " and a comma
    // stands where the closing bracket is due.
    for (const char* text : {"< 2 >1 ,1 ,(0 ,0 ,) ,(0 ,0 ,) ,(3 ,0 ,555) ,(0 ,0 ,) ,0 ,1",
                             "< 1 >1 ,1 ,(0 ,0 ,) ,(0 ,0 ,) ,(3 ,0 ,555) ,(0 ,0 ,) ,0 ,2",
                             "< 1 >1 ,1 ,(0 ,0 ,) ,(0 ,0 ,) ,(3 ,0 ,555) ,(0 ,0 ,) ,0",
                             "< 1 >1 ,1 ,(0 ,0 ,) ,(0 ,0 ,) ,(9 ,0 ,555) ,(0 ,0 ,) ,0 ,1"}) {
        SCOPED_TRACE(text);
        Cnt_Tapi_Settings read;
        // Each text holds the number 555, in three of them ahead of the damage, so "kept" survives
        // only if nothing is stored before the end has been read.
        read.m_phoneNumber = "kept";
        std::istringstream is(text);
        ScopedStreamMode mode(is, kRecordFlags);
        read.Read(is);
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(CString("kept"), read.m_phoneNumber);
        EXPECT_TRUE(read.m_useDialingRules);
    }
}
