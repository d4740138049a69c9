/*
 * Pairs makers of settings records with the exact text those records are expected to write. The
 * small functions build one record per call, either with its defaults or with chosen values, and
 * the table in RecordSamples joins each maker to its stream flags, its text and the way the record
 * refuses another version. SampleRecordOf looks a row up by name and runs its maker, so callers
 * get a record of their own while the table stays shared and constant. The texts are literals and
 * not output captured from the records, so a change to a maker needs the same change in its row.
 */
#include "settings/record_samples.h"

#include <cstring>

#include "product_test_support.h"
#include "program/aps_system_configuration.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_cover_note.h"
#include "settings/aps_display_settings.h"
#include "settings/aps_queued_file_settings.h"
#include "settings/aps_user_info.h"
#include "settings/aps_xfer_settings.h"
#include "settings/cnt_retry_setting.h"

namespace kv_test {

namespace {

// The framed forms of the landed parts, as they write their defaults.
const std::string kEmpty = "(0 ,0 ,)";
// The address comes first and the unique name sits in a nested record with a version mark of its
// own, as the filled connect sample shows. The 17 is the length of the directory server's name.
const std::string kSocketDefault = "< 1 >23 ," + kEmpty + "< 1 >" + kEmpty + " ,(17 ,0 ,ils.morvenhal.com)";
// The four empty strings include the area code (second), the phone number (third) and the device
// name (fourth). The 0 after them is the permanent line id.
const std::string kTapiDefault = "< 1 >1 ,1 ," + kEmpty + " ," + kEmpty + " ," + kEmpty + " ," + kEmpty + " ,0 ,1";
const std::string kTransferDefault = "< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,4 ,2 ,(0 ,0 ,) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1)";

// Gives a maker and not a record, so a row in the constant table can hand out a new default record
// at each call. The pointer is wrapped as the base type because the makers share one signature.
template <class Record>
std::function<std::unique_ptr<Gfc_Contained>()> Default() {
    return [] { return std::unique_ptr<Gfc_Contained>(new Record); };
}

// The area code and phone number land in the record's own line settings, while the device name and
// line id land in the list at the end of the text. The same device is put in twice, which gives a
// count of 2 and two equal blocks: duplicates are kept. In "(7 ,0 ,Modem A) ,7" the first 7 is the
// length of the name and the second is the line id.
std::unique_ptr<Gfc_Contained> FilledConnect() {
    auto record = std::make_unique<Aps_Connect_Settings>();
    record->setConnectType(Aps_Connect_Settings::PermanentAddress);
    record->setAddress("10.0.0.7");
    record->setUniqueName("Ann");
    record->setAnswerVia(Aps_Connect_Settings::NetworkOnly);
    record->setAnswerNetworkMode(Aps_Connect_Settings::PermanentNetwork);
    record->setFirstAvailableModem(false);
    record->setAreaCode("617");
    record->setPhoneNumber("5550001");
    Cnt_Tapi_Settings device;
    device.m_deviceName = "Modem A";
    device.m_permanentLineId = 7;
    record->setLineDevices({device, device});
    return record;
}

// Leaves the other values at their defaults, so the text differs from the default one in its first
// two numbers alone: 0 for the answering side and 3 for the Skiffline type.
std::unique_ptr<Gfc_Contained> AnsweringConnect() {
    auto record = std::make_unique<Aps_Connect_Settings>();
    record->setCallingSide(false);
    record->setConnectType(Aps_Connect_Settings::Skiffline);
    return record;
}

// Moves all six stored values off their defaults: "1 ,1 ,1 ,0 ,30 ,15" becomes "0 ,0 ,0 ,1 ,120
// ,5".
std::unique_ptr<Gfc_Contained> FilledSecurity() {
    auto record = std::make_unique<Aps_Answer_Security>();
    record->setAdmitsNewCallers(false);
    record->setAcceptsWithoutConfirming(false);
    record->setDisconnectsWhenInactive(false);
    record->setLimitsConnectionLength(true);
    record->setConnectionLengthLimit(120);
    record->setInactivityLimit(5);
    return record;
}

// Turns off three of the six flags, which are 1 by default. The zeros stand at the first, third
// and sixth places, so a swap with a flag left on shows in the text.
std::unique_ptr<Gfc_Contained> FilledDisplay() {
    auto record = std::make_unique<Aps_Display_Settings>();
    record->setGlimmer(false);
    record->setShowOnAuthorizedCaller(false);
    record->setShowOnCoverNotesWhenICall(false);
    return record;
}

// The fields are set in the order in which the text lists them. The zip code is stored as a
// string, so its leading zero survives.
std::unique_ptr<Gfc_Contained> FilledUser() {
    auto record = std::make_unique<Aps_User_Info>();
    Aps_User_Info::Fields_Data& f = record->fields();
    f.name = "Ann Lee";
    f.company = "Lee & Co";
    f.address = "1 Main St";
    f.city = "Boston";
    f.state = "MA";
    f.zip = "02134";
    f.country = "USA";
    f.uniqueName = "ann@example.org";
    f.ipAddress = "10.0.0.7";
    f.areaCode = "617";
    f.phone = "5550001";
    return record;
}

// The name given to the constructor does not appear in the expected text, so comparing texts says
// nothing about it. The rate sample shows as "(0 ,6000)", and the existing-file choice turns the 4
// of the default parameters into 6.
std::unique_ptr<Gfc_Contained> FilledXfer() {
    auto record = std::make_unique<Aps_Xfer_Settings>("Ann");
    record->m_receiveFolder = "C:\\In";
    record->m_existingFile = Xfr_GeneralParameters::RenameReceived;
    record->setRenameMode(Aps_Xfer_Settings::RenameReceivedSequentially);
    record->addRateSample(Gfc_uInt64(6000ULL));
    return record;
}

// The length comes from strlen, which leaves out the closing zero byte: the content is 10 bytes,
// as in "(10 ,{\rtf1 Hi})". A buffer's frame has just the length before the bytes, without the
// extra 0 that a string's frame has.
std::unique_ptr<Gfc_Contained> FilledNote() {
    auto record = std::make_unique<Aps_Cover_Note>("Ann");
    const char content[] = "{\\rtf1 Hi}";
    record->setContent(Gfc_Buffer(content, static_cast<int>(std::strlen(content))));
    return record;
}

std::unique_ptr<Gfc_Contained> FilledQueued() {
    auto record = std::make_unique<Aps_Queued_File_Settings>();
    record->setPickupAllowed(true);
    return record;
}

// Month, day, hour, minute and second are single digits, so the text shows the zero padding and
// the month-first order: 03/05/2001 09:07:03. The default record shows 12/30/1899, the zero point
// of OLE dates.
std::unique_ptr<Gfc_Contained> FilledConfiguration() {
    auto record = std::make_unique<Aps_KV_System_Configuration>();
    record->setProgramDir("C:\\Kv\\");
    record->setSplashTime(COleDateTime(2001, 3, 5, 9, 7, 3));
    return record;
}

// The three arguments appear in the text in the same order, "(1 ,20 ,1 ,)".
std::unique_ptr<Gfc_Contained> BusyRule() { return std::make_unique<Cnt_Retry_Setting>(1, 20, 1); }

}  // namespace

// The table is built at the first call and lives until the program ends, so references to its rows
// stay valid. It reads the string constants above, so it must not be called while another file's
// globals are still being initialised.
const std::vector<Record_Sample>& RecordSamples() {
    using V = Version_Refusal;
    // A string is framed as length, 0 and characters, so a changed value needs a changed count as
    // well: "Boston" is "(6 ,0 ,Boston)". Names must stay unique, because the lookup below stops
    // at the first match. In the lined transfer row the nested parameters end their own line, so a
    // line end also falls in the middle of the text.
    static const std::vector<Record_Sample> samples = {
        {"connect, default", Default<Aps_Connect_Settings>(), kRegistryFlags,
         "< 1 >(1 ,2 ,2 ,0 ,1 ,1)" + kSocketDefault + kTapiDefault + " ,0", V::Database10},
        {"connect, default, lines", Default<Aps_Connect_Settings>(), kLinedFlags,
         "< 1 >(1 ,2 ,2 ,0 ,1 ,1)" + kSocketDefault + kTapiDefault + " ,0\n", V::Database10},
        {"connect, filled", FilledConnect, kRegistryFlags,
         "< 1 >(1 ,1 ,1 ,2 ,1 ,0)< 1 >23 ,(8 ,0 ,10.0.0.7)< 1 >(3 ,0 ,Ann) ,(17 ,0 ,ils.morvenhal.com)"
         "< 1 >1 ,1 ,(0 ,0 ,) ,(3 ,0 ,617) ,(7 ,0 ,5550001) ,(0 ,0 ,) ,0 ,1 ,2"
         "< 1 >1 ,1 ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(7 ,0 ,Modem A) ,7 ,1"
         "< 1 >1 ,1 ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(7 ,0 ,Modem A) ,7 ,1",
         V::Database10},
        {"connect, answering, Skiffline", AnsweringConnect, kRegistryFlags,
         "< 1 >(0 ,3 ,2 ,0 ,1 ,1)" + kSocketDefault + kTapiDefault + " ,0", V::Database10},
        {"answer security, default", Default<Aps_Answer_Security>(), kRegistryFlags, "< 1 >(1 ,1 ,1 ,0 ,30 ,15)",
         V::Database10},
        {"answer security, filled", FilledSecurity, kRegistryFlags, "< 1 >(0 ,0 ,0 ,1 ,120 ,5)", V::Database10},
        {"display, default", Default<Aps_Display_Settings>(), kRegistryFlags, "< 1 >(1 ,1 ,1 ,1 ,1 ,1 ,)",
         V::Database10},
        {"display, filled", FilledDisplay, kRegistryFlags, "< 1 >(0 ,1 ,0 ,1 ,1 ,0 ,)", V::Database10},
        {"retry rule, busy signal", BusyRule, kRegistryFlags, "< 1 >(1 ,20 ,1 ,)", V::Database10},
        {"retry rule, prototype", Default<Cnt_Retry_Setting>(), kRegistryFlags, "< 1 >(0 ,0 ,0 ,)", V::Database10},
        {"transfer, filled", FilledXfer, kRegistryFlags,
         "< 1 > ,((0 ,6000) ,1 ,10) ,< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,6 ,2 ,(5 ,0 ,C:\\In) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1) ,5)",
         V::Database0},
        {"transfer, filled, lines", FilledXfer, kLinedFlags,
         "< 1 > ,((0 ,6000) ,1 ,10) ,< 1 >(1 ,1 ,1 ,0 ,0 ,1 ,6 ,2 ,(5 ,0 ,C:\\In) ,0 ,0 ,1 ,2 ,(0 ,0 ,) ,0 ,1)\n ,5)\n",
         V::Database0},
        {"user, default", Default<Aps_User_Info>(), kRegistryFlags,
         "< 1 >((0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,(0 ,0 ,) ,"
         "(0 ,0 ,) ,)",
         V::FailsStream},
        {"user, filled, lines", FilledUser, kLinedFlags,
         "< 1 >((7 ,0 ,Ann Lee) ,(8 ,0 ,Lee & Co) ,(9 ,0 ,1 Main St) ,(6 ,0 ,Boston) ,(2 ,0 ,MA) ,(5 ,0 ,02134) ,"
         "(3 ,0 ,USA) ,(15 ,0 ,ann@example.org) ,(8 ,0 ,10.0.0.7) ,(3 ,0 ,617) ,(7 ,0 ,5550001) ,)\n",
         V::FailsStream},
        {"cover note, empty", Default<Aps_Cover_Note>(), kRegistryFlags, "< 1 >((0 ,0 ,) ,(0 ,) ,)", V::Database10},
        {"cover note, filled, lines", FilledNote, kLinedFlags, "< 1 >((3 ,0 ,Ann) ,(10 ,{\\rtf1 Hi}) ,)\n",
         V::Database10},
        {"queued files, default", Default<Aps_Queued_File_Settings>(), kRegistryFlags, "< 1 >(0 ,0)", V::Database10},
        {"queued files, allowed, lines", FilledQueued, kLinedFlags, "< 1 >(1 ,0)\n", V::Database10},
        {"configuration, default", Default<Aps_KV_System_Configuration>(), kRegistryFlags,
         "< 1 >((0 ,0 ,) ,(12/30/1899 00:00:00))", V::FailsStream},
        {"configuration, filled", FilledConfiguration, kRegistryFlags, "< 1 >((6 ,0 ,C:\\Kv\\) ,(03/05/2001 09:07:03))",
         V::FailsStream},
    };
    return samples;
}

// The name must match a row exactly, with its commas and spaces. The caller owns the new record
// and must be ready for null when no row matches.
std::unique_ptr<Gfc_Contained> SampleRecordOf(const char* name) {
    for (const Record_Sample& sample : RecordSamples())
        if (std::strcmp(sample.name, name) == 0) return sample.make();
    // ADD_FAILURE marks the test as failed but does not leave the function, so it can be used in
    // one that returns a value, where a fatal assertion would not compile.
    ADD_FAILURE() << "no sample " << name;
    return nullptr;
}

}  // namespace kv_test
