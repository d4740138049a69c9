// The toolkit's dock layout records in the profile and in an archive.
#include "dtk_dock_state.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "dtk_control_bar_manager.h"

// ---- Extra records ----------------------------------------------------------------------------------

void DTKControlBarInfoEx::Serialize(CArchive&, DTKDockState*) {}
BOOL DTKControlBarInfoEx::LoadState(LPCTSTR, DTKDockState*) { return FALSE; }
BOOL DTKControlBarInfoEx::SaveState(LPCTSTR) { return FALSE; }

// ---- Records ------------------------------------------------------------------------------------------

DTKControlBarInfo::DTKControlBarInfo(DTKControlBarManager* pManager) : m_pManager(pManager) {}

DTKControlBarInfo::~DTKControlBarInfo() { delete m_pInfoEx; }

// The product is truncated, so the text keeps whole millionths: 0.25 gives "250000", and a
// positive share below 0.000001 gives "0".
CString DTKControlBarInfo::ShareText(float fShare) {
    CString text;
    text.Format("%d", static_cast<int>(fShare * 1000000.0f));
    return text;
}

// A null text counts as empty and gives 0, as does text that does not begin with a number. A minus
// sign is honoured here, so the two loading paths clamp the result themselves.
float DTKControlBarInfo::ShareFromText(LPCTSTR lpszText) {
    return static_cast<float>(atoi(lpszText ? lpszText : "")) * 0.000001f;
}

// Without a manager the record keeps the extra record it has. Otherwise the old one is deleted and
// the pointer cleared before the manager is called, because the manager is handed this record and
// must not find a dangling pointer in it.
void DTKControlBarInfo::TakeInfoExFromManager() {
    if (!m_pManager) return;
    delete m_pInfoEx;
    m_pInfoEx = nullptr;
    m_pInfoEx = m_pManager->CreateBarInfoEx(this);
}

// The framework's part goes first, and if it fails none of the toolkit's keys are written. The
// extra record then adds its keys to the same section, whose name it is given.
BOOL DTKControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex) {
    if (!CControlBarInfo::SaveState(lpszProfileName, nIndex)) return FALSE;
    KvProfileSection section(SectionName(lpszProfileName, nIndex));
    ForEachField(*this, [&](const DTKInfoField& field, auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>)
            section.WriteString(field.pszKey, ShareText(value));
        else
            section.WriteInt(field.pszKey, static_cast<int>(value));
    });
    if (m_pInfoEx) m_pInfoEx->SaveState(section.Name());
    return TRUE;
}

// The toolkit's fields are read even when the framework's part fails; only the framework's result
// is returned, and that of the extra record is ignored.
BOOL DTKControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState) {
    const BOOL bResult = CControlBarInfo::LoadState(lpszProfileName, nIndex, pDockState);
    const KvProfileSection section(SectionName(lpszProfileName, nIndex));
    ForEachField(*this, [&](const DTKInfoField& field, auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, float>) {
            value = std::max(0.0f, ShareFromText(section.ReadString(field.pszKey)));
        } else {
            switch (field.read) {
            // The value held now is passed as the default, so a missing key leaves the field as it
            // was.
            case DTKInfoRead::KeepsValue: value = static_cast<T>(section.ReadInt(field.pszKey, static_cast<int>(value))); break;
            case DTKInfoRead::NotNegative: value = static_cast<T>(std::max(0, section.ReadInt(field.pszKey, 0))); break;
            default: value = static_cast<T>(section.ReadInt(field.pszKey, 0)); break;
            }
        }
    });
    // This comes after the fields are read, so the manager is handed a record that already holds
    // its m_dwTypeID and styles.
    TakeInfoExFromManager();
    if (m_pInfoEx) m_pInfoEx->LoadState(section.Name(), DYNAMIC_DOWNCAST(DTKDockState, pDockState));
    return bResult;
}

