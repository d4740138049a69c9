// The custom caption of the toolkit's docking frames (Windows 4 and later): a gradient from
// black to the active caption colour, and the title split at its first '-' into a plain part
// and the rest in the caption font. The frames call these from their non-client handlers
// while their custom-caption flag is set.
#pragma once

#include <afxwin.h>

#include <vector>

namespace dtk_caption {

// The caption's rectangle in window coordinates for a window of the given style and width:
// inside the sizing border, right of the system-menu icon and, under Windows 4, left of the
// caption buttons (minimise and maximise, and Close unless bCloseEnabled is FALSE).
CRect CaptionRectFor(DWORD dwStyle, int cxWindow, BOOL bWin4, BOOL bCloseEnabled);
// The same for a frame as it is now.
CRect CaptionRect(CWnd* pFrame, BOOL bWin4);

// The title before its first '-' and the rest ("Phonebook - All" gives "Phonebook " and
// "- All"); without a '-' the whole title is the first part.
void SplitTitle(const CString& strTitle, CString& strFirst, CString& strRest);
// Where the title's two parts start: left-aligned (0), centred (1) or right-aligned (any other
// value), never left of the caption's text start (its left plus a border).
int TitleStart(const CRect& rectCaption, int cxFirst, int cxRest, int nAlign);

// One band of the active caption's gradient.
struct Band {
    CRect rect;
    COLORREF colour;
};
// 60 bands across rect from clrFrom at the left to clrTo; each channel steps by
// (to - from) / 59, the last band reaches the right edge.
std::vector<Band> GradientBands(const CRect& rect, COLORREF clrFrom, COLORREF clrTo);

// Paints the caption of pFrame (custom caption flag bCustomCaption); when no memory bitmap
// can be made the custom caption is switched off and the system paints it again.
void DrawCaption(CWnd* pFrame, int nAlign, BOOL bWin4, BOOL& bCustomCaption);

// Non-client handling with the custom caption on.
LRESULT OnNcPaint(CWnd* pFrame, HRGN hRgn, int nAlign, BOOL bWin4, BOOL& bCustomCaption);
LRESULT OnNcActivate(CFrameWnd* pFrame, BOOL bActive);
LRESULT OnSetText(CWnd* pFrame, LPARAM lParam, int nAlign, BOOL bWin4, BOOL& bCustomCaption);
// A frame's non-client messages while its custom caption is on: WM_NCPAINT, WM_NCACTIVATE
// and WM_SETTEXT are done here (TRUE, with lResult); a mouse button pressed in the non-client
// area repaints the caption and is then handled as usual (FALSE), as is anything else.
BOOL OnCaptionMessage(CFrameWnd* pFrame, UINT message, WPARAM wParam, LPARAM lParam, int nAlign, BOOL bWin4,
                      BOOL& bCustomCaption, LRESULT& lResult);
// Repaints the caption band of the frame at once.
void RepaintCaption(CWnd* pFrame);
// Runs the window's default handling of a message with WS_VISIBLE off, so that the system
// paints no caption of its own.
LRESULT DefaultWithoutCaption(CWnd* pFrame, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace dtk_caption
