/*
 * Holds a file-system name as volume, path, name and extension and joins them on demand. Parse
 * does all its checks before it stores anything; the setters that take text run it through the
 * Parse of a temporary probe and take over only the parts they are for. A change to a part must be
 * followed by InvalidateFullPath, because GetFullPath caches the joined text. The getters that
 * return m_scratch share it, so the next such call on the object overwrites the earlier result.
 * Character and length checks take the volume's rules from Fil_Volume_Info.
 */
#include "classes/files/fil_obj.h"

#include <mbctype.h>

#include "classes/base/exc_runtime.h"
#include "classes/files/fil_split.h"
#include "classes/files/filvinfo.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"

namespace {

const char kObjectName[] = "Fil_FileSystem_Object";

// Names the system keeps for devices; a file of such a name cannot be made.
const char* const kDeviceNames[] = {"LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2",  "COM3", "COM4", "COM5",
                                    "COM6", "COM7", "COM8", "EPT",  "NUL",  "PRN",  "CLOCK$", "CON", "AUX"};

// Read catches this exception type and turns it into a failed stream; elsewhere here it passes on
// to the caller.
[[noreturn]] void ThrowBadData(const char* description) {
    EXC_THROW(new Exc_Bad_Data(kObjectName, description));
}

bool IsLeadByte(char c) { return _ismbblead(static_cast<unsigned char>(c)) != 0; }

// True when the text holds one of the set's (single-byte) characters; the bytes of a
// double-byte character are never taken for one.
bool HoldsAny(const CString& text, const CString& set) {
    const char* p = text;
    while (*p) {
        // A lead byte at the very end has no trail byte; testing p[1] treats it as a single
        // character, so the step of 2 cannot jump over the terminating NUL.
        if (IsLeadByte(*p) && p[1]) {
            p += 2;
            continue;
        }
        if (set.Find(*p) >= 0) return true;
        ++p;
    }
    return false;
}

// Walks the text as HoldsAny does, copying double-byte characters whole and single ones only when
// the set lacks them.
CString WithoutAny(const CString& text, const CString& set) {
    CString result;
    const char* p = text;
    while (*p) {
        if (IsLeadByte(*p) && p[1]) {
            result += p[0];
            result += p[1];
            p += 2;
            continue;
        }
        if (set.Find(*p) < 0) result += *p;
        ++p;
    }
    return result;
}

// A UNC volume ("\\server\share" or "//server/share") is two names joined by separators.
// The separators are its structure, not characters of a name, so the volume rules apply to
// the server and share names only. Returns false for a drive.
bool SplitUncVolume(const CString& volume, CString& server, CString& separator, CString& share) {
    // Both leading separators must be the same character, the test Parse makes too: "\/server" is
    // not a UNC volume. On false the three outputs are not touched.
    if (volume.GetLength() < 2 || !Fil_IsSeparator(volume[0]) || volume[1] != volume[0]) return false;
    const CString rest = volume.Mid(2);
    // For "\\srv\data" the rest is "srv\data", which gives server "srv", separator "\" and share
    // "data".
    const int at = rest.FindOneOf("\\/");
    if (at < 0) {
        server = rest;
        separator.Empty();
        share.Empty();
    } else {
        server = rest.Left(at);
        separator = rest.Mid(at, 1);
        share = rest.Mid(at + 1);
    }
    return true;
}

bool VolumeHoldsAny(const CString& volume, const CString& set) {
    CString server, separator, share;
    if (!SplitUncVolume(volume, server, separator, share)) return HoldsAny(volume, set);
    return HoldsAny(server, set) || HoldsAny(share, set);
}

CString VolumeWithoutAny(const CString& volume, const CString& set) {
    CString server, separator, share;
    if (!SplitUncVolume(volume, server, separator, share)) return WithoutAny(volume, set);
    // The leading pair and the middle separator go back unfiltered, so the volume keeps its form
    // even when the set holds a separator.
    return volume.Left(2) + WithoutAny(server, set) + separator + WithoutAny(share, set);
}

// The longest run of characters between separators.
int LongestComponent(const CString& path) {
    // Lengths are in bytes, so a double-byte character adds 2. "\abc\de\" gives 3.
    int longest = 0;
    int current = 0;
    for (int i = 0; i < path.GetLength();) {
        const int size = Fil_CharSizeAt(path, i);
        if (size == 1 && Fil_IsSeparator(path[i])) {
            current = 0;
        } else {
            current += size;
            if (current > longest) longest = current;
        }
        i += size;
    }
    return longest;
}

}  // namespace

