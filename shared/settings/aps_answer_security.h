// Aps_Answer_Security: which callers answer mode admits and for how long ("Waiting for Calls"
// page). One record per table ("\Answer Security Settings"): any two records compare equal.
//
// Text form (registry stream): < 1 >(admit ,accept ,disconnect ,limit ,length ,inactivity)
// the four flags as 0 or 1, the two limits in minutes. Reading takes version 1 only
// (Exc_Database code 10 otherwise); a damaged text fails the stream and changes nothing.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_Answer_Security : public Aps_Registry_Record<Aps_Answer_Security> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Answer Security Settings";

    Aps_Answer_Security() = default;
    Aps_Answer_Security(const Aps_Answer_Security& other) = default;
    Aps_Answer_Security& operator=(const Aps_Answer_Security& other) = default;
    ~Aps_Answer_Security() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;

    // Admit new callers and create an entry to represent them.
    bool admitsNewCallers() const { return m_data.admitNewCallers; }
    void setAdmitsNewCallers(bool on) { m_data.admitNewCallers = on; }
    // Accept calls without asking the user to confirm each caller.
    bool acceptsWithoutConfirming() const { return m_data.acceptWithoutConfirming; }
    void setAcceptsWithoutConfirming(bool on) { m_data.acceptWithoutConfirming = on; }
    bool disconnectsWhenInactive() const { return m_data.disconnectWhenInactive; }
    void setDisconnectsWhenInactive(bool on) { m_data.disconnectWhenInactive = on; }
    bool limitsConnectionLength() const { return m_data.limitConnectionLength; }
    void setLimitsConnectionLength(bool on) { m_data.limitConnectionLength = on; }
    int getConnectionLengthLimit() const { return m_data.connectionLengthMinutes; }
    void setConnectionLengthLimit(int minutes) { m_data.connectionLengthMinutes = minutes; }
    int getInactivityLimit() const { return m_data.inactivityMinutes; }
    void setInactivityLimit(int minutes) { m_data.inactivityMinutes = minutes; }

private:
    struct Data {
        bool admitNewCallers = true;
        bool acceptWithoutConfirming = true;
        bool disconnectWhenInactive = true;
        bool limitConnectionLength = false;
        int connectionLengthMinutes = 30;
        int inactivityMinutes = 15;
    };
    Data m_data;
};

class Aps_Answer_Security_Container : public Aps_Table<Aps_Answer_Security_Container, Aps_Answer_Security> {};
