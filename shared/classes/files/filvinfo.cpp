/*
 * Holds the character and length rules of a volume, chosen by the file-system name its root
 * reports. Fil_Volume_Info queries the root, creates the FAT or NTFS object from the answer and
 * forwards rule questions to it; that object runs its own query in its base constructor, so a
 * refresh with a root asks twice. The facts are a snapshot that stays until the next Refresh or
 * Read, while free and total bytes are asked for on each call.
 */
#include "classes/files/filvinfo.h"

#include "classes/base/exc_base.h"
#include "classes/files/filvquery.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "classes/files/fil_split.h"
#include "classes/base/osc_platform.h"
#include "classes/base/stm_number.h"

namespace {

// The FAT volume set lacks the backslash that the NTFS one has; path and name sets agree.
const char kFatVolumeCharacters[] = "\"/*?<>|";
const char kNtfsVolumeCharacters[] = "\"/*?<>|\\";
// The separators are left out because a path part such as "\dir\sub\" contains them. The colon is
// listed here and for names, but not for volumes, where "C:" needs it.
const char kPathCharacters[] = "\":*?<>|";
const char kNameCharacters[] = "\"/:*?<>|\\";

}  // namespace

Fil_Volume_Base::Fil_Volume_Base(const CString& root)
    : m_root(root), m_serialNumber(0), m_maxComponentLength(0), m_fileSystemFlags(0) {
    Fil_Volume_Facts facts;
    // An exception from the query leaves the constructor, so no volume object exists without its
    // facts.
    Fil_Volume_Query::Current().Query(root, facts);
    m_label = facts.label;
    m_fileSystemName = facts.fileSystemName;
    m_serialNumber = facts.serialNumber;
    m_maxComponentLength = facts.maxComponentLength;
    m_fileSystemFlags = facts.fileSystemFlags;
}

Fil_Volume_Base::~Fil_Volume_Base() = default;

std::istream& Fil_Volume_Base::Read(std::istream& is) {
    // Read whole or not at all: a damaged text leaves the facts as they were.
    CString root, label, fileSystemName;
    int serialNumber = 0, maxComponentLength = 0, fileSystemFlags = 0;
    is >> Stm_InOpen >> root >> Stm_InSeparator >> label >> Stm_InSeparator >> fileSystemName >> Stm_InSeparator >>
        Stm_InNumber(serialNumber) >> Stm_InSeparator >> Stm_InNumber(maxComponentLength) >> Stm_InSeparator >>
        Stm_InNumber(fileSystemFlags) >> Stm_InClose;
    if (is.fail()) return is;
    m_root = root;
    m_label = label;
    m_fileSystemName = fileSystemName;
    m_serialNumber = serialNumber;
    m_maxComponentLength = maxComponentLength;
    m_fileSystemFlags = fileSystemFlags;
    return is;
}

std::ostream& Fil_Volume_Base::Write(std::ostream& os) const {
    // The order of the fields must match Read, which tells them apart by position alone.
    os << Stm_OutOpen << m_root << Stm_OutSeparator << m_label << Stm_OutSeparator << m_fileSystemName
       << Stm_OutSeparator << m_serialNumber << Stm_OutSeparator << m_maxComponentLength << Stm_OutSeparator
       << m_fileSystemFlags << Stm_OutClose;
    return os;
}

int Fil_Volume_Base::GetMaxComponentLength() const { return m_maxComponentLength; }

Gfc_uInt64 Fil_Volume_Base::GetFreeBytes() const {
    Gfc_uInt64 total;
    Gfc_uInt64 free;
    Osc_GetDiskFreeSpace(m_root, total, free);
    return free;
}

Gfc_uInt64 Fil_Volume_Base::GetTotalBytes() const {
    Gfc_uInt64 total;
    Gfc_uInt64 free;
    Osc_GetDiskFreeSpace(m_root, total, free);
    return total;
}

void Fil_Volume_FAT::GetIllegalVolumeCharacters(CString& out) const { out = kFatVolumeCharacters; }
void Fil_Volume_FAT::GetIllegalPathCharacters(CString& out) const { out = kPathCharacters; }
void Fil_Volume_FAT::GetIllegalNameCharacters(CString& out) const { out = kNameCharacters; }

void Fil_Volume_NTFS::GetIllegalVolumeCharacters(CString& out) const { out = kNtfsVolumeCharacters; }
void Fil_Volume_NTFS::GetIllegalPathCharacters(CString& out) const { out = kPathCharacters; }
void Fil_Volume_NTFS::GetIllegalNameCharacters(CString& out) const { out = kNameCharacters; }

// Refresh deletes the kind first, so the pointer must already be null when it is called from here.
Fil_Volume_Info::Fil_Volume_Info(const CString& root) : m_root(root), m_kind(nullptr) { Refresh(); }

Fil_Volume_Info::~Fil_Volume_Info() { delete m_kind; }

void Fil_Volume_Info::Refresh() {
    delete m_kind;
    // Cleared before the query, which may throw: the destructor or the next Refresh would
    // otherwise delete the same object again.
    m_kind = nullptr;
    if (m_root.IsEmpty()) return;
    // "C:" becomes "C:\", while "C:\" stays as it is, so repeated refreshes do not add more
    // separators.
    if (!Fil_EndsWithSeparator(m_root)) m_root += '\\';
    Fil_Volume_Facts facts;
    Fil_Volume_Query::Current().Query(m_root, facts);
    m_label = facts.label;
    m_fileSystemName = facts.fileSystemName;
    // One exact comparison: "ntfs" in lower case, like every other name, gets the FAT rules.
    if (m_fileSystemName == "NTFS")
        m_kind = new Fil_Volume_NTFS(m_root);
    else
        m_kind = new Fil_Volume_FAT(m_root);
}

const Fil_Volume_Base& Fil_Volume_Info::Kind() const {
    // The kind is null after an empty root and also after a Refresh whose query threw, so the
    // forwarding methods go through this check instead of using the pointer directly.
    if (m_kind == nullptr) EXC_THROW(new Exc_Exception);
    return *m_kind;
}

std::istream& Fil_Volume_Info::Read(std::istream& is) {
    CString root;
    is >> Stm_InOpen >> root >> Stm_InClose;
    if (!is) return is;
    // The new root is stored before the query. If Refresh throws, the object keeps that root but
    // has no kind, and the exception passes through to the caller of Read.
    m_root = root;
    // An empty root also drops the kind, so no rules of the previous volume stay behind.
    Refresh();
    return is;
}

std::ostream& Fil_Volume_Info::Write(std::ostream& os) const {
    return os << Stm_OutOpen << m_root << Stm_OutClose;
}

void Fil_Volume_Info::GetIllegalVolumeCharacters(CString& out) const { Kind().GetIllegalVolumeCharacters(out); }
void Fil_Volume_Info::GetIllegalPathCharacters(CString& out) const { Kind().GetIllegalPathCharacters(out); }
void Fil_Volume_Info::GetIllegalNameCharacters(CString& out) const { Kind().GetIllegalNameCharacters(out); }

int Fil_Volume_Info::GetMaxComponentLength() const { return Kind().GetMaxComponentLength(); }