Fil_FileSystem_Object::Fil_FileSystem_Object() : m_stateFlag(0), m_secondStateFlag(0) {}

Fil_FileSystem_Object::Fil_FileSystem_Object(const CString& text) : m_stateFlag(0), m_secondStateFlag(0) {
    if (!text.IsEmpty()) Parse(text);
}

// The cached full path is not copied; the new object joins its own at first use.
Fil_FileSystem_Object::Fil_FileSystem_Object(const Fil_FileSystem_Object& other)
    : m_volume(other.m_volume),
      m_path(other.m_path),
      m_name(other.m_name),
      m_extension(other.m_extension),
      m_stateFlag(0),
      m_secondStateFlag(0) {}

// The state flags are not assigned: the target keeps its own values.
Fil_FileSystem_Object& Fil_FileSystem_Object::operator=(const Fil_FileSystem_Object& other) {
    if (this == &other) return *this;
    m_volume = other.m_volume;
    m_path = other.m_path;
    m_name = other.m_name;
    m_extension = other.m_extension;
    InvalidateFullPath();
    return *this;
}

Fil_FileSystem_Object::~Fil_FileSystem_Object() = default;

// Cuts off a UNC volume here and leaves the rest to Fil_SplitPath: "\\srv\data\dir\a.txt" gives
// volume "\\srv\data", path "\dir\", name "a" and extension ".txt". Every throw comes before the
// first member is assigned, so a rejected text leaves the object as it was.
void Fil_FileSystem_Object::Parse(const CString& text) {
    // No name holds a NUL: the parts after one would be lost to every call that takes the
    // path as a C string (a UNC volume so became "\\").
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == '\0') ThrowBadData("Invalid character in path");
    CString uncVolume;
    CString rest = text;
    if (text.GetLength() >= 2 && Fil_IsSeparator(text[0]) && text[1] == text[0]) {
        // Both names of the volume must be there: \\server\share.
        const int first = text.Mid(2).FindOneOf("\\/");
        // -1 means that no separator follows the server; 0 means that the server name is empty, as
        // in "\\\x".
        if (first <= 0) ThrowBadData("Invalid UNC Volume");
        // first counts from behind the leading pair, so 2 is added to get an index into text: in
        // "\\srv\data" first is 3 and the separator stands at 5.
        const int afterServer = first + 2;
        const int second = text.Mid(afterServer + 1).FindOneOf("\\/");
        // The first test catches an empty share in the middle ("\\srv\\x"), the second one at the
        // end ("\\srv\").
        if (second == 0 || afterServer + 1 == text.GetLength()) ThrowBadData("Invalid UNC Volume");
        if (second < 0) {
            uncVolume = text;
            rest.Empty();
        } else {
            // In "\\srv\data\dir" second is 4, so the share ends at 5 + 1 + 4 = 10 and "\dir" is
            // left to split.
            const int shareEnd = afterServer + 1 + second;
            uncVolume = text.Left(shareEnd);
            rest = text.Mid(shareEnd);
        }
    }

    CString drive, path, name, extension;
    Fil_SplitPath(rest, drive, path, name, extension);
    if (!uncVolume.IsEmpty()) {
        if (!drive.IsEmpty()) ThrowBadData("UNC and regular volume found");
        drive = uncVolume;
    }
    m_volume = drive;
    m_path = path;
    m_name = name;
    m_extension = extension;
    InvalidateFullPath();
}

