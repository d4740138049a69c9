// The telephony layer's lines and structures without a modem: the lines listed in the
// registry, the interface version, and variably sized structures that honour the caller's
// dwTotalSize and say what they need.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/tapi_lines.h"
#include "tapi_layer_client.h"

using namespace kv_test;

namespace {

// Drives the telephony functions as an application would, with lines described in a
// Tapi_Test_Config and no modem behind them. The lines have to be added before the Tapi_Client is
// made, since each test lists them first and then passes the client's App() handle to the calls.
// Variable-size results land in a Guarded buffer, which states its size to the function and
// afterwards shows whether more was written. Where the size is not known beforehand, the call is
// made twice: once with the fixed part to learn dwNeededSize, then with that many bytes.
const DWORD kLineDevCapsSize = 240;  // the fixed part at version 1.4
// Must not be zero, or a tail cleared by mistake would look untouched.
const BYTE kUntouched = 0xA5;

// A structure of `total` bytes in a larger buffer filled with kUntouched, so that writing
// past dwTotalSize shows.
struct Guarded {
    // Guarded(240) allocates 304 bytes, clears the first 240, stores 240 in the first four and
    // leaves 64 guard bytes of 0xA5. The size goes at offset 0 because dwTotalSize is the first
    // member of these structures, and the callee reads it from there.
    explicit Guarded(DWORD total) : bytes(total + 64, kUntouched) {
        std::memset(bytes.data(), 0, total);
        std::memcpy(bytes.data(), &total, sizeof total);
        this->total = total;
    }
    // The pointer looks into the vector's own bytes, so it is good only while this object lives
    // and the vector is not resized.
    template <class T>
    T* As() {
        return reinterpret_cast<T*>(bytes.data());
    }
    bool TailUntouched() const {
        // Starts at the first byte the callee may not write: with a total of 76 it checks bytes 76
        // to 139.
        for (size_t i = total; i < bytes.size(); ++i)
            if (bytes[i] != kUntouched) return false;
        return true;
    }
    std::vector<BYTE> bytes;
    DWORD total;
};

// The id is the permanent line id, which comes back in dwPermanentLineID. It is not the device
// number that calls take, which counts from 0. Each line gets the same port name, which the
// structure test expects back from lineGetID.
void AddLine(Tapi_Test_Config& config, const std::string& key, const std::string& name, DWORD id) {
    Tapi_Test_Line line;
    line.key = key;
    line.name = name;
    line.port = "COM242";
    line.lineId = id;
    config.AddLine(line);
}

}  // namespace

