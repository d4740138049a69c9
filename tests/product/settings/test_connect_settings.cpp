// The connect settings' operations: the effective type and what it uses, the connection a call
// needs (with the dial-up state from the stand-in dial-up library), the address text, the
// answering side's rules, the not-sure rule on write, and the line devices on read.
#include <gtest/gtest.h>

#include "classes/win32/services/osc_ras.h"
#include "product_test_support.h"
#include "settings/aps_connect_settings.h"
#include "standin_libraries.h"

using namespace kv_test;

namespace {

using CS = Aps_Connect_Settings;

// The flag is set after the type because setConnectType changes the flag as well; the other way
// round, the caller's choice would be lost. Address, phone number and directory server all differ,
// so the address text tells which of them was picked.
CS Calling(int type, bool skiffline) {
    CS settings;
    settings.setConnectType(type);
    settings.setSkifflineFlag(skiffline);
    settings.setAddress("10.0.0.7");
    settings.setPhoneNumber("5550001");
    settings.getSocketSettings().m_directoryServer = "dir.example";
    return settings;
}

// The stored connection type the text form carries (the second number).
int StoredType(const CS& settings) {
    const std::string text = WrittenWith(kRegistryFlags, settings);
    // Index 9 follows from the fixed start of the text: in "< 1 >(1 ,2" the bracket is at 5, the
    // first number at 6 and the type at 9. This holds as long as the version and the first number
    // have one digit each.
    return text[9] - '0';
}

}  // namespace

// The flag matters for type 0 alone, which it turns into an effective type 3. Types 1, 2 and 4
// ignore it, and type 3 is Skiffline even without it. A Skiffline call uses both phone and
// Internet, but its address text is the phone number. Type 4 uses nothing and has an empty
// address.
TEST(ConnectSettings, EffectiveTypeAndWhatItUses) {
    const struct {
        int type;
        bool skiffline;
        int effective;
        bool phone, internet, directory, skifflineCall;
        const char* address;
    } rows[] = {
        {0, false, 0, false, true, true, false, "dir.example"},
        {0, true, 3, true, true, false, true, "5550001"},
        {1, false, 1, false, true, false, false, "10.0.0.7"},
        {1, true, 1, false, true, false, false, "10.0.0.7"},
        {2, false, 2, true, false, false, false, "5550001"},
        {2, true, 2, true, false, false, false, "5550001"},
        {3, false, 3, true, true, false, true, "5550001"},
        {3, true, 3, true, true, false, true, "5550001"},
        {4, false, 4, false, false, false, false, ""},
        {4, true, 4, false, false, false, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << ", Skiffline " << row.skiffline);
        const CS settings = Calling(row.type, row.skiffline);
        EXPECT_EQ(row.effective, settings.getEffectiveType());
        EXPECT_EQ(row.phone, settings.usesPhone());
        EXPECT_EQ(row.internet, settings.usesInternet());
        EXPECT_EQ(row.directory, settings.usesDirectory());
        EXPECT_EQ(row.skifflineCall, settings.usesSkiffline());
        EXPECT_EQ(CString(row.address), settings.getAddressText());
    }
}

TEST(ConnectSettings, SetConnectTypeKeepsTheSkifflineFlagInStep) {
    CS settings;
    settings.setConnectType(CS::Skiffline);
    EXPECT_TRUE(settings.getSkifflineFlag());
    EXPECT_EQ(CS::Skiffline, settings.getEffectiveType());
    settings.setConnectType(CS::DynamicAddress);
    // Were the flag left on from the Skiffline type, the dynamic address would still count as
    // Skiffline, because the effective type looks at both.
    EXPECT_FALSE(settings.getSkifflineFlag());
    EXPECT_EQ(CS::DynamicAddress, settings.getEffectiveType());
    settings.setConnectType(CS::ModemCall);
    EXPECT_FALSE(settings.getSkifflineFlag());
}

