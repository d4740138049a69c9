/*
 * Turns one entry's delivery settings into a versioned text and back. Write and Read each spell
 * out the field order by hand, so a new or moved field has to change in both at the same place.
 * Read fills a local copy and takes it over only when the whole text was good; the entry's name
 * and icon id lie outside that copy and survive a read.
 */
#include "settings/aps_instant_delivery_settings.h"

#include "classes/base/gfc_span_stream.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"
#include "settings/aps_stored_limits.h"

namespace {

// An e-mail address field: far longer than any address.

}  // namespace

Aps_Instant_Delivery_Settings::Aps_Instant_Delivery_Settings(const CString& entryName, int iconId)
    : m_entryName(entryName), m_iconId(iconId) {}

std::ostream& Aps_Instant_Delivery_Settings::Write(std::ostream& os) const {
    const Fields_Data& d = m_data;
    os << Stm_OutVersion(kVersion) << Stm_OutOpen;
    // The unsigned char flags become int 0 or 1 here: streamed as they are, they would come out as
    // raw characters. Any nonzero flag is stored as 1.
    for (int value : {d.keepOnTop, d.skipWizard, d.deliveryMode, d.showProgress ? 1 : 0, d.promptForCoverNote,
                      d.notifyOnSuccess ? 1 : 0, d.notifyOnFailure ? 1 : 0, d.notifyOtherPerson ? 1 : 0,
                      d.successPopUp ? 1 : 0, d.successMail ? 1 : 0, d.failurePopUp ? 1 : 0, d.failureMail ? 1 : 0})
        os << value << Stm_OutSeparator;
    os << d.successAddress << Stm_OutSeparator << d.failureAddress << Stm_OutSeparator << d.otherPersonAddress
       << Stm_OutSeparator << d.additionalTime << Stm_OutSeparator;
    return os << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_Instant_Delivery_Settings::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Aps_Instant_Delivery_Settings")) return is;
    Fields_Data d;
    is >> Stm_InOpen;
    Aps_ReadIntIn(is, d.keepOnTop, 0, 1) >> Stm_InSeparator;
    Aps_ReadIntIn(is, d.skipWizard, 0, 1) >> Stm_InSeparator;
    Aps_ReadIntIn(is, d.deliveryMode, DeliverNow, QueueForPickup) >> Stm_InSeparator;
    Aps_ReadFlag(is, d.showProgress) >> Stm_InSeparator;
    Aps_ReadIntIn(is, d.promptForCoverNote, 0, 1) >> Stm_InSeparator;
    // These seven flags follow in the order Write puts them out, from notifyOnSuccess to
    // failureMail; reordering the list would swap settings without failing the stream.
    for (unsigned char* flag : {&d.notifyOnSuccess, &d.notifyOnFailure, &d.notifyOtherPerson, &d.successPopUp,
                                &d.successMail, &d.failurePopUp, &d.failureMail})
        Aps_ReadFlag(is, *flag) >> Stm_InSeparator;
    for (CString* address : {&d.successAddress, &d.failureAddress, &d.otherPersonAddress})
        Gfc_ReadString(is, *address, Aps_Max_Stored_Address_Length) >> Stm_InSeparator;
    is >> d.additionalTime >> Stm_InSeparator >> Stm_InClose >> Stm_InLineEnd;
    if (is) m_data = d;
    return is;
}

int Aps_Instant_Delivery_Settings::Compare(const Gfc_Contained&) const { return 0; }
