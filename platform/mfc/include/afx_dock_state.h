// CDockState: a frame's saved arrangement of control bars (one CControlBarInfo per bar), kept
// in the application profile or in an archive, with the screen size it was saved on so that
// positions follow a different screen.
//
// Profile form: section "<profile>-Summary" with "Bars" (the number of records written, each
// in its section "<profile>-Bar<n>", numbered without gaps), "ScreenCX" and "ScreenCY".
// Archive form: the version (32 bits); from version 2 on the screen size (two 32-bit values);
// the number of records (16 bits); the records (CControlBarInfo).
#pragma once

#include <vector>

#include "afx_archive.h"
#include "afx_dock_data.h"

class CDockState : public CObject {
    DECLARE_DYNCREATE(CDockState)
public:
    CDockState();
    ~CDockState() override;

    // The records, owned (destroyed by Clear and the destructor).
    std::vector<CControlBarInfo*> m_arrBarInfo;
    DWORD m_dwVersion = 2;

    // The most records a saved layout is trusted to hold.
    static const int kMostRecords = 4096;

    DWORD GetVersion() const { return m_dwVersion; }
    void Clear();
    // Replaces the records with those of the profile.
    void LoadState(LPCTSTR lpszProfileName);
    void SaveState(LPCTSTR lpszProfileName);
    void Serialize(CArchive& ar) override;

    // A new, empty record of the kind this layout keeps (a subclass keeps its own kind).
    virtual CControlBarInfo* NewBarInfo() const;

    // The size of the screen the layout is for: the present one, until a loaded layout says
    // which one it was saved on (positions read afterwards are scaled from that to this one).
    CSize GetScreenSize() const;
    void SetScreenSize(CSize size);
    const KvDockLayoutScale& GetScale() const { return m_scale; }
    POINT ScalePoint(POINT point) const { return m_scale.ScalePoint(point); }
    RECT ScaleRectPos(const RECT& rect) const { return m_scale.ScaleRectPos(rect); }

protected:
    KvDockLayoutScale m_scale;
    // The summary section's name.
    static CString SummarySection(LPCTSTR lpszProfileName);
};
