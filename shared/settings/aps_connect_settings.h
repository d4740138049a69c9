// Aps_Connect_Settings: how one phonebook entry is reached (the calling side's record, one per
// entry, qualified by the entry's name), or how answer mode accepts calls (the answering side's
// record, qualifier "Answer Settings"). The connection managers fill the connection objects from
// its two embedded parts: the socket part (port, permanent address or alias, the other person's
// unique name, address server) and the modem part (country, area code, number, modem).
//
// Text form (registry stream: versions and delimiters, no line ends):
//   < 1 >(calling side ,type ,answer via ,network mode ,Skiffline ,first modem)<socket part>
//   <modem part> ,<line device count><line device>...<line end>
// truth values as 0 or 1, numbers in decimal, the parts in their own forms (cnt_settings.h).
// The count is kept apart from the modem part, which ends in a digit, by " ,".
//
// Writing applies the wizard's not-sure rule to what is written (resolveNotSure), so type 4
// ("not sure yet") is never stored. Reading takes version 1 only (Exc_Database code 10
// otherwise), at most kMaxLineDevices line devices, and replaces the whole record, the line
// devices too (a count of 0 is an empty list); a damaged text fails the stream and leaves the
// record as it was.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>
#include <vector>

#include "classes/transport/device/cnt_settings.h"
#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_Connect_Settings : public Aps_Registry_Record<Aps_Connect_Settings> {
public:
    static constexpr int kVersion = 1;
    // Table key below the program's base key.
    static constexpr const char* kTableName = "\\Connect Settings Table";
    // The qualifier of the answering side's record.
    static constexpr const char* kAnswerSettingsQualifier = "Answer Settings";
    // More modems than any PC has: a larger count is damage.
    static constexpr int kMaxLineDevices = 256;
    // String resource of the modem name shown while the first available modem is used.
    static constexpr UINT kFirstAvailableModemStringId = 15059;

    // How the other PC is reached.
    enum ConnectType {
        DynamicAddress = 0,  // looked up on an address server (the directory)
        PermanentAddress = 1,
        ModemCall = 2,
        Skiffline = 3,       // type 0 with the Skiffline flag; set only through setConnectType
        NotSure = 4,         // the wizard's "not sure yet"; never stored
    };
    // Which calls answer mode accepts.
    enum AnswerVia { ModemOnly = 0, NetworkOnly = 1, ModemAndNetwork = 2 };
    // How answer mode stays reachable over the Internet.
    enum NetworkMode { DialUpAsNeeded = 0, DialUpFullTime = 1, PermanentNetwork = 2 };
    // The connection object a call needs.
    enum ConnectionKind { NoConnection, DirectorySocket, PlainSocket, ModemLine };

    Aps_Connect_Settings() = default;
    Aps_Connect_Settings(const Aps_Connect_Settings& other) = default;
    Aps_Connect_Settings& operator=(const Aps_Connect_Settings& other) = default;
    ~Aps_Connect_Settings() override = default;

    // ---- The record --------------------------------------------------------------------------
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // By the other person's unique name, case ignored.
    int Compare(const Gfc_Contained& other) const override;

    // ---- Connection type -----------------------------------------------------------------------
    // The stored type, except that type 0 with the Skiffline flag counts as 3.
    int getEffectiveType() const;
    // Type 0 clears the Skiffline flag, type 3 sets it; then the type is stored.
    void setConnectType(int type);
    int getConnectType() const { return m_connectType; }
    bool usesPhone() const;      // effective type 2 or 3
    bool usesInternet() const;   // effective type 0, 1 or 3
    bool usesDirectory() const;  // type 0 without the Skiffline flag
    // Calling side: effective type 3 (type 0 with the Skiffline flag, or type 3 itself);
    // answering side: answer via both.
    bool usesSkiffline() const;
    // What a call by the effective type needs: 0 a directory socket, 1 a socket, 2 a modem,
    // 3 a directory socket while a dial-up connection is up and a modem otherwise.
    ConnectionKind getConnectionKind(bool dialUpActive) const;
    // Whether the settings hold what a call by the type needs: the user's unique name, and by
    // type 0 an address server, 1 a host, 2 a country and a number, 3 all three.
    bool hasWhatTheCallNeeds(int type) const;

    // ---- Answering side ------------------------------------------------------------------------
    bool usesModem() const;                  // answer via modem or both
    bool answersOnPermanentNetwork() const;  // via the network, network mode 2
    bool keepsNetworkOnline() const;         // via the network, network mode 1 or 2

    // ---- Addresses -----------------------------------------------------------------------------
    // By the effective type: 1 the permanent address, 0 the address server, 2 and 3 (Skiffline
    // calls the phone number first) the phone number; 4: empty.
    CString getAddressText() const;
    const CString& getAddress() const { return m_socket.m_host; }
    // A type from what is known of an entry made from a caller's information: only a phone
    // number gives 2, only a permanent address gives 1; otherwise the type stays.
    void fillTypeFromAddresses();

    // ---- Wizard's not-sure choices ------------------------------------------------------------
    // The type a write stores: the Internet not-sure flag makes it 1, the modem not-sure flag 2
    // (the second wins); type 4 without either becomes 0 without the Skiffline flag (a dynamic
    // address through the directory, which needs no more than the unique name).
    void resolveNotSure();

    // ---- Fields --------------------------------------------------------------------------------
    bool isCallingSide() const { return m_callingSide; }
    void setCallingSide(bool callingSide) { m_callingSide = callingSide; }
    int getAnswerVia() const { return m_answerVia; }
    void setAnswerVia(int via) { m_answerVia = via; }
    int getAnswerNetworkMode() const { return m_answerNetworkMode; }
    void setAnswerNetworkMode(int mode) { m_answerNetworkMode = mode; }
    bool getSkifflineFlag() const { return m_skiffline != 0; }
    // The flag alone (the page's Skiffline box); setConnectType keeps it in step with the type.
    void setSkifflineFlag(bool on) { m_skiffline = on ? 1 : 0; }
    bool getFirstAvailableModem() const { return m_firstAvailableModem != 0; }
    void setFirstAvailableModem(bool first) { m_firstAvailableModem = first ? 1 : 0; }

    const CString& getUniqueName() const { return m_socket.m_userId; }
    void setUniqueName(const CString& name) { m_socket.m_userId = name; }
    const CString& getAreaCode() const { return m_modem.m_areaCode; }
    void setAreaCode(const CString& areaCode) { m_modem.m_areaCode = areaCode; }
    const CString& getPhoneNumber() const { return m_modem.m_phoneNumber; }
    void setPhoneNumber(const CString& number) { m_modem.m_phoneNumber = number; }
    void setAddress(const CString& address) { m_socket.m_host = address; }
    const CString& getAddressServer() const { return m_socket.m_directoryServer; }

    Cnt_Socket_Ils_Settings& getSocketSettings() { return m_socket; }
    const Cnt_Socket_Ils_Settings& getSocketSettings() const { return m_socket; }
    Cnt_Tapi_Settings& getTapiSettings() { return m_modem; }
    const Cnt_Tapi_Settings& getTapiSettings() const { return m_modem; }

    // The modems answer mode waits on (each a line name and a permanent line id).
    const std::vector<Cnt_Tapi_Settings>& getLineDevices() const { return m_lineDevices; }
    void setLineDevices(const std::vector<Cnt_Tapi_Settings>& devices) { m_lineDevices = devices; }

    // The new-entry wizard's state; not stored.
    int getWizardConnectChoice() const { return m_wizardConnectChoice; }
    void setWizardConnectChoice(int choice) { m_wizardConnectChoice = choice; }
    bool getInternetNotSure() const { return m_internetNotSure != 0; }
    void setInternetNotSure(bool notSure) { m_internetNotSure = notSure ? 1 : 0; }
    bool getModemNotSure() const { return m_modemNotSure != 0; }
    void setModemNotSure(bool notSure) { m_modemNotSure = notSure ? 1 : 0; }
    int getWizardPagesWanted() const { return m_wizardPagesWanted; }
    void setWizardPagesWanted(int wanted) { m_wizardPagesWanted = wanted; }
    // The flag of wizard page index 0-4 (templates 524, 542, 543, 544, 545).
    int getPageFlag(int index) const { return m_pageFlags[index]; }
    void setPageFlag(int index, int flag) { m_pageFlags[index] = flag; }
    // Which pages the record offers (its pages' side); not stored.
    int getDisplayContext() const { return m_displayContext; }
    void setDisplayContext(int context) { m_displayContext = context; }
    int getVersion() const { return m_version; }

