/*
 * Default registry behaviour for a record type: the text form is a bracketed value-name hint, and
 * table keys are put together from a base key that each object looks up when first asked and then
 * keeps.
 */
#include "classes/records/gfcregif.h"

#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"

std::istream& Gfc_Registry_Interface::Read(std::istream& is) {
    CString hint;
    is >> Stm_InOpen >> hint >> Stm_InClose >> Stm_InLineEnd;
    // A failed parse leaves the old hint in place.
    if (!is.fail()) m_valueNameHint = hint;
    return is;
}

std::ostream& Gfc_Registry_Interface::Write(std::ostream& os) const {
    return os << Stm_OutOpen << m_valueNameHint << Stm_OutClose << Stm_OutLineEnd;
}

HKEY Gfc_Registry_Interface::GetRootKey() { return HKEY_CURRENT_USER; }

bool Gfc_Registry_Interface::GetKeyName(CString&) { return false; }

DWORD Gfc_Registry_Interface::GetValueType() { return REG_BINARY; }

CString& Gfc_Registry_Interface::GetBaseKey() {
    if (m_baseKey.IsEmpty() && !m_baseKey.LoadString(Gfc_Registry_Base_Key_Id))
        m_baseKey = Gfc_Registry_Default_Base_Key;
    return m_baseKey;
}

CString Gfc_Registry_Interface::BuildTableKey(const char* tableName) {
    return GetBaseKey() + tableName;
}