// An empty cache means not built yet. The reference is to the cache itself, so a caller that needs
// the text after changing the name must copy it first.
const CString& Fil_FileSystem_Object::GetFullPath() const {
    if (m_fullPath.IsEmpty()) BuildFullPath(m_fullPath);
    return m_fullPath;
}

const CString& Fil_FileSystem_Object::GetDirectory(bool keepTrailing) const {
    GetDirectory(m_scratch, keepTrailing);
    return m_scratch;
}

void Fil_FileSystem_Object::SetDirectory(const CString& directory) {
    CString probeText = directory;
    // The separator and the "*.*" behind it keep the last folder from being split off as a file
    // name: "C:\a" is parsed as "C:\a\*.*" and gives the path "\a\". This object's own name and
    // extension stay.
    if (!Fil_EndsWithSeparator(probeText)) probeText += '\\';
    probeText += "*.*";
    Fil_FileSystem_Object probe;
    probe.Parse(probeText);
    m_volume = probe.m_volume;
    m_path = probe.m_path;
    InvalidateFullPath();
}

void Fil_FileSystem_Object::SetDirectory(const Fil_FileSystem_Object& other) {
    CString directory;
    other.GetDirectory(directory, true);
    SetDirectory(directory);
}

void Fil_FileSystem_Object::SetFileName(const CString& fileName) {
    if (fileName.IsEmpty()) {
        m_name.Empty();
        m_extension.Empty();
        InvalidateFullPath();
        return;
    }
    Fil_FileSystem_Object probe;
    probe.Parse(fileName);
    // A folder or volume in front is refused, not dropped: "a.txt" is taken, "dir\a.txt" throws.
    if (!probe.m_volume.IsEmpty() || !probe.m_path.IsEmpty()) ThrowBadData("Invalid Volume");
    m_name = probe.m_name;
    m_extension = probe.m_extension;
    InvalidateFullPath();
}

// The object changes only when the text and its closing frame have been read and Parse accepts the
// text.
std::istream& Fil_FileSystem_Object::Read(std::istream& is) {
    CString text;
    is >> Stm_InOpen >> text >> Stm_InClose;
    if (!is) return is;
    // A name that cannot be a name fails the stream like any other damaged text.
    try {
        Parse(text);
    } catch (Exc_Bad_Data* e) {
        e->Delete();
        is.setstate(std::ios_base::failbit);
    }
    return is;
}

std::ostream& Fil_FileSystem_Object::Write(std::ostream& os) const {
    return os << Stm_OutOpen << GetFullPath() << Stm_OutClose;
}

// The comparison is exact, so names that differ only in case are unequal. Caches and state flags
// play no part.
bool Fil_FileSystem_Object::operator==(const Fil_FileSystem_Object& other) const {
    if (this == &other) return true;
    return m_volume == other.m_volume && m_path == other.m_path && m_name == other.m_name &&
           m_extension == other.m_extension;
}

const CString& Fil_FileSystem_Object::GetVolume() const { return m_volume; }

void Fil_FileSystem_Object::GetVolume(CString& out) const { out = m_volume; }

void Fil_FileSystem_Object::SetVolume(const Fil_FileSystem_Object& other) { SetVolume(other.m_volume); }

void Fil_FileSystem_Object::SetVolume(const CString& volume) {
    if (volume.IsEmpty()) {
        m_volume.Empty();
        InvalidateFullPath();
        return;
    }
    Fil_FileSystem_Object probe;
    // A single character is taken for a drive letter: "C" is parsed as "C:".
    probe.Parse(volume.GetLength() == 1 ? volume + ':' : volume);
    // The text must be a volume and nothing more; "C:\" throws because it yields a path as well.
    if (probe.m_volume.IsEmpty() || !probe.m_path.IsEmpty() || !probe.m_name.IsEmpty() ||
        !probe.m_extension.IsEmpty())
        ThrowBadData("Invalid Volume");
    m_volume = probe.m_volume;
    InvalidateFullPath();
}

