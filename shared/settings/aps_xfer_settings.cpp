/*
 * Stores one entry's transfer settings as text, reads them back and orders the records by entry
 * name. Reading fills a copy and assigns it to the record once the whole text has been taken, so a
 * failed or refused read changes nothing. The other functions feed the rate estimate, translate
 * between the two numberings of the rename choice and build the default receive folder.
 */
#include "settings/aps_xfer_settings.h"

#include <cstring>

#include "classes/base/exc_base.h"
#include "classes/base/exc_database.h"
#include "classes/base/gfccast.h"
#include "classes/base/osc_platform.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/files/osc_file.h"
#include "classes/win32/services/osc_sys.h"
#include "settings/aps_record_io.h"

Aps_Xfer_Settings::Aps_Xfer_Settings(const CString& entryName) : m_entryName(entryName) {}

std::ostream& Aps_Xfer_Settings::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << Stm_OutSeparator << m_rate << Stm_OutSeparator;
    Xfr_GeneralParameters::Write(os);
    return os << Stm_OutSeparator << m_renameMode << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_Xfer_Settings::Read(std::istream& is) {
    int version = kVersion;
    is >> Stm_InVersion(version);
    if (!is) return is;
    if (version != kVersion) EXC_THROW(new Exc_Database(Exc_Db_No_Entry, "Unsupported version.", ""));
    // The copy starts from this record because the text does not carry the entry name; assigning
    // it back below then keeps the name.
    Aps_Xfer_Settings read(*this);
    is >> Stm_InSeparator >> read.m_rate >> Stm_InSeparator;
    if (!is) return is;
    read.Xfr_GeneralParameters::Read(is);
    is >> Stm_InSeparator;
    Aps_ReadIntIn(is, read.m_renameMode, RenameExistingSequentially, RenameReceivedUsingDate);
    is >> Stm_InClose >> Stm_InLineEnd;
    if (!is) return is;
    if (read.m_receiveFolder.IsEmpty()) read.m_receiveFolder = DefaultReceiveFolder();
    *this = read;
    return is;
}

int Aps_Xfer_Settings::Compare(const Gfc_Contained& other) const {
    // strcmp promises just the sign of its result, so the next line folds it to -1, 0 or 1.
    const int order = std::strcmp(m_entryName, Gfc_Reference_Cast<const Aps_Xfer_Settings>(other).m_entryName);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void Aps_Xfer_Settings::addRateSample(const Gfc_uInt64& rate) {
    if (rate == Gfc_uInt64(0ULL)) return;
    m_rate.AddSample(rate);
}

int Aps_Xfer_Settings::ExistingFileActionOfRenameMode(int renameMode) {
    switch (renameMode) {
    case RenameExistingSequentially:
        return RenameExisting;
    case RenameReceivedSequentially:
        return RenameReceived;
    case RenameExistingUsingDate:
        return RenameExistingDated;
    case RenameReceivedUsingDate:
        return RenameReceivedDated;
    default:
        return RenameExisting;
    }
}

// The two mappings undo each other for the four listed choices alone: an unknown mode becomes
// RenameExisting, whereas an unknown action becomes 0, which is no RenameMode.
int Aps_Xfer_Settings::RenameModeOfExistingFileAction(int action) {
    switch (action) {
    case RenameExisting:
        return RenameExistingSequentially;
    case RenameReceived:
        return RenameReceivedSequentially;
    case RenameExistingDated:
        return RenameExistingUsingDate;
    case RenameReceivedDated:
        return RenameReceivedUsingDate;
    default:
        return 0;
    }
}

CString Aps_Xfer_Settings::DefaultReceiveFolder() {
    CString windows, drive, directory, name, extension;
    Osc_GetWindowsDirectory(windows);
    Osc_SplitPath(windows, drive, directory, name, extension);
    return drive + kDefaultReceiveFolderName;
}
