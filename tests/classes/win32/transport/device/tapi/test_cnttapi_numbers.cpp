// The modem connection's lines, countries and numbers over the telephony layer: the dialable
// number under the dialling rules of the layer's location, the usable lines and the choice
// among them, the countries, what a missing telephony gives, and that a communications object
// attaches only to a connected call.
#include <gtest/gtest.h>

#include "classes/transport/device/commserl_error.h"
#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "classes/win32/transport/device/tapi/cnttapi_api.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "cnttapi_test_support.h"
#include "support/tapi_lines.h"

using namespace kv_test;

namespace {

const DWORD kLineId = 0x200;

// One line whose port does not matter: numbers are built without the modem.
void AddQuietLine(Tapi_Test_Config& config, const std::string& key, const std::string& name, DWORD lineId) {
    // Fields not set here keep the defaults of Tapi_Test_Line, which the tests below count on for
    // a usable modem line.
    Tapi_Test_Line line;
    line.key = key;
    line.name = name;
    line.port = "COM240";
    line.lineId = lineId;
    config.AddLine(line);
}

}  // namespace

// Each row pairs a location with a number to call. In the same area only the local digits remain;
// another area gets the national prefix and area code, and another country the international
// prefix, country code and area code. From US area 206, 425 555-0100 becomes 1 + 425 + 5550100,
// while London from there becomes 011 + 44 + 20 + 79460000.
TEST(CntTapiNumbers, TheDialableNumberFollowsTheDiallingRulesOfTheLocation) {
    struct Case {
        const char* what;
        DWORD locationCountry;
        const char* locationArea;
        DWORD countryId, countryCode;
        const char* area;
        const char* number;
        bool rules;
        const char* dialable;
        const char* address;
        const char* canonical;
    };
    // The Canadian row has country id 107 but code 1, the same code as the US location, so it is
    // dialled as a long-distance call with 1 and not with 011. The last row keeps the comma and
    // hyphen and has no canonical form.
    const Case cases[] = {
        {"same area", 1, "206", 1, 1, "206", "555-0100", true, "5550100", "5550100", "+1 (206) 555-0100"},
        {"other area", 1, "206", 1, 1, "425", "555-0100", true, "14255550100", "14255550100", "+1 (425) 555-0100"},
        {"abroad from the US", 1, "206", 44, 44, "20", "7946 0000", true, "011442079460000", "011442079460000",
         "+44 (20) 7946 0000"},
        {"same area in the UK", 44, "20", 44, 44, "20", "7946 0000", true, "79460000", "79460000", "+44 (20) 7946 0000"},
        {"other area in the UK", 44, "161", 44, 44, "20", "7946 0000", true, "02079460000", "02079460000",
         "+44 (20) 7946 0000"},
        {"the US from Germany", 49, "30", 1, 1, "206", "555 0100  ", true, "0012065550100", "0012065550100",
         "+1 (206) 555 0100"},
        {"no area code", 33, "", 33, 33, "", "1 23 45 67 89", true, "123456789", "123456789", "+33 1 23 45 67 89"},
        {"Canada shares the code 1", 1, "206", 107, 1, "416", "555 0199", true, "14165550199", "14165550199",
         "+1 (416) 555 0199"},
        {"rules off: as entered", 44, "20", 1, 1, "206", "9,555-0100", false, "9,555-0100", "9,555-0100", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The configuration and the device are made anew for each row, so no location or built
        // number carries over to the next.
        Tapi_Test_Config config;
        AddQuietLine(config, "0", "Modem", kLineId);
        config.SetLocation(c.locationCountry, c.locationArea);
        CntTapi device;
        Cnt_Tapi_Settings settings;
        settings.m_countryId = c.countryId;
        settings.m_countryCode = c.countryCode;
        settings.m_areaCode = c.area;
        settings.m_phoneNumber = c.number;
        settings.m_permanentLineId = kLineId;
        settings.m_useDialingRules = c.rules;
        device.SetSettings(settings);
        // The location and the settings must both be in place before this call, since the number
        // is worked out from the two together.
        ASSERT_TRUE(device.BuildNumber());
        EXPECT_EQ(CString(c.dialable), device.GetDialableNumber());
        CString address;
        device.GetAddress(address);
        EXPECT_EQ(CString(c.address), address);
        EXPECT_EQ(CString(c.canonical), device.GetCanonicalNumber());
    }
}

// Country id and code are both 0, so the location's 44 fills them in. Area 161 differs from the
// location's 20, which gives the national form: 0 + 161 + 4960000.
TEST(CntTapiNumbers, WithoutACountryTheLocationsCountryIsTaken) {
    Tapi_Test_Config config;
    AddQuietLine(config, "0", "Modem", kLineId);
    config.SetLocation(44, "20");
    CntTapi device;
    Cnt_Tapi_Settings settings;
    settings.m_countryId = 0;
    settings.m_countryCode = 0;
    settings.m_areaCode = "161";
    settings.m_phoneNumber = "496 0000";
    settings.m_permanentLineId = kLineId;
    device.SetSettings(settings);
    ASSERT_TRUE(device.BuildNumber());
    EXPECT_EQ(CString("01614960000"), device.GetDialableNumber());
    EXPECT_EQ(44u, device.GetCountryId());
    EXPECT_EQ(44u, device.GetCountryCode());
    EXPECT_EQ(CString("United Kingdom (44)"), device.GetCountryText());
}

// One device goes through all three steps. The location is changed between builds without new
// settings, so the second build succeeds only because BuildNumber looks at the location afresh on
// each call.
TEST(CntTapiNumbers, ABrokenLocationOrAnUnknownLineFailsTheNumber) {
    Tapi_Test_Config config;
    AddQuietLine(config, "0", "Modem", kLineId);
    CntTapi device;
    Cnt_Tapi_Settings settings;
    settings.m_phoneNumber = "555 0100";
    settings.m_permanentLineId = kLineId;
    device.SetSettings(settings);
    // A location in a country the telephony does not know: its locations are corrupt.
    config.SetLocation(999, "");
    EXPECT_FALSE(device.BuildNumber());
    config.SetLocation(1, "206");
    EXPECT_TRUE(device.BuildNumber());
    // No line was added under this id, so the build fails although the location is now good.
    settings.m_permanentLineId = kLineId + 1;
    device.SetSettings(settings);
    EXPECT_FALSE(device.BuildNumber());
}

TEST(CntTapiNumbers, OnlyUsableLinesAreListedAndTheNextOneWrapsRound) {
    Tapi_Test_Config config;
    AddQuietLine(config, "0", "First modem", 0x301);
    AddQuietLine(config, "1", "", 0x302);  // no name
    Tapi_Test_Line voice;
    voice.key = "2";
    voice.name = "Voice line";
    voice.port = "COM241";
    voice.lineId = 0x303;
    voice.mediaModes = LINEMEDIAMODE_INTERACTIVEVOICE;
    config.AddLine(voice);
    AddQuietLine(config, "3", "Second modem", 0x304);
    // Copied from the voice line, so port and other fields carry over and only what is set below
    // differs. The digital line further down is copied from the voice line too, not from this one,
    // and so does not inherit the forward-only feature.
    Tapi_Test_Line noCalls = voice;
    noCalls.key = "4";
    noCalls.name = "Answer only";
    noCalls.lineId = 0x305;
    noCalls.mediaModes = 0;
    noCalls.lineFeatures = LINEFEATURE_FORWARD;
    config.AddLine(noCalls);
    Tapi_Test_Line data = voice;
    data.key = "5";
    data.name = "Digital line";
    data.lineId = 0x306;
    data.mediaModes = 0;
    data.bearerModes = LINEBEARERMODE_DATA;
    config.AddLine(data);
    AddQuietLine(config, "6", "Third modem", 0x307);

    CntTapi device;
    std::vector<CntTapi::Line> lines;
    ASSERT_TRUE(device.GetUsableLines(lines));
    std::vector<std::string> names;
    for (const auto& line : lines) names.push_back(static_cast<const char*>(line.name));
    // Of seven lines three remain, in the order they were added. The nameless, voice-only,
    // forward-only and data-bearer lines are each left out for a different reason.
    EXPECT_EQ((std::vector<std::string>{"First modem", "Second modem", "Third modem"}), names);

    Cnt_Tapi_Settings settings;
    settings.m_permanentLineId = 0x304;
    device.SetSettings(settings);
    // The return value tells whether the choice moved on without wrapping. From 0x304 the next
    // usable line is 0x307, which gives true; from there it goes round to 0x301 and gives false,
    // yet the selection has still changed.
    EXPECT_TRUE(device.SelectNextDevice());
    CString name;
    device.GetDeviceName(name);
    EXPECT_EQ(CString("Third modem"), name);
    EXPECT_EQ(0x307u, device.GetPermanentLineId());
    EXPECT_FALSE(device.SelectNextDevice()) << "the list wrapped round";
    device.GetDeviceName(name);
    EXPECT_EQ(CString("First modem"), name);
    settings.m_permanentLineId = 0x999;
    device.SetSettings(settings);
    EXPECT_TRUE(device.SelectNextDevice()) << "an unknown line starts at the first";
    EXPECT_EQ(0x301u, device.GetPermanentLineId());

    // Names match without regard to case. A name that belongs to an unusable line is refused, and
    // the earlier choice stays.
    EXPECT_TRUE(device.SelectDevice("second MODEM"));
    EXPECT_EQ(0x304u, device.GetPermanentLineId());
    EXPECT_FALSE(device.SelectDevice("Voice line"));
    EXPECT_EQ(0x304u, device.GetPermanentLineId());
}

TEST(CntTapiNumbers, CountriesAreListedWithTheirCodes) {
    Tapi_Test_Config config;
    CntTapi device;
    std::vector<CntTapi::Country> countries;
    ASSERT_TRUE(device.GetCountries(countries));
    bool uk = false, canada = false;
    for (const auto& country : countries) {
        // Text and id are checked together, because a code alone does not identify a country:
        // Canada's 1 is also the code of the US.
        uk = uk || (country.text == "United Kingdom (44)" && country.id == 44);
        canada = canada || (country.text == "Canada (1)" && country.id == 107);
    }
    EXPECT_TRUE(uk && canada);
    CString text;
    // Asking for a country's text also makes it the device's current country, as the code read
    // afterwards shows. No settings were given to this device, so 49 can only come from this call.
    ASSERT_TRUE(device.GetCountryText(49, text));
    EXPECT_EQ(CString("Germany (49)"), text);
    EXPECT_EQ(49u, device.GetCountryCode());
    EXPECT_FALSE(device.GetCountryText(12345, text));
}

TEST(CntTapiNumbers, AMissingTelephonyAnswersUnavailableAndEveryConnectionFails) {
    Tapi_Test_Config config;
    AddQuietLine(config, "0", "Modem", kLineId);
    Cnt_Tapi_Api::SetLibraryName("kv_no_such_telephony.dll");
    HLINEAPP app = 0;
    DWORD count = 0;
    // The cast makes the expected value signed like the LONG returned; the bare literal is
    // unsigned.
    EXPECT_EQ(static_cast<LONG>(0x80000049), Cnt_Tapi_Api::Initialize(&app, nullptr, nullptr, "x", &count));
    EXPECT_EQ(static_cast<LONG>(0x80000049), Cnt_Tapi_Api::GetCountry(0, Cnt_Tapi_Api::kApiVersion, nullptr));
    {
        // The inner block destroys this connection while the missing library's name is still set,
        // before the name is reset below.
        Tapi_Side side(kLineId, "5550100", true);
        ASSERT_TRUE(side.Attached());
        side.manager.hangUpOnDisconnect = false;
        // Attaching works without a telephony; the failure shows only on dialling. Dial returns
        // false, and the reason reaches the manager while messages are pumped, so the test waits
        // for it before comparing the calls.
        EXPECT_FALSE(side.manager.Dial());
        ASSERT_TRUE(PumpUntilCall(side.manager, "disconnected 6"));
        EXPECT_EQ((std::vector<std::string>{"progress 0", "connecting", "progress 10", "disconnected 6"}),
                  CallsFrom(side.manager, "progress 0"));
        // Without clearing, the wait after Listen would be met at once by the "disconnected 6"
        // left over from the dial.
        side.manager.calls.clear();
        EXPECT_FALSE(side.manager.Listen());
        EXPECT_TRUE(PumpUntilCall(side.manager, "disconnected 6"));
    }
    Cnt_Tapi_Api::SetLibraryName(nullptr);
}

TEST(CntTapiNumbers, ACommunicationsObjectAttachesOnlyToAConnectedCall) {
    Tapi_Test_Config config;
    AddQuietLine(config, "0", "Modem", kLineId);
    Tapi_Side side(kLineId, "5550100");
    Comm comm;
    try {
        // The manager has its device but has neither dialled nor listened, so there is no comm
        // handle to take over. The exception is thrown as a pointer, and the handler must free it
        // with Delete.
        comm.Attach(&side.manager);
        ADD_FAILURE() << "attached without a call";
    } catch (Comm_Serial_Error* e) {
        EXPECT_EQ(Comm_Serial_Error::kInvalidHandle, e->GetErrorCode());
        e->Delete();
    }
    // The failed attach must leave the object unattached, not half set up.
    EXPECT_FALSE(comm.IsAttached());
}
