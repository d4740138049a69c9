// CDockState: a saved layout of control bars in the profile and in an archive, and the
// archive form of one record (the profile form is in dock_data.cpp).
#include <type_traits>

#include "afxext.h"

// Holds a layout as a list of records it owns, and moves that list to and from two stores. In the
// profile each record has a numbered section, and a summary section holds their count and the
// screen size. In an archive the version, size and count come ahead of the records. Either way the
// saved screen size is read before the records, because they scale their positions with it as they
// load. Loading replaces whatever records were there.
IMPLEMENT_DYNCREATE(CDockState, CObject)

CDockState::CDockState() { m_scale.sizeSaved = m_scale.sizeNow = CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)); }

CDockState::~CDockState() { Clear(); }

void CDockState::Clear() {
    // The state owns its records, so pointers to them taken from the list are dead after this
    // call.
    for (CControlBarInfo* pInfo : m_arrBarInfo) delete pInfo;
    m_arrBarInfo.clear();
}

CControlBarInfo* CDockState::NewBarInfo() const { return new CControlBarInfo; }

// Not the counterpart of SetScreenSize: this gives the size taken at construction, the other sets
// the size positions were saved at. Loaded positions are already scaled to the current screen, so
// this is the size to save with them.
CSize CDockState::GetScreenSize() const { return m_scale.sizeNow; }

void CDockState::SetScreenSize(CSize size) { m_scale.sizeSaved = size; }

CString CDockState::SummarySection(LPCTSTR lpszProfileName) {
    CString section;
    section.Format("%s-Summary", lpszProfileName);
    return section;
}

void CDockState::SaveState(LPCTSTR lpszProfileName) {
    // Records the framework declines (empty dock bars) get no section and no number.
    int nIndex = 0;
    for (CControlBarInfo* pInfo : m_arrBarInfo)
        if (pInfo && pInfo->SaveState(lpszProfileName, nIndex)) ++nIndex;
    KvProfileSection summary(SummarySection(lpszProfileName));
    // Sections left from a longer layout may remain, but LoadState goes by this count and does not
    // reach them.
    summary.WriteInt("Bars", nIndex);
    const CSize size = GetScreenSize();
    summary.WriteInt("ScreenCX", size.cx);
    summary.WriteInt("ScreenCY", size.cy);
}

void CDockState::LoadState(LPCTSTR lpszProfileName) {
    // A state used before starts afresh, or its records would appear twice.
    Clear();
    const KvProfileSection summary(SummarySection(lpszProfileName));
    const int nBars = summary.ReadInt("Bars", 0);
    // This has to come before the loop. Missing keys give 0, which turns scaling off.
    SetScreenSize(CSize(summary.ReadInt("ScreenCX", 0), summary.ReadInt("ScreenCY", 0)));
    for (int i = 0; i < nBars && i < kMostRecords; ++i) {
        CControlBarInfo* pInfo = NewBarInfo();
        // The list takes ownership before the record loads, so a failure while reading does not
        // leak it.
        m_arrBarInfo.push_back(pInfo);
        pInfo->LoadState(lpszProfileName, i, this);
    }
}

void CDockState::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_dwVersion;
        if (m_dwVersion > 1) ar << GetScreenSize();
        ar << static_cast<WORD>(m_arrBarInfo.size());
        for (CControlBarInfo* pInfo : m_arrBarInfo) pInfo->Serialize(ar, this);
        return;
    }
    Clear();
    ar >> m_dwVersion;
    // Version 1 archives have no screen size, so reading one here would consume the count and the
    // first record.
    if (m_dwVersion > 1) {
        CSize size;
        ar >> size;
        SetScreenSize(size);
    }
    WORD nCount = 0;
    ar >> nCount;
    for (WORD i = 0; i < nCount; ++i) {
        CControlBarInfo* pInfo = NewBarInfo();
        m_arrBarInfo.push_back(pInfo);
        pInfo->Serialize(ar, this);
    }
    // The next store then writes the current form. It must wait until the loop is done, because
    // the records ask for the version to know which fields the archive holds.
    m_dwVersion = 2;
}

// ---- Archive form of a record -------------------------------------------------------------------

void CControlBarInfo::SerializeFields(CArchive& ar, CDockState* pDockState) {
    // Without a dock state the record is taken to be in the current form. A version 1 archive
    // holds only the Basic fields.
    const bool bVersion2 = !pDockState || pDockState->GetVersion() > 1;
    ForEachField(*this, [&](const KvBarInfoField& field, auto& value) {
        if (field.part != KvBarInfoPart::Basic && !bVersion2) return;
        // The docking flag comes before the fields it governs, in both directions.
        if (field.part == KvBarInfoPart::Docking && !m_bDocking) return;
        if (ar.IsStoring()) {
            // Each field travels as 32 bits whatever its type: a coordinate of -1 is stored as
            // 0xFFFFFFFF, and the cast on loading turns it back into -1.
            ar << static_cast<DWORD>(value);
        } else {
            DWORD dw = 0;
            ar >> dw;
            value = static_cast<std::remove_reference_t<decltype(value)>>(dw);
        }
    });
    // Scaling waits until all fields are in, and happens on loading only.
    if (ar.IsLoading() && pDockState) ScalePositions(pDockState->GetScale());
}

void CControlBarInfo::SerializeBarIDs(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(m_arrBarID.size());
        for (DWORD id : m_arrBarID) ar << id;
        return;
    }
    WORD nCount = 0;
    ar >> nCount;
    m_arrBarID.clear();
    for (WORD i = 0; i < nCount; ++i) {
        DWORD id = 0;
        ar >> id;
        m_arrBarID.push_back(id);
    }
    // The archive has no flag for this; a list that is not empty marks a dock bar.
    m_bDockBar = nCount > 0;
}

void CControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState) {
    // The fields come before the bar list in both directions; swapping them would make existing
    // archives unreadable.
    SerializeFields(ar, pDockState);
    SerializeBarIDs(ar);
}
