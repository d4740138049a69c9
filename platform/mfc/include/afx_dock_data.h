// The data behind docking that frames, bars and the toolkit's dock bars, dock contexts and
// floating frames share and subclass: the bar list of a dock bar, the links between a bar,
// its dock bar, its dock site and its drag context, the size-parent block of WM_SIZEPARENT,
// a frame's layout flags, and the records of a saved dock layout with their profile form.
// Library-internal in spirit: the program's own code uses the frame and bar classes, never
// this header; the toolkit and the layer's frame and bar classes build on it.
#pragma once

#include <windows.h>

#include <vector>

#include "afx_string.h"

class CControlBar;
class CDockBar;
class CDockContext;
class CFrameWnd;

// Child ids of the dock bars of a frame, one per side, and of the dock bar inside a floating
// frame.
#define AFX_IDW_DOCKBAR_TOP    0xE81B
#define AFX_IDW_DOCKBAR_LEFT   0xE81C
#define AFX_IDW_DOCKBAR_RIGHT  0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT  0xE81F

// ---- The bar list of a dock bar -----------------------------------------------------------
//
// The bars of one dock bar in rows. An entry is a bar (a CControlBar*), a row end (null) or
// the placeholder of a bar that belongs in this place but is hidden or floating (its control
// id, 1 to 0xFFFF, kept where a pointer would be; no object lives at such low addresses).
// Position 0 always holds a null, and every row ends with a null, so a list with two rows
// reads [null, A, B, null, C, null]. A row with only placeholders is still a row.
class KvDockBarList {
public:
    typedef void* Entry;

    KvDockBarList() : m_entries(1, nullptr) {}

    static bool IsRowEnd(Entry entry) { return entry == nullptr; }
    static bool IsPlaceholder(Entry entry) {
        return entry != nullptr && reinterpret_cast<UINT_PTR>(entry) <= 0xFFFF;
    }
    static UINT PlaceholderId(Entry entry) { return static_cast<UINT>(reinterpret_cast<UINT_PTR>(entry)); }
    static Entry Placeholder(UINT nID) { return reinterpret_cast<Entry>(static_cast<UINT_PTR>(nID & 0xFFFF)); }

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    Entry GetAt(int nPos) const { return m_entries[static_cast<size_t>(nPos)]; }
    // The bar at nPos; null for a row end or a placeholder.
    CControlBar* GetBarAt(int nPos) const;

    // Where the bar sits (skipping nPosExclude), or -1.
    int FindBar(const CControlBar* pBar, int nPosExclude = -1) const;
    // Where the placeholder of nID sits, or -1.
    int FindPlaceholder(UINT nID) const;
    // Bars in the list (placeholders do not count).
    int GetDockedCount() const;
    // The first position of nPos's row and the position of its ending null.
    int GetRowStart(int nPos) const;
    int GetRowEnd(int nPos) const;
    // Rows in the list.
    int GetRowCount() const;

    // Puts a bar (or a placeholder) at nPos, before what is there; nPos 0 is not allowed.
    void InsertAt(int nPos, Entry entry);
    // Starts a new row holding only the entry, before the row that starts at nRowStart (or at
    // the end when nRowStart is the list's size).
    void InsertRow(int nRowStart, Entry entry);
    // Puts the placeholder of nID where the bar at nPos was (it keeps its place while it is
    // hidden or floating).
    void ReplaceWithPlaceholder(int nPos, UINT nID);
    // Removes the entry at nPos; a row left empty goes with it.
    void RemoveAt(int nPos);
    // Removes the placeholder of nID (a bar docked elsewhere gave up its place); FALSE when
    // there was none.
    BOOL RemovePlaceholder(UINT nID);

private:
    std::vector<Entry> m_entries;
};

// ---- Links ----------------------------------------------------------------------------------
//
// Who knows whom while a bar may dock. Each control bar keeps these; the other ends are kept
// by their owners, and docking code changes both ends together:
//   dock site    the frame whose dock bars may take the bar; the frame lists the bar among its
//                control bars for as long as the bar exists.
//   dock bar     the dock bar the bar sits in (it is then in that dock bar's KvDockBarList),
//                null while it sits in none; a floating bar sits in its floating frame's dock
//                bar (AFX_IDW_DOCKBAR_FLOAT).
//   dock context the bar's drag state (owned by the bar, made when docking is enabled), which
//                knows the bar and the dock site in turn.
//   dock style   the sides the bar may dock at (CBRS_ALIGN_* bits, plus CBRS_FLOAT_MULTI).
struct KvDockLinks {
    CFrameWnd* pDockSite = nullptr;
    CDockBar* pDockBar = nullptr;
    CDockContext* pDockContext = nullptr;
    DWORD dwDockStyle = 0;
};

// ---- WM_SIZEPARENT ---------------------------------------------------------------------------
//
// The block a frame sends with WM_SIZEPARENT (lParam) to each bar while it lays out: rect is
// what is left of the frame's client area, and each bar takes its share from the edge it sits
// on (a top bar moves rect.top down, ...); sizeTotal adds up what the bars took. With hDWP
// null the frame only asks how much room the bars need, and nothing moves; otherwise the
// moves are collected in hDWP and made together at the end.
struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;  // bars stretch across the whole length
};

