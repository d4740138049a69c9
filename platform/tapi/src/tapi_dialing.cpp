/*
 * Turns an address text into the digits to dial from the configured location. TranslateAddress
 * trims the text, looks up the location's country and has ParseCanonical split a "+" address into
 * country code, area and number; it then picks one of that country's three rules, which ApplyRule
 * expands. An address without "+" skips both parsing and rules. The constant country table is the
 * only state kept here between calls.
 */
#include "tapi_dialing.h"

#include <cctype>

#include "tapi_config.h"
#include "tapi_layer.h"

namespace kvtapi {

const std::vector<Country>& Countries() {
    // Ids are unique but codes are not: ids 1 and 107 both have code 1, so lookups go by id while
    // rules are chosen by code. FindCountry hands out pointers into this table, valid because it
    // never changes.
    static const std::vector<Country> countries = {
        {1, 1, "United States of America", "G", "1FG", "011EFG"},
        {33, 33, "France", "G", "0FG", "00EFG"},
        {44, 44, "United Kingdom", "G", "0FG", "00EFG"},
        {49, 49, "Germany", "G", "0FG", "00EFG"},
        {61, 61, "Australia", "G", "0FG", "0011EFG"},
        {107, 1, "Canada", "G", "1FG", "011EFG"},
    };
    return countries;
}

const Country* FindCountry(DWORD id) {
    for (const Country& country : Countries())
        if (country.id == id) return &country;
    return nullptr;
}

// Rule "00EFG" with code 44, area "20" and number "123456" gives "004420123456". An empty area
// simply adds nothing.
std::string ApplyRule(const char* rule, DWORD countryCode, const std::string& area, const std::string& number) {
    std::string out;
    for (const char* c = rule; *c; ++c) {
        if (*c == 'E') out += std::to_string(countryCode);
        else if (*c == 'F') out += area;
        else if (*c == 'G') out += number;
        else out += *c;
    }
    return out;
}

namespace {

std::string Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// A modem dials digits and its own dial modifiers; the separators people write between
// digit groups are left out.
std::string DialableDigits(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')' && c != '/') out += c;
    return out;
}

// "+C (A) N" or "+C N": false when malformed.
bool ParseCanonical(const std::string& address, DWORD& countryCode, std::string& area, std::string& number) {
    size_t at = 1;
    const size_t digitsStart = at;
    unsigned long code = 0;
    // Four digits at most, so the code stays below 10000 and cannot overflow. "+44 (20) 7946"
    // gives 44, "20" and "7946".
    while (at < address.size() && std::isdigit(static_cast<unsigned char>(address[at])) && at - digitsStart < 4)
        code = code * 10 + static_cast<unsigned long>(address[at++] - '0');
    if (at == digitsStart || code == 0) return false;
    while (at < address.size() && address[at] == ' ') ++at;
    area.clear();
    if (at < address.size() && address[at] == '(') {
        const size_t close = address.find(')', at);
        if (close == std::string::npos) return false;
        area = DialableDigits(Trimmed(address.substr(at + 1, close - at - 1)));
        at = close + 1;
    }
    number = DialableDigits(Trimmed(address.substr(at)));
    countryCode = code;
    // A country code alone, such as "+44", is malformed.
    return !number.empty();
}

}  // namespace

LONG TranslateAddress(const std::string& address, Translation& out) {
    const std::string text = Trimmed(address);
    if (text.empty()) return LINEERR_INVALADDRESS;
    const Location_Config location = ReadLocationConfig();
    const Country* here = FindCountry(location.countryId);
    if (!here) return LINEERR_INIFILECORRUPT;
    out = Translation();
    out.currentCountry = here->code;
    // destCountry and results keep their 0 here, which marks the address as not canonical.
    if (text[0] != '+') {
        out.dialable = text;
        out.displayable = text;
        return 0;
    }
    DWORD code = 0;
    std::string area, number;
    if (!ParseCanonical(text, code, area, number)) return LINEERR_INVALADDRESS;
    out.destCountry = code;
    out.results = LINETRANSLATERESULT_CANONICAL;
    const char* rule;
    if (code != here->code) {
        // With a location in country 1, area "425", "+44 (20) 7946" takes this branch and "+1
        // (206) 5550100" the last one, dialled as "12065550100".
        rule = here->internationalRule;
        out.results |= LINETRANSLATERESULT_INTERNATIONAL;
    } else if (area.empty() || area == location.areaCode) {
        // An address without an area counts as local.
        rule = here->sameAreaRule;
        out.results |= LINETRANSLATERESULT_LOCAL;
    } else {
        rule = here->longDistanceRule;
        out.results |= LINETRANSLATERESULT_LONGDISTANCE;
    }
    out.dialable = ApplyRule(rule, code, area, number);
    // No calling cards here, so nothing of the dialable string needs hiding.
    out.displayable = out.dialable;
    return 0;
}

}  // namespace kvtapi
