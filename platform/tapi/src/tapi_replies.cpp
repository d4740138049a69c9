/*
 * Fills the variably sized TAPI structures that answer capability, status, call and dialling
 * queries. Data flows one way: a Var_Reply is built with its fixed part, texts and tables are
 * added behind it and tied to size and offset fields, and Deliver hands the result to the caller's
 * structure. Errors found earlier return before Deliver, so nothing is written to that structure
 * here. Line status and device IDs read the live Layer and Modem, so they need the layer's lock
 * held; the translation replies draw on the location settings and the country table instead.
 */
#include "tapi_replies.h"

#include <cstring>

#include "tapi_config.h"
#include "tapi_dialing.h"
#include "tapi_modem.h"
#include "tapi_state.h"
#include "tapi_var_reply.h"

namespace kvtapi {

namespace {

// The position of a field, for Var_Reply's parts.
#define KV_FIELD(type, field) static_cast<DWORD>(offsetof(type, field))

const char kProviderInfo[] = "Kestravon AT modem telephony";
const char kCardName[] = "None (Direct Dial)";

}  // namespace

// Answers from the line's configuration alone, so neither a running modem nor an open port is
// needed.
LONG ReplyDevCaps(const Line_Config& line, DWORD device, LINEDEVCAPS* caps) {
    Var_Reply reply(kLineDevCapsSize, sizeof(LINEDEVCAPS));
    LINEDEVCAPS& fixed = reply.Fixed<LINEDEVCAPS>();
    fixed.dwPermanentLineID = line.permanentId;
    fixed.dwStringFormat = STRINGFORMAT_ASCII;
    fixed.dwAddressModes = LINEADDRESSMODE_ADDRESSID;
    fixed.dwNumAddresses = 1;
    fixed.dwBearerModes = line.bearerModes;
    fixed.dwMaxRate = 115200;
    fixed.dwMediaModes = line.mediaModes;
    // LINEDEVCAPFLAGS_CLOSEDROP tells applications that closing the line drops an active call, so
    // the closing code has to honour it.
    fixed.dwDevCapFlags = LINEDEVCAPFLAGS_CLOSEDROP | LINEDEVCAPFLAGS_DIALBILLING | LINEDEVCAPFLAGS_DIALQUIET |
                          LINEDEVCAPFLAGS_DIALDIALTONE;
    // Matches Modem, which keeps a single active call handle; raising this alone would promise
    // calls the modem cannot track.
    fixed.dwMaxNumActiveCalls = 1;
    fixed.dwAnswerMode = LINEANSWERMODE_NONE;
    fixed.dwRingModes = 1;
    fixed.dwLineStates = LINEDEVSTATE_RINGING | LINEDEVSTATE_CONNECTED | LINEDEVSTATE_DISCONNECTED |
                         LINEDEVSTATE_INSERVICE | LINEDEVSTATE_OUTOFSERVICE | LINEDEVSTATE_OPEN | LINEDEVSTATE_CLOSE;
    fixed.dwLineFeatures = line.lineFeatures;
    reply.AddText(KV_FIELD(LINEDEVCAPS, dwProviderInfoSize), KV_FIELD(LINEDEVCAPS, dwProviderInfoOffset), kProviderInfo);
    if (!line.name.empty())
        reply.AddText(KV_FIELD(LINEDEVCAPS, dwLineNameSize), KV_FIELD(LINEDEVCAPS, dwLineNameOffset), line.name);
    (void)device;
    return reply.Deliver(caps);
}

// Computes the status from the open lines and the modem at the time of the call. A device without
// a modem still gets a reply, with no features and no in-service flag, rather than an error.
LONG ReplyLineDevStatus(DWORD device, LINEDEVSTATUS* status) {
    Layer& layer = TheLayer();
    Modem* modem = layer.FindModem(device);
    Var_Reply reply(kLineDevStatusSize, sizeof(LINEDEVSTATUS));
    LINEDEVSTATUS& fixed = reply.Fixed<LINEDEVSTATUS>();
    // Opens are kept for all devices together, so they are filtered here. Two opens of this device
    // with media modes 0x10 and 0x04 add 2 to the count and 0x14 to the modes.
    for (const auto& entry : layer.opens) {
        if (entry.second.device != device) continue;
        ++fixed.dwNumOpens;
        fixed.dwOpenMediaModes |= entry.second.mediaModes;
    }
    const bool busy = modem && modem->ActiveCall() != 0;
    fixed.dwNumActiveCalls = busy ? 1 : 0;
    // A busy line offers no features because its modem carries one call at a time. The null test
    // has to come before Config() is read.
    fixed.dwLineFeatures = busy || !modem ? 0 : modem->Config().lineFeatures;
    fixed.dwRingMode = 1;
    // Signal and battery levels are constants, not measurements.
    fixed.dwSignalLevel = 0xFFFF;
    fixed.dwBatteryLevel = 0xFFFF;
    fixed.dwRoamMode = LINEROAMMODE_UNAVAIL;
    // A line whose port is missing from this machine is out of service.
    if (modem && modem->PortExists()) fixed.dwDevStatusFlags = LINEDEVSTATUSFLAGS_CONNECTED | LINEDEVSTATUSFLAGS_INSERVICE;
    return reply.Deliver(status);
}

// Describes the call from its record without asking the modem, so it also works once the call is
// no longer the modem's active one. The line handle is the one passed in, not the one stored in
// the call.
LONG ReplyCallInfo(const Call& call, HLINE line, LINECALLINFO* info) {
    Var_Reply reply(kLineCallInfoSize, sizeof(LINECALLINFO));
    LINECALLINFO& fixed = reply.Fixed<LINECALLINFO>();
    fixed.hLine = line;
    fixed.dwLineDeviceID = call.device;
    fixed.dwBearerMode = LINEBEARERMODE_VOICE;
    fixed.dwMediaMode = LINEMEDIAMODE_DATAMODEM;
    fixed.dwAppSpecific = 0;
    // The set of states a call may report, not its current state, which is call.state.
    fixed.dwCallStates = LINECALLSTATE_IDLE | LINECALLSTATE_OFFERING | LINECALLSTATE_DIALTONE |
                         LINECALLSTATE_DIALING | LINECALLSTATE_PROCEEDING | LINECALLSTATE_CONNECTED |
                         LINECALLSTATE_DISCONNECTED;
    fixed.dwOrigin = call.origin;
    // A RING says nothing about why the call came in, so only calls of other origins get a
    // definite reason.
    fixed.dwReason = call.origin == LINECALLORIGIN_INBOUND ? LINECALLREASON_UNAVAIL : LINECALLREASON_DIRECT;
    fixed.dwCallerIDFlags = LINECALLPARTYID_UNAVAIL;
    fixed.dwCalledIDFlags = LINECALLPARTYID_UNAVAIL;
    fixed.dwConnectedIDFlags = LINECALLPARTYID_UNAVAIL;
    fixed.dwRedirectionIDFlags = LINECALLPARTYID_UNAVAIL;
    fixed.dwRedirectingIDFlags = LINECALLPARTYID_UNAVAIL;
    return reply.Deliver(info);
}

// Compares the class without regard to case, so "COMM" works too; deviceClass must not be null. An
// unknown class returns an error with id untouched.
LONG ReplyDeviceId(Modem& modem, const char* deviceClass, VARSTRING* id) {
    Var_Reply reply(sizeof(VARSTRING), sizeof(VARSTRING));
    VARSTRING& fixed = reply.Fixed<VARSTRING>();
    if (_stricmp(deviceClass, "comm") == 0) {
        fixed.dwStringFormat = STRINGFORMAT_ASCII;
        reply.AddText(KV_FIELD(VARSTRING, dwStringSize), KV_FIELD(VARSTRING, dwStringOffset), modem.Config().port);
        return reply.Deliver(id);
    }
    if (_stricmp(deviceClass, "comm/datamodem") != 0) return LINEERR_INVALDEVICECLASS;
    fixed.dwStringFormat = STRINGFORMAT_BINARY;
    const std::string& name = modem.Config().name;
    // Laid out as handle, name, terminating zero. With an 8-byte handle and a 5-character name
    // that is 8 + 5 + 1 = 14 bytes. The zero fill supplies the terminator and holds the handle's
    // place until it is known.
    std::string part(sizeof(HANDLE) + name.size() + 1, '\0');
    std::memcpy(&part[sizeof(HANDLE)], name.c_str(), name.size());
    reply.AddPart(KV_FIELD(VARSTRING, dwStringSize), KV_FIELD(VARSTRING, dwStringOffset), part.data(),
                  static_cast<DWORD>(part.size()));
    // A caller that only probes for the size must not cause a duplicate: it would never see the
    // handle and so could not close it.
    if (reply.FitsIn(id)) {
        // The caller owns the duplicate and closes it; the layer keeps its own handle.
        HANDLE duplicate = modem.DuplicatePort();
        // A closed port has no handle to duplicate. Only a caller with enough room gets this
        // error; a smaller structure goes on to Deliver.
        if (!duplicate) return LINEERR_OPERATIONFAILED;
        // The handle's place is the start of the first part after the fixed VARSTRING. Adding
        // another part ahead of it would make this overwrite the wrong bytes.
        std::memcpy(reply.At(static_cast<DWORD>(sizeof(VARSTRING))), &duplicate, sizeof duplicate);
    }
    return reply.Deliver(id);
}

// Reads the location settings on each call. A country ID missing from the table is reported as a
// corrupt configuration before any reply is built.
LONG ReplyTranslateCaps(LINETRANSLATECAPS* caps) {
    const Location_Config location = ReadLocationConfig();
    const Country* country = FindCountry(location.countryId);
    if (!country) return LINEERR_INIFILECORRUPT;
    Var_Reply reply(sizeof(LINETRANSLATECAPS), sizeof(LINETRANSLATECAPS));
    LINETRANSLATECAPS& fixed = reply.Fixed<LINETRANSLATECAPS>();
    fixed.dwNumLocations = 1;
    fixed.dwCurrentLocationID = 1;
    fixed.dwNumCards = 1;
    fixed.dwCurrentPreferredCardID = 0;
    // The one location and the one card; their texts follow each list.
    const DWORD locationAt = reply.Reserve(sizeof(LINELOCATIONENTRY));
    reply.SetDword(KV_FIELD(LINETRANSLATECAPS, dwLocationListSize), sizeof(LINELOCATIONENTRY));
    reply.SetDword(KV_FIELD(LINETRANSLATECAPS, dwLocationListOffset), locationAt);
    // Appends the text first, because its position is known only then, and stores size and offset
    // in the given fields. The size counts the terminating zero: "Home" gives 5.
    auto setText = [&](DWORD sizeField, DWORD offsetField, const std::string& text) {
        const DWORD at = reply.Append(text.c_str(), static_cast<DWORD>(text.size() + 1));
        reply.SetDword(sizeField, static_cast<DWORD>(text.size() + 1));
        reply.SetDword(offsetField, at);
    };
    // Must equal dwCurrentLocationID above, by which a caller finds the current entry.
    reply.SetDword(locationAt + KV_FIELD(LINELOCATIONENTRY, dwPermanentLocationID), 1);
    reply.SetDword(locationAt + KV_FIELD(LINELOCATIONENTRY, dwCountryCode), country->code);
    reply.SetDword(locationAt + KV_FIELD(LINELOCATIONENTRY, dwCountryID), country->id);
    setText(locationAt + KV_FIELD(LINELOCATIONENTRY, dwLocationNameSize),
            locationAt + KV_FIELD(LINELOCATIONENTRY, dwLocationNameOffset), location.name);
    setText(locationAt + KV_FIELD(LINELOCATIONENTRY, dwCityCodeSize),
            locationAt + KV_FIELD(LINELOCATIONENTRY, dwCityCodeOffset), location.areaCode);
    // Reserved after the location's texts, so its position varies with their lengths and has to
    // come from Reserve.
    const DWORD cardAt = reply.Reserve(sizeof(LINECARDENTRY));
    reply.SetDword(KV_FIELD(LINETRANSLATECAPS, dwCardListSize), sizeof(LINECARDENTRY));
    reply.SetDword(KV_FIELD(LINETRANSLATECAPS, dwCardListOffset), cardAt);
    setText(cardAt + KV_FIELD(LINECARDENTRY, dwCardNameSize), cardAt + KV_FIELD(LINECARDENTRY, dwCardNameOffset),
            kCardName);
    // The card has no rules of its own; it takes those of the location's country.
    setText(cardAt + KV_FIELD(LINECARDENTRY, dwSameAreaRuleSize),
            cardAt + KV_FIELD(LINECARDENTRY, dwSameAreaRuleOffset), country->sameAreaRule);
    setText(cardAt + KV_FIELD(LINECARDENTRY, dwLongDistanceRuleSize),
            cardAt + KV_FIELD(LINECARDENTRY, dwLongDistanceRuleOffset), country->longDistanceRule);
    setText(cardAt + KV_FIELD(LINECARDENTRY, dwInternationalRuleSize),
            cardAt + KV_FIELD(LINECARDENTRY, dwInternationalRuleOffset), country->internationalRule);
    reply.MarkPart(KV_FIELD(LINETRANSLATECAPS, dwLocationListSize), KV_FIELD(LINETRANSLATECAPS, dwLocationListOffset));
    reply.MarkPart(KV_FIELD(LINETRANSLATECAPS, dwCardListSize), KV_FIELD(LINETRANSLATECAPS, dwCardListOffset));
    return reply.Deliver(caps);
}

// A countryId of 0 selects the whole table, any other value that one country. The collected
// pointers refer into the table, which must outlive their use below.
LONG ReplyCountryList(DWORD countryId, LINECOUNTRYLIST* list) {
    std::vector<const Country*> wanted;
    for (const Country& country : Countries())
        if (countryId == 0 || country.id == countryId) wanted.push_back(&country);
    if (wanted.empty()) return LINEERR_INVALCOUNTRYCODE;
    Var_Reply reply(sizeof(LINECOUNTRYLIST), sizeof(LINECOUNTRYLIST));
    reply.Fixed<LINECOUNTRYLIST>().dwNumCountries = static_cast<DWORD>(wanted.size());
    const DWORD entriesSize = static_cast<DWORD>(wanted.size() * sizeof(LINECOUNTRYENTRY));
    // All entries are reserved as one block before any text, so they stay adjacent and entry i
    // lies at entriesAt + i * sizeof(LINECOUNTRYENTRY).
    const DWORD entriesAt = reply.Reserve(entriesSize);
    reply.SetDword(KV_FIELD(LINECOUNTRYLIST, dwCountryListSize), entriesSize);
    reply.SetDword(KV_FIELD(LINECOUNTRYLIST, dwCountryListOffset), entriesAt);
    reply.MarkPart(KV_FIELD(LINECOUNTRYLIST, dwCountryListSize), KV_FIELD(LINECOUNTRYLIST, dwCountryListOffset));
    for (size_t i = 0; i < wanted.size(); ++i) {
        const Country& country = *wanted[i];
        const DWORD at = entriesAt + static_cast<DWORD>(i * sizeof(LINECOUNTRYENTRY));
        reply.SetDword(at + KV_FIELD(LINECOUNTRYENTRY, dwCountryID), country.id);
        reply.SetDword(at + KV_FIELD(LINECOUNTRYENTRY, dwCountryCode), country.code);
        // The next country of the whole table, also when one country was asked for.
        DWORD next = 0;
        const auto& all = Countries();
        // Stops before the last entry, which therefore keeps 0 and ends the chain. With IDs 1, 44,
        // 49 in the table, 44 gets 49 and 49 gets 0.
        for (size_t k = 0; k + 1 < all.size(); ++k)
            if (all[k].id == country.id) next = all[k + 1].id;
        reply.SetDword(at + KV_FIELD(LINECOUNTRYENTRY, dwNextCountryID), next);
        // Each pair must name the size field, since the offset field's position is derived from
        // it.
        const std::pair<DWORD, const char*> texts[] = {
            {KV_FIELD(LINECOUNTRYENTRY, dwCountryNameSize), country.name},
            {KV_FIELD(LINECOUNTRYENTRY, dwSameAreaRuleSize), country.sameAreaRule},
            {KV_FIELD(LINECOUNTRYENTRY, dwLongDistanceRuleSize), country.longDistanceRule},
            {KV_FIELD(LINECOUNTRYENTRY, dwInternationalRuleSize), country.internationalRule},
        };
        for (const auto& text : texts) {
            // An empty rule still takes one byte, its terminating zero, and so has size 1.
            const DWORD size = static_cast<DWORD>(std::strlen(text.second) + 1);
            const DWORD textAt = reply.Append(text.second, size);
            // Each size field is followed by its offset field.
            reply.SetDword(at + text.first, size);
            reply.SetDword(at + text.first + sizeof(DWORD), textAt);
        }
    }
    return reply.Deliver(list);
}

// Only packs a translation made beforehand; both strings are added even when empty.
LONG ReplyTranslateOutput(const Translation& translation, LINETRANSLATEOUTPUT* output) {
    Var_Reply reply(sizeof(LINETRANSLATEOUTPUT), sizeof(LINETRANSLATEOUTPUT));
    LINETRANSLATEOUTPUT& fixed = reply.Fixed<LINETRANSLATEOUTPUT>();
    fixed.dwCurrentCountry = translation.currentCountry;
    fixed.dwDestCountry = translation.destCountry;
    fixed.dwTranslateResults = translation.results;
    reply.AddText(KV_FIELD(LINETRANSLATEOUTPUT, dwDialableStringSize),
                  KV_FIELD(LINETRANSLATEOUTPUT, dwDialableStringOffset), translation.dialable);
    reply.AddText(KV_FIELD(LINETRANSLATEOUTPUT, dwDisplayableStringSize),
                  KV_FIELD(LINETRANSLATEOUTPUT, dwDisplayableStringOffset), translation.displayable);
    return reply.Deliver(output);
}

}  // namespace kvtapi