// Moves hWnd to lpRect (its parent's client coordinates) as part of the layout: nothing in a
// query, else a deferred move without activation or Z-order change (lpLayout->hDWP follows
// DeferWindowPos; a failed batch becomes null and the rest of the layout moves nothing).
void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);

// ---- Layout flags of a frame -------------------------------------------------------------------
//
// What a frame does at its next idle time (its idle flags word), set by DelayRecalcLayout and
// friends and cleared when done; a floating frame's RecalcLayoutAt clears layout and notify
// itself.
#define KV_IDLE_MENU   0x01  // update the menu
#define KV_IDLE_TITLE  0x02  // update the title
#define KV_IDLE_NOTIFY 0x04  // lay out with notification of the view
#define KV_IDLE_LAYOUT 0x08  // lay out

// The in-layout flag of a frame (its recursion guard): while a layout runs, or while a
// floating frame is being created, a request to lay out again does nothing. The guard sets
// the flag for its lifetime and gives it back as it found it, so a nested guard does not end
// the outer one.
class KvInLayoutGuard {
public:
    explicit KvInLayoutGuard(BOOL& bInRecalcLayout) : m_flag(bInRecalcLayout), m_bWas(bInRecalcLayout) {
        m_flag = TRUE;
    }
    ~KvInLayoutGuard() { m_flag = m_bWas; }
    KvInLayoutGuard(const KvInLayoutGuard&) = delete;
    KvInLayoutGuard& operator=(const KvInLayoutGuard&) = delete;
    // Whether a layout was already running when this guard began (the caller then returns).
    BOOL WasInLayout() const { return m_bWas; }

private:
    BOOL& m_flag;
    BOOL m_bWas;
};

// ---- Dock layout records -----------------------------------------------------------------------
//
// Scaling of saved positions to the screen they are restored on: a layout saved on a screen
// of sizeSaved and restored on one of sizeNow moves every saved point in proportion; a
// rectangle keeps its size and moves its top-left corner. No scaling when either size is
// empty or both are equal.
struct KvDockLayoutScale {
    SIZE sizeSaved = {0, 0};
    SIZE sizeNow = {0, 0};
    POINT ScalePoint(POINT pt) const;
    RECT ScaleRectPos(const RECT& rect) const;
};

// One bar of a saved dock layout, in the layer's own form. Profile form: one section
// "<profile>-Bar<index>" per record with the keys below in this order, missing keys read as
// their defaults (0, or the value the record already holds where noted):
//   "BarID"            bar id (control id)
//   "Visible"          visible
//   "Floating"         floating
//   "Horz"             horizontal
//   "XPos", "YPos"     position (scaled on loading)
//   "MRUWidth"         most recent width (default 32767)
//   "Docking"          the docking fields follow
//   only when docking:
//   "MRUDockID"        id of the dock bar it was last docked in
//   "MRUDockLeftPos", "MRUDockTopPos", "MRUDockRightPos", "MRUDockBottomPos"
//                      where it was docked (its top-left scaled on loading)
//   "MRUFloatStyle"    alignment and multi-bar style of its last floating frame
//   "MRUFloatXPos", "MRUFloatYPos"  top-left of its last floating frame (scaled)
//   "Bars"             number of contained bar ids (dock bar records only)
//   "Bar#<n>"          contained bar id n: a bar id, 0 for a row end, a placeholder's id
//                      with 0x10000 added
// A subclass (the toolkit's record) writes its own keys after these into the same section.
// Archive form (with CArchive, written by the frames' layer in this order): bar id, visible,
// floating, horizontal, position x, y as 32-bit values; for a layout of version 2: most
// recent width, docking flag, and when docking: dock id, dock rectangle (left, top, right,
// bottom), float style, float position x, y; then (after any fields a subclass inserts) the
// number of contained ids as 16 bits and each id as 32 bits.
struct CControlBarInfo {
    CControlBarInfo() = default;
    virtual ~CControlBarInfo() = default;

    UINT m_nBarID = 0;
    BOOL m_bVisible = FALSE;
    BOOL m_bFloating = FALSE;
    BOOL m_bHorz = FALSE;
    BOOL m_bDockBar = FALSE;   // the record is of a dock bar (its contained ids follow)
    POINT m_pointPos = {-1, -1};
    UINT m_nMRUWidth = 32767;
    BOOL m_bDocking = FALSE;   // the bar may dock: the MRU fields below are kept
    UINT m_uMRUDockID = 0;
    RECT m_rectMRUDockPos = {0, 0, 0, 0};
    DWORD m_dwMRUFloatStyle = 0;
    POINT m_ptMRUFloatPos = {-1, -1};
    // A dock bar's bar list as ids: bar ids, 0 for row ends, placeholder ids + 0x10000.
    std::vector<DWORD> m_arrBarID;
    CControlBar* m_pBar = nullptr;  // the live bar while a layout is built or applied

    // Writes the section of record nIndex; FALSE (nothing written) for a dock bar that holds
    // no bar at all, which has nothing to restore.
    virtual BOOL SaveState(LPCTSTR lpszProfileName, int nIndex);
    // Reads the section of record nIndex, scaling positions by pScale (may be null); FALSE
    // when the profile has no such section.
    virtual BOOL LoadState(LPCTSTR lpszProfileName, int nIndex, const KvDockLayoutScale* pScale);

    // The section name of record nIndex.
    static CString SectionName(LPCTSTR lpszProfileName, int nIndex);
};
