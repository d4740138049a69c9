// Aps_Queued_File_Settings: the two flags of an entry's pickup exchange: whether the other
// side may pick up the files queued for it, and whether this side has asked for a pickup.
// One record per entry ("\Queued File Settings", qualified by the entry's name): any two
// records compare equal.
//
// Text form (registry stream): < 1 >(pickup allowed ,pickup requested)<line end>
// Reading takes version 1 only (Exc_Database code 10 otherwise); a damaged text fails the
// stream and changes nothing.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_Queued_File_Settings : public Aps_Registry_Record<Aps_Queued_File_Settings> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Queued File Settings";

    Aps_Queued_File_Settings() = default;
    Aps_Queued_File_Settings(const Aps_Queued_File_Settings& other) = default;
    Aps_Queued_File_Settings& operator=(const Aps_Queued_File_Settings& other) = default;
    ~Aps_Queued_File_Settings() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;

    bool isPickupAllowed() const { return m_pickupAllowed; }
    void setPickupAllowed(bool allowed) { m_pickupAllowed = allowed; }
    bool isPickupRequested() const { return m_pickupRequested; }
    void setPickupRequested(bool requested) { m_pickupRequested = requested; }

private:
    bool m_pickupAllowed = false;
    bool m_pickupRequested = false;
};

class Aps_Queued_File_Settings_Container
    : public Aps_Table<Aps_Queued_File_Settings_Container, Aps_Queued_File_Settings> {};

// An entry's files are "queued for pickup" while the first flag of its queued-file settings
// (pickup allowed) is set: the collector bar shows it as its queue button's pressed state, and
// a pickup call sends the files only then. Setting it keeps the record's other flag and makes
// the record when the entry has none yet.
bool Aps_IsQueuedForPickup(const CString& entryKey);
void Aps_SetQueuedForPickup(const CString& entryKey, bool queued);
