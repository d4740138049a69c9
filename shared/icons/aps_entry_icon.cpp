/*
 * Keeps an icon as either a resource id or a file path, with m_fromFile telling which, and moves
 * it to and from its text form. The id alone decides both the order and the registry name, so two
 * records with one id count as equal whatever they show. The list index is not written, as it only
 * fits the image lists it was made for.
 */
#include "icons/aps_entry_icon.h"

#include <windows.h>

#include <climits>

#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "icons/aps_entry_icon_container.h"
#include "settings/aps_record_io.h"

Aps_Entry_Icon::Aps_Entry_Icon(int id) : m_id(id) {}

Aps_Entry_Icon::Aps_Entry_Icon(int id, long resourceId) : m_id(id), m_resourceId(resourceId) {}

Aps_Entry_Icon::Aps_Entry_Icon(int id, const CString& iconFile) : m_id(id) { setIconFile(iconFile); }

void Aps_Entry_Icon::setIconFile(const CString& path) {
    m_fromFile = 1;
    m_resourceId = 0;
    m_iconFile = path;
}

std::ostream& Aps_Entry_Icon::Write(std::ostream& os) const {
    return os << Stm_OutVersion(kVersion) << Stm_OutOpen << m_id << Stm_OutSeparator << (m_fromFile ? 1 : 0)
              << Stm_OutSeparator << m_resourceId << Stm_OutSeparator << m_iconFile << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_Entry_Icon::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Aps_Entry_Icon")) return is;
    int id = 0;
    unsigned char fromFile = 0;
    int resourceId = 0;
    CString iconFile;
    is >> Stm_InOpen;
    Aps_ReadIntIn(is, id, kNoId, INT_MAX) >> Stm_InSeparator;
    Aps_ReadFlag(is, fromFile) >> Stm_InSeparator;
    Aps_ReadIntIn(is, resourceId, 0, 0xFFFF) >> Stm_InSeparator;
    Gfc_ReadString(is, iconFile, MAX_PATH) >> Stm_InClose >> Stm_InLineEnd;
    // The fields were read into locals, so a text that fails halfway cannot leave a mix of old and
    // new values.
    if (!is) return is;
    m_id = id;
    m_fromFile = fromFile;
    m_resourceId = resourceId;
    m_iconFile = iconFile;
    return is;
}

int Aps_Entry_Icon::Compare(const Gfc_Contained& other) const {
    const int otherId = Gfc_Reference_Cast<const Aps_Entry_Icon>(other).m_id;
    return m_id < otherId ? -1 : m_id > otherId ? 1 : 0;
}

bool Aps_Entry_Icon::GetKeyName(CString& name) {
    name.Format("%d", m_id);
    return true;
}

bool Aps_Entry_Icon::setFromFile(const CString& path, Aps_Entry_Icon_Container& table) {
    char fullPath[MAX_PATH];
    const DWORD length = ::GetFullPathNameA(path, MAX_PATH, fullPath, nullptr);
    m_id = table.nextId();
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; in
    // both cases the path is kept as given.
    setIconFile(length > 0 && length < MAX_PATH ? CString(fullPath) : path);
    // With -1, addToImageLists appends an image instead of replacing another icon's.
    m_listIndex = -1;
    return true;
}