const CString& Fil_FileSystem_Object::GetPath(bool keepTrailing) const {
    GetPath(m_scratch, keepTrailing);
    return m_scratch;
}

void Fil_FileSystem_Object::GetPath(CString& out, bool keepTrailing) const {
    out = m_path;
    // A parsed path ends in a separator, and that is what is cut: "\a\" gives "\a". The length
    // test keeps the root "\" whole.
    if (!keepTrailing && out.GetLength() >= 2) out = out.Left(out.GetLength() - 1);
}

void Fil_FileSystem_Object::SetPath(const Fil_FileSystem_Object& other) {
    m_path = other.m_path;
    InvalidateFullPath();
}

void Fil_FileSystem_Object::SetPath(const CString& path) {
    if (path.IsEmpty()) {
        m_path.Empty();
        InvalidateFullPath();
        return;
    }
    Fil_FileSystem_Object probe;
    // Without a separator at its end, the last folder would be parsed as a name and the check
    // below would refuse the path.
    probe.Parse(Fil_EndsWithSeparator(path) ? path : path + '\\');
    if (probe.m_path.IsEmpty() || !probe.m_volume.IsEmpty() || !probe.m_name.IsEmpty() ||
        !probe.m_extension.IsEmpty())
        ThrowBadData("Invalid Path");
    m_path = probe.m_path;
    InvalidateFullPath();
}

const CString& Fil_FileSystem_Object::GetName() const { return m_name; }

void Fil_FileSystem_Object::GetName(CString& out) const { out = m_name; }

void Fil_FileSystem_Object::SetName(const Fil_FileSystem_Object& other) {
    m_name = other.m_name;
    InvalidateFullPath();
}

void Fil_FileSystem_Object::SetName(const CString& name) {
    if (name.IsEmpty()) {
        m_name.Empty();
        InvalidateFullPath();
        return;
    }
    Fil_FileSystem_Object probe;
    // The added extension keeps dots of the name in the name: "a.b" is parsed as "a.b.ext" and
    // gives "a.b", not "a".
    probe.Parse(name + ".ext");
    if (probe.m_name.IsEmpty() || !probe.m_volume.IsEmpty() || !probe.m_path.IsEmpty() ||
        probe.m_extension != ".ext")
        ThrowBadData("Invalid Name");
    m_name = probe.m_name;
    InvalidateFullPath();
}

const CString& Fil_FileSystem_Object::GetExtension(bool withDot) const {
    GetExtension(m_scratch, withDot);
    return m_scratch;
}

void Fil_FileSystem_Object::GetExtension(CString& out, bool withDot) const {
    out = m_extension;
    if (!withDot && !out.IsEmpty() && out[0] == '.') out = out.Mid(1);
}

void Fil_FileSystem_Object::SetExtension(const Fil_FileSystem_Object& other) {
    m_extension = other.m_extension;
    InvalidateFullPath();
}

void Fil_FileSystem_Object::SetExtension(const CString& extension) {
    if (extension.IsEmpty()) {
        m_extension.Empty();
        InvalidateFullPath();
        return;
    }
    // A fixed volume, path and name in front, ending in a line feed that no extension can
    // hold, so that only the text itself can yield the extension.
    Fil_FileSystem_Object probe;
    // The dot is optional in the argument: "txt" and ".txt" both store ".txt".
    probe.Parse(CString("D:\\d\n") + (extension[0] == '.' ? extension : '.' + extension));
    // A text such as "x\" turns into a folder and leaves no extension, so it is refused.
    if (probe.m_extension.IsEmpty()) ThrowBadData("Invalid Volume");
    m_extension = probe.m_extension;
    InvalidateFullPath();
}