// Dial-up changes the answer just for Skiffline calls: without it they need the modem line, and
// with it they go through the directory. Type 0 with the flag on behaves like type 3, while types
// 1, 2 and 4 give the same kind either way.
TEST(ConnectSettings, ConnectionKindByTypeSkifflineAndDialUpState) {
    RasStandin ras;
    ASSERT_TRUE(ras.IsLoaded()) << "the stand-in dial-up library is not loaded";
    const struct {
        int type;
        bool skiffline;
        bool dialUp;
        CS::ConnectionKind kind;
    } rows[] = {
        {0, false, false, CS::DirectorySocket}, {0, false, true, CS::DirectorySocket},
        {0, true, false, CS::ModemLine},        {0, true, true, CS::DirectorySocket},
        {1, false, false, CS::PlainSocket},     {1, true, true, CS::PlainSocket},
        {2, false, false, CS::ModemLine},       {2, true, true, CS::ModemLine},
        {3, true, false, CS::ModemLine},        {3, true, true, CS::DirectorySocket},
        {4, false, false, CS::NoConnection},    {4, true, true, CS::NoConnection},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << ", Skiffline " << row.skiffline << ", dial-up "
                                        << row.dialUp);
        // A null handle means that this row runs without dial-up, and it also tells the end of the
        // loop whether there is a call to hang up.
        HRASCONN connection = row.dialUp ? ras.AddConnection("Provider", "Modem") : nullptr;
        Osc_Ras_Services services;
        const bool dialUpActive = services.IsConnected();
        // Checks the starting state before the rule itself, so a wrong dial-up state is not
        // mistaken for a wrong connection kind.
        ASSERT_EQ(row.dialUp, dialUpActive);
        EXPECT_EQ(row.kind, Calling(row.type, row.skiffline).getConnectionKind(dialUpActive));
        if (connection) services.HangUp();
    }
}

TEST(ConnectSettings, AnsweringSideRules) {
    // Via 0 answers on the modem, 1 on the network and 2 on both. The mode counts only where the
    // network takes part: with via 0, mode 2 still gives no permanent network and keeps nothing
    // online. With the network, modes 1 and 2 keep it online and mode 2 is also permanent.
    // Skiffline needs both ways of answering, whatever the mode.
    const struct {
        int via, mode;
        bool modem, permanent, online, skiffline;
    } rows[] = {
        {0, 0, true, false, false, false}, {0, 2, true, false, false, false},
        {1, 0, false, false, false, false}, {1, 1, false, false, true, false},
        {1, 2, false, true, true, false},  {2, 0, true, false, false, true},
        {2, 1, true, false, true, true},   {2, 2, true, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "via " << row.via << ", mode " << row.mode);
        CS settings;
        // Selects the answering rules. On the calling side, usesSkiffline goes by the effective
        // type and not by the answer choices.
        settings.setCallingSide(false);
        settings.setAnswerVia(row.via);
        settings.setAnswerNetworkMode(row.mode);
        EXPECT_EQ(row.modem, settings.usesModem());
        EXPECT_EQ(row.permanent, settings.answersOnPermanentNetwork());
        EXPECT_EQ(row.online, settings.keepsNetworkOnline());
        EXPECT_EQ(row.skiffline, settings.usesSkiffline());
    }
}

TEST(ConnectSettings, NotSureChoicesAreNeverStoredAsType4) {
    // A "not sure" on the Internet page stores 1 and one on the modem page stores 2, which wins if
    // both are set. Type 4 with neither falls back to 0 and drops the flag; with the flag kept,
    // the stored 0 would read back as an effective Skiffline type. In the other rows the flag
    // stays on.
    const struct {
        int type;
        bool internetNotSure, modemNotSure;
        int stored;
        bool storedSkiffline;
    } rows[] = {
        {4, true, false, 1, true},  // the Internet page's "not sure"
        {4, false, true, 2, true},  // the modem page's "not sure"
        {4, true, true, 2, true},   // the second wins
        {0, true, false, 1, true},
        {4, false, false, 0, false},  // "Not sure" on the first page: the directory
        {2, false, false, 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << ", Internet " << row.internetNotSure << ", modem "
                                        << row.modemNotSure);
        CS settings;
        settings.setConnectType(row.type);
        // Set after the type, which may clear it, so that every row starts with the flag on and a
        // cleared flag in the result comes from the rule.
        settings.setSkifflineFlag(true);
        settings.setInternetNotSure(row.internetNotSure);
        settings.setModemNotSure(row.modemNotSure);
        EXPECT_EQ(row.stored, StoredType(settings));
        EXPECT_EQ(row.type, settings.getConnectType()) << "writing changed the record";

        // Reads the text into a new record to check that the resolved type and the flag both
        // travel with it.
        CS read;
        ASSERT_TRUE(ReadWith(kRegistryFlags, WrittenWith(kRegistryFlags, settings), read));
        EXPECT_EQ(row.stored, read.getConnectType());
        EXPECT_EQ(row.storedSkiffline, read.getSkifflineFlag());

        // Applies to the record itself the rule that writing applies to the text. It comes last
        // because it changes the type, and the checks above need the unresolved one.
        settings.resolveNotSure();
        EXPECT_EQ(row.stored, settings.getConnectType());
        EXPECT_EQ(row.storedSkiffline, settings.getSkifflineFlag());
    }
}

