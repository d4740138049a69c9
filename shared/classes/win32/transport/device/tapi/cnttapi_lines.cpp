// The lines, countries and numbers of a modem connection: which lines can make data calls,
// the telephony's countries, and the number to dial under the current location's rules.
#include "classes/win32/transport/device/tapi/cnttapi.h"

#include <cstring>

#include "classes/win32/transport/device/tapi/cnttapi_query.h"

using namespace Cnt_Tapi_Api;

namespace {

// Initial sizes of the structures; each grows to what the telephony needs.
const DWORD kTranslateCapsSize = 44;
const DWORD kTranslateOutputSize = 40;
// Header, one entry and 64 bytes of text: 24 + 44 + 64 = 132 bytes, so a list of one country may
// fit at the first ask.
const DWORD kCountryListSize = sizeof(LINECOUNTRYLIST) + sizeof(LINECOUNTRYENTRY) + 64;

// The country list of one id (0: all), or false.
bool CountryList(DWORD countryId, std::vector<BYTE>& list) {
    return Cnt_Tapi_Query::Grow(list, kCountryListSize, [&](void* buffer) {
               return GetCountry(countryId, kApiVersion, static_cast<LINECOUNTRYLIST*>(buffer));
           }) == 0;
}

// The entries of a country list that lie inside it.
std::vector<LINECOUNTRYENTRY> Entries(const std::vector<BYTE>& list) {
    const LINECOUNTRYLIST& head = Cnt_Tapi_Query::As<LINECOUNTRYLIST>(list);
    const std::vector<BYTE> bytes = Cnt_Tapi_Query::Bytes(list, head.dwCountryListSize, head.dwCountryListOffset);
    // The count the list claims is capped by the entries its bytes can hold: 3 claimed in 100
    // bytes of 44-byte entries gives 100 / 44 = 2.
    std::vector<LINECOUNTRYENTRY> entries(std::min<size_t>(head.dwNumCountries, bytes.size() / sizeof(LINECOUNTRYENTRY)));
    if (!entries.empty()) std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(LINECOUNTRYENTRY));
    return entries;
}

CString CountryText(const std::vector<BYTE>& list, const LINECOUNTRYENTRY& entry) {
    CString text;
    // A CString is cast before it goes through the variable arguments; the name France with code
    // 33 gives "France (33)".
    text.Format("%s (%lu)", static_cast<const char*>(Cnt_Tapi_Query::Text(list, entry.dwCountryNameSize, entry.dwCountryNameOffset)),
                static_cast<unsigned long>(entry.dwCountryCode));
    return text;
}

}  // namespace

// Fails only when the telephony cannot be initialised; a device that refuses a query is skipped,
// so an empty list can come with true.
bool CntTapi::GetUsableLines(std::vector<Line>& lines) {
    lines.clear();
    if (!Initialize()) return false;
    for (DWORD device = 0; device < m_deviceCount; ++device) {
        DWORD version = 0;
        LINEEXTENSIONID extension = {};
        // Lowest and highest version are the same, so a device that cannot speak 1.4 is left out.
        if (NegotiateAPIVersion(m_app, device, kApiVersion, kApiVersion, &version, &extension) != 0) continue;
        std::vector<BYTE> caps;
        if (Cnt_Tapi_Query::Grow(caps, kLineDevCapsSize, [&](void* buffer) {
                return GetDevCaps(m_app, device, version, 0, static_cast<LINEDEVCAPS*>(buffer));
            }) != 0)
            continue;
        const LINEDEVCAPS& fixed = Cnt_Tapi_Query::As<LINEDEVCAPS>(caps);
        Line line;
        line.name = Cnt_Tapi_Query::Text(caps, fixed.dwLineNameSize, fixed.dwLineNameOffset);
        line.permanentId = fixed.dwPermanentLineID;
        line.device = device;
        line.version = version;
        if (!line.name.IsEmpty() && (fixed.dwMediaModes & LINEMEDIAMODE_DATAMODEM) &&
            (fixed.dwLineFeatures & LINEFEATURE_MAKECALL) && (fixed.dwBearerModes & LINEBEARERMODE_VOICE))
            lines.push_back(line);
    }
    return true;
}

// The permanent id is what FindLine and SelectNextDevice search by; the device number and version
// change together under m_lock. Returns true so that callers can return its result directly.
bool CntTapi::SelectLine(const Line& line) {
    m_permanentLineId = line.permanentId;
    m_deviceName = line.name;
    Osc_Lock hold(m_lock);
    m_device = line.device;
    m_version = line.version;
    return true;
}

// Lists the lines afresh, since a line's device number can change while its permanent id stays,
// and stores the current number through SelectLine. If listing fails, the list is empty and the
// result is false.
bool CntTapi::FindLine() {
    std::vector<Line> lines;
    GetUsableLines(lines);
    for (const Line& line : lines)
        if (line.permanentId == m_permanentLineId) return SelectLine(line);
    return false;
}

// With lines A, B, C: from B it selects C and returns true; from C it selects A and returns false,
// which tells the caller that the round is complete. A sole line that is already selected is
// selected again with false.
bool CntTapi::SelectNextDevice() {
    std::vector<Line> lines;
    GetUsableLines(lines);
    if (lines.empty()) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].permanentId != m_permanentLineId) continue;
        if (i + 1 == lines.size()) {
            SelectLine(lines.front());
            return false;  // wrapped round
        }
        return SelectLine(lines[i + 1]);
    }
    // The selected line is no longer listed, so the round starts at the first.
    return SelectLine(lines.front());
}

