// The toolkit's dock layout records in the profile and in an archive.
#include "dtk_dock_state.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "dtk_control_bar_manager.h"

// ---- Extra records ----------------------------------------------------------------------------------

void DTKControlBarInfoEx::Serialize(CArchive&, DTKDockState*) {}
BOOL DTKControlBarInfoEx::LoadState(LPCTSTR, DTKDockState*) { return FALSE; }
BOOL DTKControlBarInfoEx::SaveState(LPCTSTR) { return FALSE; }

// ---- Records ------------------------------------------------------------------------------------------

DTKControlBarInfo::DTKControlBarInfo(DTKControlBarManager* pManager) : m_pManager(pManager) {}

DTKControlBarInfo::~DTKControlBarInfo() { delete m_pInfoEx; }

CString DTKControlBarInfo::ShareText(float fShare) {
    CString text;
    text.Format("%d", static_cast<int>(fShare * 1000000.0f));
    return text;
}

float DTKControlBarInfo::ShareFromText(LPCTSTR lpszText) {
    return static_cast<float>(atoi(lpszText ? lpszText : "")) * 0.000001f;
}

void DTKControlBarInfo::TakeInfoExFromManager() {
    if (!m_pManager) return;
    delete m_pInfoEx;
    m_pInfoEx = nullptr;
    m_pInfoEx = m_pManager->CreateBarInfoEx(this);
}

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

BOOL DTKControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState) {
    const BOOL bResult = CControlBarInfo::LoadState(lpszProfileName, nIndex, pDockState);
    const KvProfileSection section(SectionName(lpszProfileName, nIndex));
    ForEachField(*this, [&](const DTKInfoField& field, auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, float>) {
            value = std::max(0.0f, ShareFromText(section.ReadString(field.pszKey)));
        } else {
            switch (field.read) {
            case DTKInfoRead::KeepsValue: value = static_cast<T>(section.ReadInt(field.pszKey, static_cast<int>(value))); break;
            case DTKInfoRead::NotNegative: value = static_cast<T>(std::max(0, section.ReadInt(field.pszKey, 0))); break;
            default: value = static_cast<T>(section.ReadInt(field.pszKey, 0)); break;
            }
        }
    });
    TakeInfoExFromManager();
    if (m_pInfoEx) m_pInfoEx->LoadState(section.Name(), DYNAMIC_DOWNCAST(DTKDockState, pDockState));
    return bResult;
}

void DTKControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState) {
    SerializeFields(ar, pDockState);
    ForEachField(*this, [&](const DTKInfoField&, auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, float>) {
            // The share as the same text as in the profile.
            if (ar.IsStoring()) {
                ar << ShareText(value);
            } else {
                CString text;
                ar >> text;
                value = ShareFromText(text);
            }
        } else if (ar.IsStoring()) {
            ar << static_cast<DWORD>(value);
        } else {
            DWORD dw = 0;
            ar >> dw;
            value = static_cast<T>(dw);
        }
    });
    if (ar.IsLoading()) TakeInfoExFromManager();
    if (m_pInfoEx) m_pInfoEx->Serialize(ar, DYNAMIC_DOWNCAST(DTKDockState, pDockState));
    SerializeBarIDs(ar);
}

// ---- Layouts --------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(DTKDockState, CDockState)

DTKDockState::DTKDockState(DTKControlBarManager* pManager) : m_pManager(pManager) {}

CControlBarInfo* DTKDockState::NewBarInfo() const { return new DTKControlBarInfo(m_pManager); }

void DTKDockState::Serialize(CArchive& ar) { CDockState::Serialize(ar); }

void DTKDockState::SaveState(LPCTSTR lpszProfileName) { CDockState::SaveState(lpszProfileName); }

void DTKDockState::LoadState(LPCTSTR lpszProfileName) { CDockState::LoadState(lpszProfileName); }
