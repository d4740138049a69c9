/*
 * Keeps an entry's two pickup flags as a record and offers two free functions that query and
 * switch the first flag. Both functions qualify a table with the entry's key and start from a
 * default record, so an entry that has none reads as not allowed. Read collects the flags in
 * locals and touches the members only once the whole text has been accepted.
 */
#include "settings/aps_queued_file_settings.h"

#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"

std::ostream& Aps_Queued_File_Settings::Write(std::ostream& os) const {
    return os << Stm_OutVersion(kVersion) << Stm_OutOpen << m_pickupAllowed << Stm_OutSeparator << m_pickupRequested
              << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_Queued_File_Settings::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Aps_Queued_File_Settings")) return is;
    bool allowed = false, requested = false;
    is >> Stm_InOpen;
    Aps_ReadFlag(is, allowed) >> Stm_InSeparator;
    Aps_ReadFlag(is, requested) >> Stm_InClose >> Stm_InLineEnd;
    if (!is) return is;
    m_pickupAllowed = allowed;
    m_pickupRequested = requested;
    return is;
}

int Aps_Queued_File_Settings::Compare(const Gfc_Contained&) const { return 0; }


bool Aps_IsQueuedForPickup(const CString& entryKey) {
    Aps_Queued_File_Settings_Container table;
    table.SetQualifier(entryKey);
    Aps_Queued_File_Settings settings;
    Aps_LoadFirst(table, settings);
    return settings.isPickupAllowed();
}

void Aps_SetQueuedForPickup(const CString& entryKey, bool queued) {
    Aps_Queued_File_Settings_Container table;
    table.SetQualifier(entryKey);
    Aps_Queued_File_Settings settings;
    // The result can be ignored: an empty table leaves the defaults in place. Loading before the
    // change is what carries the pickup-requested flag through the write.
    Aps_LoadFirst(table, settings);
    settings.setPickupAllowed(queued);
    Aps_StoreAsFirst(table, settings);
}