bool CntTapi::SelectDevice(const CString& name) {
    std::vector<Line> lines;
    GetUsableLines(lines);
    for (const Line& line : lines)
        if (line.name.CompareNoCase(name) == 0) return SelectLine(line);
    return false;
}

bool CntTapi::GetCountries(std::vector<Country>& countries) {
    countries.clear();
    std::vector<BYTE> list;
    // Needs no Initialize, as lineGetCountry takes no application handle.
    if (!CountryList(0, list)) return false;
    for (const LINECOUNTRYENTRY& entry : Entries(list)) {
        Country country;
        country.text = CountryText(list, entry);
        country.id = entry.dwCountryID;
        country.code = entry.dwCountryCode;
        countries.push_back(country);
    }
    return true;
}

bool CntTapi::GetCountryText(DWORD countryId, CString& text) {
    std::vector<BYTE> list;
    if (!CountryList(countryId, list)) return false;
    const std::vector<LINECOUNTRYENTRY> entries = Entries(list);
    if (entries.empty()) return false;
    text = CountryText(list, entries.front());
    // GetCurrentCountry and, through it, BuildNumber rely on this side effect for the country
    // code.
    m_countryCode = entries.front().dwCountryCode;
    return true;
}

bool CntTapi::GetCurrentCountry(Country& country) {
    if (!Initialize()) return false;
    std::vector<BYTE> caps;
    if (Cnt_Tapi_Query::Grow(caps, kTranslateCapsSize, [&](void* buffer) {
            return GetTranslateCaps(m_app, kApiVersion, static_cast<LINETRANSLATECAPS*>(buffer));
        }) != 0)
        return false;
    const LINETRANSLATECAPS& fixed = Cnt_Tapi_Query::As<LINETRANSLATECAPS>(caps);
    const std::vector<BYTE> bytes = Cnt_Tapi_Query::Bytes(caps, fixed.dwLocationListSize, fixed.dwLocationListOffset);
    DWORD countryId = 0;
    for (size_t at = 0; at + sizeof(LINELOCATIONENTRY) <= bytes.size(); at += sizeof(LINELOCATIONENTRY)) {
        LINELOCATIONENTRY location;
        std::memcpy(&location, bytes.data() + at, sizeof location);
        if (location.dwPermanentLocationID == fixed.dwCurrentLocationID) countryId = location.dwCountryID;
    }
    // 0 means that no entry matched the current location or that the matching one names no
    // country.
    if (countryId == 0 || !GetCountryText(countryId, country.text)) return false;
    country.id = countryId;
    country.code = m_countryCode;
    return true;
}

bool CntTapi::BuildNumber() {
    // Without dialing rules neither the telephony nor a line is consulted, and m_canonical keeps
    // its old value.
    if (!m_useDialingRules) {
        Osc_Lock hold(m_lock);
        m_address = m_phoneNumber;
        m_dialable = m_phoneNumber;
        return true;
    }
    if (!Initialize()) return false;
    // GetCurrentCountry also sets m_countryCode, through GetCountryText, so just the id and text
    // are copied here.
    if (m_countryId == 0 || m_countryCode == 0) {
        Country current;
        if (!GetCurrentCountry(current)) return false;
        m_countryId = current.id;
        m_countryText = current.text;
    }
    // Refreshes m_device and m_version before the translation uses them.
    if (!FindLine()) return false;
    CString area = m_areaCode, number = m_phoneNumber;
    area.TrimRight();
    number.TrimRight();
    CString canonical;
    // Code 49, area 30 and number 1234567 give "+49 (30) 1234567"; with an empty area, "+49
    // 1234567".
    canonical.Format("+%lu ", static_cast<unsigned long>(m_countryCode));
    if (!area.IsEmpty()) canonical += "(" + area + ") ";
    canonical += number;
    std::vector<BYTE> output;
    const LONG result = Cnt_Tapi_Query::Grow(output, kTranslateOutputSize, [&](void* buffer) {
        return TranslateAddress(m_app, m_device, m_version, canonical, 0, LINETRANSLATEOPTION_CANCELCALLWAITING,
                                static_cast<LINETRANSLATEOUTPUT*>(buffer));
    });
    // Reports failure even after the dialog, so the caller has to build the number again.
    if (result == static_cast<LONG>(LINEERR_INIFILECORRUPT)) {
        // The telephony's locations are broken: the user repairs them in its dialog.
        TranslateDialog(m_app, m_device, m_version, ::GetFocus(), "");
        return false;
    }
    if (result != 0) return false;
    const LINETRANSLATEOUTPUT& translated = Cnt_Tapi_Query::As<LINETRANSLATEOUTPUT>(output);
    CString displayable = Cnt_Tapi_Query::Text(output, translated.dwDisplayableStringSize, translated.dwDisplayableStringOffset);
    displayable.TrimLeft();
    // Taken only now, so the lock is not held while the telephony translates; the three results
    // are then replaced together.
    Osc_Lock hold(m_lock);
    m_canonical = canonical;
    m_dialable = Cnt_Tapi_Query::Text(output, translated.dwDialableStringSize, translated.dwDialableStringOffset);
    m_address = displayable;
    return true;
}