TEST(ConnectSettings, ReadLineDevicesReplaceTheListAndNoneEmptiesIt) {
    Cnt_Tapi_Settings a, b;
    a.m_deviceName = "Modem A";
    a.m_permanentLineId = 1;
    b.m_deviceName = "Modem B";
    b.m_permanentLineId = 2;
    CS two;
    two.setLineDevices({a, b});
    CS one;
    one.setLineDevices({b});
    const CS none;
    // The last three characters are the separator and the device count, with no device text after
    // them.
    EXPECT_EQ(" ,0", WrittenWith(kRegistryFlags, none).substr(WrittenWith(kRegistryFlags, none).size() - 3));

    // This one record takes all three reads in turn, so each later read meets the list left by the
    // one before.
    CS read;
    ASSERT_TRUE(ReadWith(kRegistryFlags, WrittenWith(kRegistryFlags, two), read));
    ASSERT_EQ(2u, read.getLineDevices().size());
    EXPECT_EQ(CString("Modem A"), read.getLineDevices()[0].m_deviceName);
    EXPECT_EQ(2u, read.getLineDevices()[1].m_permanentLineId);

    // Adding to the old list would give three devices here, and keeping it would give two.
    ASSERT_TRUE(ReadWith(kRegistryFlags, WrittenWith(kRegistryFlags, one), read));
    ASSERT_EQ(1u, read.getLineDevices().size()) << "a positive count replaces the list";
    EXPECT_EQ(CString("Modem B"), read.getLineDevices()[0].m_deviceName);

    // An empty list still writes its count, so the read can tell "no devices" from a list that was
    // not given.
    ASSERT_TRUE(ReadWith(kRegistryFlags, WrittenWith(kRegistryFlags, none), read));
    EXPECT_TRUE(read.getLineDevices().empty()) << "a count of 0 is an empty list, not the old one";
}

TEST(ConnectSettings, TypeFromTheAddressesACallerGave) {
    // An address or a phone number decides the type when it stands alone: 1 for the address, 2 for
    // the phone. Both together, or neither, give 0.
    const struct {
        const char* phone;
        const char* address;
        int type;
    } rows[] = {{"5550001", "", 2}, {"", "10.0.0.7", 1}, {"5550001", "10.0.0.7", 0}, {"", "", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.phone << " / " << row.address);
        CS settings;
        // A new record starts with type 2, the very result the first row expects. Starting from
        // another type makes that row show that the type was really filled in.
        settings.setConnectType(CS::DynamicAddress);
        settings.setPhoneNumber(row.phone);
        settings.setAddress(row.address);
        settings.fillTypeFromAddresses();
        EXPECT_EQ(row.type, settings.getConnectType());
    }
}

TEST(ConnectSettings, KeyIsTheUniqueNameWithCaseIgnored) {
    CS a, b;
    a.setUniqueName("Ann@Example.org");
    b.setUniqueName("ann@example.ORG");
    EXPECT_EQ(0, a.Compare(b));
    b.setUniqueName("bob@example.org");
    // gtest compares in the order written, so this says that 0 is greater than the result: Compare
    // is negative when "ann" comes before "bob". The next line checks the opposite sign with the
    // sides swapped.
    EXPECT_GT(0, a.Compare(b));
    EXPECT_LT(0, b.Compare(a));
}