// The archive carries no keys, so storing and loading must go through the same steps in the same
// order; a field moved or added on one side shifts everything behind it.
void DTKControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState) {
    SerializeFields(ar, pDockState);
    // Read back under the same rules as the profile: no negative share or size.
    ForEachField(*this, [&](const DTKInfoField& field, auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, float>) {
            // The share as the same text as in the profile.
            if (ar.IsStoring()) {
                ar << ShareText(value);
            } else {
                CString text;
                ar >> text;
                value = std::max(0.0f, ShareFromText(text));
            }
        } else if (ar.IsStoring()) {
            ar << static_cast<DWORD>(value);
        } else {
            DWORD dw = 0;
            ar >> dw;
            // A negative number is stored as its 32-bit pattern: -5 goes out as 0xFFFFFFFB. Cast
            // back to int it is -5 again, which a NotNegative field then turns into 0.
            value = static_cast<T>(dw);
            if (field.read == DTKInfoRead::NotNegative) value = static_cast<T>(std::max(0, static_cast<int>(dw)));
        }
    });
    // The extra record has to exist before it can read its data on the next line. Nothing in the
    // archive marks its presence, so the manager must create one for the same records that had one
    // when stored.
    if (ar.IsLoading()) TakeInfoExFromManager();
    if (m_pInfoEx) m_pInfoEx->Serialize(ar, DYNAMIC_DOWNCAST(DTKDockState, pDockState));
    SerializeBarIDs(ar);
}

// ---- Layouts --------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(DTKDockState, CDockState)

DTKDockState::DTKDockState(DTKControlBarManager* pManager) : m_pManager(pManager) {}

// Each new record gets this layout's manager, which it later asks for its extra record. The
// static_cast in GetInfo depends on this type.
CControlBarInfo* DTKDockState::NewBarInfo() const { return new DTKControlBarInfo(m_pManager); }

namespace {

bool IsDockBarID(DWORD nID) { return nID >= AFX_IDW_DOCKBAR_TOP && nID <= AFX_IDW_DOCKBAR_FLOAT; }

// An entry of a dock bar's list after the leading row end: a row end, a bar or a bar's place.
bool IsListEntry(DWORD id) {
    if (id == 0) return true;
    // Only the low 16 bits and the 0x10000 place flag may be set: 0x1E800 is the place of bar
    // 0xE800, while 0x20001 is refused here and 0x10000 below, as it names no bar.
    if (id > 0x1FFFF) return false;
    const DWORD nBarID = id & 0xFFFF;
    return nBarID != 0 && !IsDockBarID(nBarID);
}

}  // namespace

// Both lists run across all records, so a bar listed under two different dock bars is caught as
// well as one listed twice under the same one.
BOOL DTKDockState::IsConsistent() const {
    std::vector<DWORD> recorded, listed;
    for (const CControlBarInfo* pInfo : m_arrBarInfo) {
        const DWORD nBarID = pInfo->m_nBarID;
        if (nBarID > 0xFFFF) return FALSE;
        // The test works both ways: a floating record must have the floating dock bar's id, and
        // that id must not appear on a record that is not floating.
        if ((nBarID == AFX_IDW_DOCKBAR_FLOAT) != (pInfo->m_bFloating != FALSE)) return FALSE;
        // A record of no bar (a profile section that is missing) names nothing and is dropped.
        if (!pInfo->m_bFloating && nBarID != 0) {
            // Floating records are left out of this test because they all share the one id
            // AFX_IDW_DOCKBAR_FLOAT.
            if (std::find(recorded.begin(), recorded.end(), nBarID) != recorded.end()) return FALSE;
            recorded.push_back(nBarID);
        }
        if (pInfo->m_arrBarID.empty()) continue;
        if (!IsDockBarID(nBarID) || pInfo->m_arrBarID[0] != 0) return FALSE;
        for (size_t i = 1; i < pInfo->m_arrBarID.size(); ++i) {
            const DWORD id = pInfo->m_arrBarID[i];
            if (!IsListEntry(id)) return FALSE;
            // Row ends and places may repeat: 0x1E800 can stand in several lists, but a second
            // plain 0xE800 makes the layout inconsistent.
            if (id == 0 || (id & 0x10000)) continue;
            if (std::find(listed.begin(), listed.end(), id) != listed.end()) return FALSE;
            listed.push_back(id);
        }
    }
    return TRUE;
}

void DTKDockState::Serialize(CArchive& ar) { CDockState::Serialize(ar); }

void DTKDockState::SaveState(LPCTSTR lpszProfileName) { CDockState::SaveState(lpszProfileName); }

void DTKDockState::LoadState(LPCTSTR lpszProfileName) { CDockState::LoadState(lpszProfileName); }
