// The toolkit's system data: border sizes, system colours and cursors that its bars draw
// with, one set for the process, built at first use and refreshed when the system colours
// change (the toolkit's frames call DTKRefreshAuxData on WM_SYSCOLORCHANGE). Beside it the
// process-wide no-redraw flag: while it is non-zero, bars and their children move without
// being redrawn.
#pragma once

#include <afxwin.h>

#include <atomic>

struct DTKAuxData {
    int cxBorder2 = 2;  // a double border: 2 under Windows 4 and later, else 1
    int cyBorder2 = 2;
    COLORREF clrBtnFace = 0;
    COLORREF clrBtnShadow = 0;
    COLORREF clrBtnHilite = 0;
    COLORREF clrWindowFrame = 0;
    COLORREF clr3DLight = 0;
    COLORREF clr3DDkShadow = 0;
    COLORREF clrWindowText = 0;
    COLORREF clrWindow = 0;
    COLORREF clrHighlight = 0;
    COLORREF clrHighlightText = 0;
    HCURSOR hcurArrow = nullptr;
    // The dock bars' splitter cursors (cursor resources 30980 and 30981 of the program, the
    // system's sizing cursors when it has none), loaded by the first dock bar made.
    HCURSOR hcurSplitVert = nullptr;  // over a splitter lying vertically: moves left and right
    HCURSOR hcurSplitHorz = nullptr;  // over one lying horizontally: moves up and down
    BOOL bWin4 = TRUE;                // the system's major version is 4 or later
};

// Cursor resources of the dock bars' splitters.
#define DTK_IDC_SPLIT_VERT 30980
#define DTK_IDC_SPLIT_HORZ 30981

// A copy of the data as it is now (any thread may ask; the set is guarded by one lock).
DTKAuxData DTKGetAuxData();
// Reads the border sizes and system colours again.
void DTKRefreshAuxData();
// Loads the splitter cursors once for the process.
void DTKLoadSplitterCursors();

// The no-redraw flag: moves made by the toolkit's layouts add SWP_NOREDRAW while it is set.
extern std::atomic<int> dtkNoRedraw;
