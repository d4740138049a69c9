// Aps_Help_Setup: the answers a user gives when writing instructions for somebody who does
// not use the program yet (how that person gets the software, how to reach this PC and when
// it waits for calls), and the instructions built from them and from the user's own
// information. One record per table ("\Help Someone Get Set Up").
//
// Text form (registry stream):
//   < 1 >(software ,connect method ,rendezvous ,availability ,print ,mail ,recipient ,times ,)<line end>
// numbers in decimal, the flags 0 or 1, the two texts in their framed form. Version 1 only;
// a damaged text fails the stream and changes nothing.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_User_Info;

class Aps_Help_Setup : public Aps_Registry_Record<Aps_Help_Setup> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Help Someone Get Set Up";
    // The save name offered in the program's folder, made unique there.
    static constexpr const char* kSaveName = "Instruc.txt";

    enum Software { HasTheSoftware = 0, GetsTheSoftware = 1, IsGivenACopy = 2 };
    enum Availability { AllDayEveryDay = 0, AtGivenTimes = 1, ByArrangement = 2 };
    enum Connect_Method { InternetDynamicAddress = 0, InternetPermanentAddress = 1, Modem = 2 };

    Aps_Help_Setup() = default;
    Aps_Help_Setup(const Aps_Help_Setup& other) = default;
    Aps_Help_Setup& operator=(const Aps_Help_Setup& other) = default;
    ~Aps_Help_Setup() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;

    // The instructions for the answers given, on behalf of user (CR LF line ends).
    CString buildInstructions(const Aps_User_Info& user) const;

    int software = HasTheSoftware;
    int availability = AllDayEveryDay;
    int connectMethod = InternetDynamicAddress;
    bool rendezvous = true;  // the person may signal this PC through its modem to go on line
    bool print = false;
    bool mail = false;
    CString mailRecipient;
    CString instructions;
    CString addressServer;
    CString permanentAddress;
    CString times;
    CString savePath;
};

class Aps_Help_Setup_Container : public Aps_Table<Aps_Help_Setup_Container, Aps_Help_Setup> {};