private:
    // The type and Skiffline flag that a write stores (see resolveNotSure).
    void ResolvedType(int& type, unsigned char& skiffline) const;

    bool m_callingSide = true;
    int m_answerVia = ModemAndNetwork;
    int m_answerNetworkMode = DialUpAsNeeded;
    int m_wizardConnectChoice = 0;  // 0 Internet, 1 modem, 2 not sure
    int m_wizardPagesWanted = 1;
    int m_pageFlags[5] = {1, 1, 1, 1, 1};
    unsigned char m_internetNotSure = 0;
    unsigned char m_modemNotSure = 0;
    Cnt_Socket_Ils_Settings m_socket;
    Cnt_Tapi_Settings m_modem;
    std::vector<Cnt_Tapi_Settings> m_lineDevices;
    int m_connectType = ModemCall;
    unsigned char m_skiffline = 1;
    unsigned char m_firstAvailableModem = 1;
    int m_version = kVersion;
    int m_displayContext = 2;
};

class Aps_Connect_Settings_Container : public Aps_Table<Aps_Connect_Settings_Container, Aps_Connect_Settings> {};

// The answering side's record lies in the table qualified "Answer Settings" as the record whose
// calling-side flag is clear; an entry's record always has it set. So the record of an entry
// whose name is that qualifier lies beside the answering record, and neither is taken for the
// other.
bool Aps_IsAnswerConnection(const Aps_Connect_Settings& settings);
// The answering record into settings; false, leaving them as they were, when there is none.
bool Aps_LoadAnswerConnection(Aps_Connect_Settings& settings);
// Stores settings as the answering record (the calling-side flag cleared), over the one there.
void Aps_StoreAnswerConnection(const Aps_Connect_Settings& settings);
// An entry's record in its table (qualified by the entry's name): the first with the flag set;
// in any other table than the answering record's an older record without it is taken too.
bool Aps_LoadEntryConnection(Aps_Connect_Settings_Container& table, Aps_Connect_Settings& settings);
// Stores settings as the entry's record over the entry's one; in the answering record's table
// with the calling-side flag set.
void Aps_StoreEntryConnection(Aps_Connect_Settings_Container& table, const Aps_Connect_Settings& settings);
// True when the qualifier names the answering record's table (case ignored, as the registry).
bool Aps_IsAnswerConnectionTable(const CString& qualifier);
