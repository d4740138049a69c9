// The toolkit's saved dock layout: DTKDockState holds one DTKControlBarInfo per bar, the
// framework's record with the toolkit's sizes, share and styles added, kept in the
// application profile or in an archive.
//
// Profile form: the framework's summary section "<profile>-Summary" ("Bars" counts the
// sections written, numbered without gaps; "ScreenCX", "ScreenCY"); in each "<profile>-Bar<n>"
// first the framework's keys, then the toolkit's (DTKControlBarInfo::ForEachField), then an
// extra record's own keys.
// Archive form: the version (32 bits), from version 2 the screen size (two 32-bit values),
// the record count (16 bits), then each record: the framework's fields, the toolkit's fields
// in the same order as in the profile (the width share as a string), an extra record's data
// when there is one, and last the framework's list of contained bar ids. Archives of the
// framework's CDockState cannot be read as this form, nor the other way round.
#pragma once

#include <afxext.h>

class DTKControlBarInfo;
class DTKControlBarManager;
class DTKDockState;

// Extra data a kind of bar keeps beside its layout record (a customisable tool bar's
// buttons).
class DTKControlBarInfoEx : public CObject {
public:
    virtual void Serialize(CArchive& ar, DTKDockState* pDockState);
    virtual BOOL LoadState(LPCTSTR lpszSection, DTKDockState* pDockState);
    virtual BOOL SaveState(LPCTSTR lpszSection);
};

// A toolkit field of the record: its profile key and how it reads back.
enum class DTKInfoRead {
    Plain,          // default 0
    NotNegative,    // default 0; a negative value reads as 0
    KeepsValue,     // default: what the record holds
    Share,          // the width share as a string of share x 1000000
};

struct DTKInfoField {
    const char* pszKey;
    DTKInfoRead read;
};

class DTKControlBarInfo : public CControlBarInfo {
public:
    explicit DTKControlBarInfo(DTKControlBarManager* pManager = nullptr);
    ~DTKControlBarInfo() override;

    CSize m_sizeMRUHorzDock;
    CSize m_sizeMRUVertDock;
    CSize m_sizeMRUFloat;
    DWORD m_dwMRUDockingState = 0;
    DWORD m_dwDockStyle = 0;
    float m_fWidthShare = 0.0f;
    DWORD m_dwBarStyle = 0;
    DWORD m_dwExBarStyle = 0;
    BOOL m_bPrevFloating = FALSE;
    BOOL m_bMDIChild = FALSE;
    DTKControlBarInfoEx* m_pInfoEx = nullptr;  // owned
    DWORD m_dwTypeID = 0;
    DTKControlBarManager* m_pManager;          // not owned

    // The toolkit's fields in the order both saved forms keep them; visit(field, member) for
    // each (the width share is a float, the others 32-bit integers).
    template <class Info, class Visit>
    static void ForEachField(Info& info, Visit&& visit) {
        using R = DTKInfoRead;
        visit(DTKInfoField{"Style", R::Plain}, info.m_dwBarStyle);
        visit(DTKInfoField{"ExStyle", R::Plain}, info.m_dwExBarStyle);
        visit(DTKInfoField{"PrevFloating", R::Plain}, info.m_bPrevFloating);
        visit(DTKInfoField{"MDIChild", R::Plain}, info.m_bMDIChild);
        visit(DTKInfoField{"PctWidth", R::Share}, info.m_fWidthShare);
        visit(DTKInfoField{"MRUFloatCX", R::NotNegative}, info.m_sizeMRUFloat.cx);
        visit(DTKInfoField{"MRUFloatCY", R::NotNegative}, info.m_sizeMRUFloat.cy);
        visit(DTKInfoField{"MRUHorzDockCX", R::NotNegative}, info.m_sizeMRUHorzDock.cx);
        visit(DTKInfoField{"MRUHorzDockCY", R::NotNegative}, info.m_sizeMRUHorzDock.cy);
        visit(DTKInfoField{"MRUVertDockCX", R::NotNegative}, info.m_sizeMRUVertDock.cx);
        visit(DTKInfoField{"MRUVertDockCY", R::NotNegative}, info.m_sizeMRUVertDock.cy);
        visit(DTKInfoField{"MRUDockingState", R::KeepsValue}, info.m_dwMRUDockingState);
        visit(DTKInfoField{"DockingStyle", R::KeepsValue}, info.m_dwDockStyle);
        visit(DTKInfoField{"TypeID", R::Plain}, info.m_dwTypeID);
    }

    // The width share as text ("500000" for 0.5) and back (0.000001 per unit).
    static CString ShareText(float fShare);
    static float ShareFromText(LPCTSTR lpszText);

    BOOL SaveState(LPCTSTR lpszProfileName, int nIndex) override;
    BOOL LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState) override;
    void Serialize(CArchive& ar, CDockState* pDockState) override;

private:
    // A loaded record asks its manager for the extra record of its kind.
    void TakeInfoExFromManager();
};

class DTKDockState : public CDockState {
    DECLARE_DYNCREATE(DTKDockState)
public:
    explicit DTKDockState(DTKControlBarManager* pManager = nullptr);

    DTKControlBarManager* m_pManager;  // not owned

    void Serialize(CArchive& ar) override;
    virtual void SaveState(LPCTSTR lpszProfileName);
    // Replaces the records with the profile's (a state used before starts afresh).
    virtual void LoadState(LPCTSTR lpszProfileName);
    CControlBarInfo* NewBarInfo() const override;

    // Whether the records are such as a frame writes: a floating record is that of a
    // floating frame's dock bar; only dock bars list bars, each list starting with its
    // leading row end and naming bars (never dock bars) and the places of bars (their ids
    // with 0x10000 added); a bar is listed once at most, and no bar has two records. A layout
    // read from the registry or the profile is checked before it moves anything.
    BOOL IsConsistent() const;

    // The records are DTKControlBarInfo objects.
    DTKControlBarInfo* GetInfo(size_t nIndex) const { return static_cast<DTKControlBarInfo*>(m_arrBarInfo[nIndex]); }
};

// A frame's side of saved layouts, for the frames that host toolkit bars (they call these from
// their GetDockState, SetDockState, LoadBarState and SaveBarState).
// The records of the frame's bars, in the frame's list order.
void DTKGetFrameDockState(CFrameWnd* pFrame, DTKControlBarManager* pManager, DTKDockState& state);
// The bars as the records say: floating frames made, missing bars made by the manager or
// dropped, each bar given its record, floating frames shown, the frame laid out later.
void DTKSetFrameDockState(CFrameWnd* pFrame, DTKControlBarManager* pManager, DTKDockState& state);
void DTKSaveFrameBarState(CFrameWnd* pFrame, DTKControlBarManager* pManager, LPCTSTR lpszProfileName);
// bSetMainWindowFirst: the thread's main window is set before the layout is applied (the MDI
// frame) instead of after loading it.
void DTKLoadFrameBarState(CFrameWnd* pFrame, DTKControlBarManager* pManager, LPCTSTR lpszProfileName,
                          BOOL bSetMainWindowFirst = FALSE);