// Plain joining is enough because the path keeps its trailing separator and the extension its dot:
// "C:", "\a\", "b" and ".txt" give "C:\a\b.txt".
void Fil_FileSystem_Object::BuildFullPath(CString& out) const { out = m_volume + m_path + m_name + m_extension; }

void Fil_FileSystem_Object::GetDirectory(CString& out, bool keepTrailing) const {
    out = m_volume + m_path;
    if (!keepTrailing && out.GetLength() >= 2) out = out.Left(out.GetLength() - 1);
}

const CString& Fil_FileSystem_Object::GetFileName() const {
    GetFileName(m_scratch);
    return m_scratch;
}

void Fil_FileSystem_Object::GetFileName(CString& out) const { out = m_name + m_extension; }

BYTE Fil_FileSystem_Object::GetSecondStateFlag() const { return m_secondStateFlag; }

BYTE Fil_FileSystem_Object::GetStateFlag() const { return m_stateFlag; }

// Only the name part is compared, without regard to case, so "nul.txt" counts as a device name in
// whatever folder.
bool Fil_FileSystem_Object::IsDeviceName() const {
    for (const char* device : kDeviceNames)
        if (m_name.CompareNoCase(device) == 0) return true;
    return false;
}

bool Fil_FileSystem_Object::HasIllegalCharacters() const {
    // The rules belong to a volume; without one there is nothing to check against and the answer
    // is false.
    if (m_volume.IsEmpty()) return false;
    Fil_Volume_Info info(m_volume);
    CString set;
    info.GetIllegalVolumeCharacters(set);
    if (VolumeHoldsAny(m_volume, set)) return true;
    info.GetIllegalPathCharacters(set);
    if (!m_path.IsEmpty() && HoldsAny(m_path, set)) return true;
    info.GetIllegalNameCharacters(set);
    const CString fileName = m_name + m_extension;
    return !fileName.IsEmpty() && HoldsAny(fileName, set);
}

void Fil_FileSystem_Object::RemoveIllegalCharacters(bool removeWildcards) {
    // Every set is fetched before anything changes: without a volume the first fetch throws.
    Fil_Volume_Info info(m_volume);
    CString volumeSet, pathSet, nameSet;
    info.GetIllegalNameCharacters(nameSet);
    info.GetIllegalVolumeCharacters(volumeSet);
    info.GetIllegalPathCharacters(pathSet);
    // Taking the wildcards out of the sets makes the filters below leave them in the parts, so a
    // search pattern survives the cleaning.
    if (!removeWildcards) {
        volumeSet = WithoutAny(volumeSet, "*?");
        pathSet = WithoutAny(pathSet, "*?");
        nameSet = WithoutAny(nameSet, "*?");
    }
    if (!m_volume.IsEmpty()) m_volume = VolumeWithoutAny(m_volume, volumeSet);
    if (!m_path.IsEmpty()) m_path = WithoutAny(m_path, pathSet);
    if (!m_name.IsEmpty()) m_name = WithoutAny(m_name, nameSet);
    // The extension goes by the name set, as in HasIllegalCharacters, where both are tested as one
    // text.
    if (!m_extension.IsEmpty()) m_extension = WithoutAny(m_extension, nameSet);
    InvalidateFullPath();
}

bool Fil_FileSystem_Object::IsLengthLegal() const {
    // Without a volume no limit can be looked up, and the name passes whatever its length.
    if (m_volume.IsEmpty()) return true;
    Fil_Volume_Info info(m_volume);
    // The volume's limit is for one component (a folder or file name); the whole path has
    // the system's own limit.
    const int longest = info.GetMaxComponentLength();
    // The full path must stay below its limit, while a component may be exactly as long as the
    // volume allows.
    if (GetFullPath().GetLength() >= Fil_MaxPathLength) return false;
    if (LongestComponent(m_path) > longest) return false;
    // Name and extension count as one component: "abc" with ".txt" has length 7.
    return (m_name + m_extension).GetLength() <= longest;
}