TEST(TapiLayer, LinesComeFromTheRegistryAtTheOneVersionItSpeaks) {
    Tapi_Test_Config config;
    // Two lines make 0 and 1 the valid device numbers, so 2 is the first bad one below.
    AddLine(config, "a", "First", 0x11);
    AddLine(config, "b", "Second", 0x22);
    Tapi_Client client;
    ASSERT_TRUE(client.Initialized());
    EXPECT_EQ(2u, client.DeviceCount());
    struct Case {
        DWORD low, high;
        LONG result;
        DWORD version;
    };
    // The high word is the major version and the low word the minor one, so 0x00010004 is 1.4. A
    // range from 1.3 to 2.0 settles on 1.4, and one that ends at 1.3 on 1.3. Ranges wholly above
    // (2.0 to 3.1) or wholly below (1.0 to 1.2) are refused.
    const Case cases[] = {
        {0x00010004, 0x00010004, 0, 0x00010004},
        {0x00010003, 0x00020000, 0, 0x00010004},
        {0x00010003, 0x00010003, 0, 0x00010003},
        {0x00020000, 0x00030001, static_cast<LONG>(LINEERR_INCOMPATIBLEAPIVERSION), 0},
        {0x00010000, 0x00010002, static_cast<LONG>(LINEERR_INCOMPATIBLEAPIVERSION), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        DWORD version = 0;
        LINEEXTENSIONID extension;
        EXPECT_EQ(c.result, ::lineNegotiateAPIVersion(client.App(), 1, c.low, c.high, &version, &extension));
        // A refused range promises nothing about the version, so the 0 in those rows is not
        // compared.
        if (c.result == 0) {
            EXPECT_EQ(c.version, version);
        }
    }
    DWORD version = 0;
    LINEEXTENSIONID extension;
    EXPECT_EQ(static_cast<LONG>(LINEERR_BADDEVICEID), ::lineNegotiateAPIVersion(client.App(), 2, kTapiVersion, kTapiVersion, &version, &extension));
    // Device 0 exists and the version is a good one, so the handle alone can cause this error.
    EXPECT_EQ(static_cast<LONG>(LINEERR_INVALAPPHANDLE), ::lineNegotiateAPIVersion(client.App() + 1000, 0, kTapiVersion, kTapiVersion, &version, &extension));
}

TEST(TapiLayer, StructuresHonourTheCallersSizeAndSayWhatTheyNeed) {
    Tapi_Test_Config config;
    AddLine(config, "a", "A modem with a long enough name", 0x77);
    Tapi_Client client;
    ASSERT_TRUE(client.Initialized());

    // 236 bytes, four short of the fixed part: the call has to fail rather than fill in what fits.
    Guarded tooSmall(kLineDevCapsSize - 4);
    EXPECT_EQ(static_cast<LONG>(LINEERR_STRUCTURETOOSMALL),
              ::lineGetDevCaps(client.App(), 0, kTapiVersion, 0, tooSmall.As<LINEDEVCAPS>()));
    EXPECT_TRUE(tooSmall.TailUntouched());

    // The fixed part alone: no name, and the size that holds it.
    Guarded fixed(kLineDevCapsSize);
    ASSERT_EQ(0, ::lineGetDevCaps(client.App(), 0, kTapiVersion, 0, fixed.As<LINEDEVCAPS>()));
    const LINEDEVCAPS* caps = fixed.As<LINEDEVCAPS>();
    EXPECT_TRUE(fixed.TailUntouched()) << "written past dwTotalSize";
    EXPECT_EQ(kLineDevCapsSize, caps->dwTotalSize);
    EXPECT_EQ(kLineDevCapsSize, caps->dwUsedSize);
    // The name does not fit in 240 bytes, so the size needed must be larger than the size used.
    EXPECT_GT(caps->dwNeededSize, kLineDevCapsSize);
    // Size and offset are both zero when the name is left out, so a caller is not led to data that
    // is not there.
    EXPECT_EQ(0u, caps->dwLineNameSize);
    EXPECT_EQ(0u, caps->dwLineNameOffset);
    EXPECT_EQ(0x77u, caps->dwPermanentLineID);
    EXPECT_EQ(static_cast<DWORD>(LINEMEDIAMODE_DATAMODEM), caps->dwMediaModes);

    // Asked again with the needed size: everything, the name inside the structure.
    const DWORD needed = caps->dwNeededSize;
    Guarded whole(needed);
    ASSERT_EQ(0, ::lineGetDevCaps(client.App(), 0, kTapiVersion, 0, whole.As<LINEDEVCAPS>()));
    // From here caps looks into the new buffer; the needed size was copied out of the old one
    // first.
    caps = whole.As<LINEDEVCAPS>();
    EXPECT_TRUE(whole.TailUntouched());
    EXPECT_EQ(needed, caps->dwUsedSize);
    // The name must start behind the fixed part and end within the needed size. Both are asserted
    // because the comparison below reads at that offset.
    ASSERT_GE(caps->dwLineNameOffset, kLineDevCapsSize);
    ASSERT_LE(caps->dwLineNameOffset + caps->dwLineNameSize, needed);
    EXPECT_STREQ("A modem with a long enough name",
                 reinterpret_cast<const char*>(whole.bytes.data() + caps->dwLineNameOffset));

    // The country list walks from each country to the next.
    Guarded head(sizeof(LINECOUNTRYLIST));
    // Only the fixed part is offered, so the call succeeds with an empty list and reports the size
    // for the second call.
    ASSERT_EQ(0, ::lineGetCountry(0, kTapiVersion, head.As<LINECOUNTRYLIST>()));
    EXPECT_EQ(0u, head.As<LINECOUNTRYLIST>()->dwCountryListSize);
    Guarded countries(head.As<LINECOUNTRYLIST>()->dwNeededSize);
    ASSERT_EQ(0, ::lineGetCountry(0, kTapiVersion, countries.As<LINECOUNTRYLIST>()));
    const LINECOUNTRYLIST* list = countries.As<LINECOUNTRYLIST>();
    ASSERT_EQ(list->dwNumCountries * sizeof(LINECOUNTRYENTRY), list->dwCountryListSize);
    const auto* entries = reinterpret_cast<const LINECOUNTRYENTRY*>(countries.bytes.data() + list->dwCountryListOffset);
    // Each entry but the last names its successor's id, and the last holds 0 to end the chain.
    for (DWORD i = 0; i + 1 < list->dwNumCountries; ++i) EXPECT_EQ(entries[i + 1].dwCountryID, entries[i].dwNextCountryID);
    EXPECT_EQ(0u, entries[list->dwNumCountries - 1].dwNextCountryID);
    EXPECT_EQ(static_cast<LONG>(LINEERR_INVALCOUNTRYCODE), ::lineGetCountry(999, kTapiVersion, countries.As<LINECOUNTRYLIST>()));

    // Without a call, no comm handle: the port is not open.
    HLINE line = client.Open(0, LINECALLPRIVILEGE_NONE, 0);
    ASSERT_NE(0u, line);
    Guarded id(sizeof(VARSTRING) + 64);
    // The class is a known one, so the error differs from that for "wave/in" below: the handle
    // cannot be had, but the class exists.
    EXPECT_EQ(static_cast<LONG>(LINEERR_OPERATIONFAILED),
              ::lineGetID(line, 0, 0, LINECALLSELECT_LINE, id.As<VARSTRING>(), "comm/datamodem"));
    EXPECT_EQ(static_cast<LONG>(LINEERR_INVALDEVICECLASS),
              ::lineGetID(line, 0, 0, LINECALLSELECT_LINE, id.As<VARSTRING>(), "wave/in"));
    // Plain "comm" asks for the port's name, which comes from the line's settings and needs no
    // open port.
    ASSERT_EQ(0, ::lineGetID(line, 0, 0, LINECALLSELECT_LINE, id.As<VARSTRING>(), "comm"));
    EXPECT_STREQ("COM242", reinterpret_cast<const char*>(id.bytes.data() + id.As<VARSTRING>()->dwStringOffset));
    // Its port missing, the line is out of service and takes no call.
    Guarded status(76);
    ASSERT_EQ(0, ::lineGetLineDevStatus(line, status.As<LINEDEVSTATUS>()));
    EXPECT_EQ(0u, status.As<LINEDEVSTATUS>()->dwDevStatusFlags & LINEDEVSTATUSFLAGS_INSERVICE);
    // The one open is the client.Open above.
    EXPECT_EQ(1u, status.As<LINEDEVSTATUS>()->dwNumOpens);
    EXPECT_TRUE(status.TailUntouched());
    HCALL call = 0;
    EXPECT_EQ(static_cast<LONG>(LINEERR_RESOURCEUNAVAIL), ::lineMakeCall(line, &call, "5550002", 0, nullptr));
    // The port is missing here too, yet the answer is the address error, so the address is checked
    // before the port.
    EXPECT_EQ(static_cast<LONG>(LINEERR_INVALADDRESS), ::lineMakeCall(line, &call, "", 0, nullptr));
    EXPECT_EQ(0, ::lineClose(line));
    // Closing ends the handle's life, so a second close has to be refused.
    EXPECT_EQ(static_cast<LONG>(LINEERR_INVALLINEHANDLE), ::lineClose(line));
}
