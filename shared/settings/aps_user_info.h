// Aps_User_Info: a user's own name and addresses. The program's copy ("\User Info") gives this
// PC's unique name to the conversations and the addresses that connection instructions and the
// new-entry wizard use; every entry embeds one for the other person. The first run fills it from
// the installer's answers, which use the same names ("Name", "Company", ...).
//
// Text form (registry stream): < 1 >(Name ,Company ,Address ,City ,State ,Zip ,Country
// ,UniqueName ,IPAddress ,AreaCode ,Phone ,)<line end>
// each string in its framed form and followed by " ,". A version other than 1 reads nothing and
// fails the stream; so does a damaged text, and the record stays as it was. One record per
// table: any two records compare equal.
//
// The two start-up choices are not stored with the record: they are the arguments of the
// start-up shortcut (Aps_Startup_Shortcut).
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_Startup_Shortcut;

class Aps_User_Info : public Aps_Registry_Record<Aps_User_Info> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\User Info";

    Aps_User_Info() = default;
    Aps_User_Info(const Aps_User_Info& other) = default;
    Aps_User_Info& operator=(const Aps_User_Info& other) = default;
    ~Aps_User_Info() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;

    // The stored fields, named as the installer's answers name them.
    struct Fields_Data {
        CString name, company, address, city, state, zip, country, uniqueName, ipAddress, areaCode, phone;

        template <class S, class F> static void Fields(S& s, F f) {
            f(s.name);
            f(s.company);
            f(s.address);
            f(s.city);
            f(s.state);
            f(s.zip);
            f(s.country);
            f(s.uniqueName);
            f(s.ipAddress);
            f(s.areaCode);
            f(s.phone);
        }
    };
    Fields_Data& fields() { return m_data; }
    const Fields_Data& fields() const { return m_data; }

    const CString& getName() const { return m_data.name; }
    const CString& getUniqueName() const { return m_data.uniqueName; }
    void setUniqueName(const CString& name) { m_data.uniqueName = name; }
    const CString& getIPAddress() const { return m_data.ipAddress; }
    const CString& getAreaCode() const { return m_data.areaCode; }
    const CString& getPhone() const { return m_data.phone; }

    // ---- Start-up choices of the "General" page --------------------------------------------
    // A new record waits for no calls and shows the program in the taskbar until the shortcut
    // is read.
    bool getWaitForCallsAtStartup() const { return m_waitForCalls; }
    void setWaitForCallsAtStartup(bool wait) { m_waitForCalls = wait; }
    bool getShowInTaskbar() const { return m_showInTaskbar; }
    void setShowInTaskbar(bool show) { m_showInTaskbar = show; }
    // Reads both choices from the shortcut (both off when there is none).
    void loadStartupChoices(Aps_Startup_Shortcut& shortcut);
    // Writes the shortcut for both choices (removes it when both are off), then tells answer
    // mode about the taskbar choice. False when the shortcut could not be written.
    bool saveStartupChoices(Aps_Startup_Shortcut& shortcut);

private:
    Fields_Data m_data;
    bool m_waitForCalls = false;
    bool m_showInTaskbar = true;
};

class Aps_User_Info_Container : public Aps_Table<Aps_User_Info_Container, Aps_User_Info> {};
