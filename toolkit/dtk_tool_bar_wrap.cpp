// Rows of toolbar buttons: wrap marks, measuring, and the search for the narrowest shape.
#include "dtk_tool_bar_wrap.h"

#include <algorithm>

namespace dtk_toolbar {

namespace {

bool IsHidden(const TBBUTTON& b) { return (b.fsState & TBSTATE_HIDDEN) != 0; }
bool IsSeparator(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) != 0; }
bool EndsRow(const TBBUTTON& b) { return (b.fsState & TBSTATE_WRAP) != 0; }
// A separator with a command id holds the child control of that id: the row never breaks
// after it, or the control would be torn from its neighbours.
bool CarriesControl(const TBBUTTON& b) { return IsSeparator(b) && b.idCommand != 0; }
int WidthOf(const TBBUTTON& b, CSize button) { return IsSeparator(b) ? b.iBitmap : button.cx; }
// What a separator ending a row adds to the row's height.
int SeparatorDrop(const TBBUTTON& b) { return b.iBitmap * 2 / 3; }

// Where the row holding item nLast (not yet placed) may end: searched back to the end of the
// row before, first for a plain separator from nLast itself, then for any item before nLast
// that may end a row. -1 when there is none.
int FindRowEnd(const std::vector<TBBUTTON>& buttons, int nLast) {
    for (int j = nLast; j >= 0 && !EndsRow(buttons[j]); --j) {
        const TBBUTTON& b = buttons[j];
        if (!IsHidden(b) && IsSeparator(b) && b.idCommand == 0) return j;
    }
    for (int j = nLast - 1; j >= 0 && !EndsRow(buttons[j]); --j) {
        const TBBUTTON& b = buttons[j];
        if (!IsHidden(b) && !CarriesControl(b)) return j;
    }
    return -1;
}

}  // namespace

int Wrap(std::vector<TBBUTTON>& buttons, int nWidth, CSize button) {
    for (TBBUTTON& b : buttons) b.fsState &= ~TBSTATE_WRAP;
    const int nCount = static_cast<int>(buttons.size());
    int nRowEnds = 0;
    int x = 0;
    for (int i = 0; i < nCount; ++i) {
        if (IsHidden(buttons[i])) continue;
        const int dx = WidthOf(buttons[i], button);
        if (x + dx <= nWidth) {
            x += dx;
            continue;
        }
        const int nEnd = FindRowEnd(buttons, i);
        if (nEnd < 0) {
            x += dx;  // nowhere to break: it stays on its row
            continue;
        }
        buttons[nEnd].fsState |= TBSTATE_WRAP;
        ++nRowEnds;
        x = 0;
        i = nEnd;  // the next row starts after the row end
    }
    return nRowEnds + 1;
}

CSize Measure(const std::vector<TBBUTTON>& buttons, CSize button) {
    CSize size(0, 0);
    int x = 0, y = 0;
    for (const TBBUTTON& b : buttons) {
        if (IsHidden(b)) continue;
        if (!IsSeparator(b)) {
            size.cx = std::max<LONG>(size.cx, x + button.cx);
            size.cy = std::max<LONG>(size.cy, y + button.cy);
        } else if (EndsRow(b)) {
            size.cy = std::max<LONG>(size.cy, y + button.cy + SeparatorDrop(b));
        } else {
            size.cx = std::max<LONG>(size.cx, x + b.iBitmap);
        }
        x += WidthOf(b, button);
        if (EndsRow(b)) {
            x = 0;
            y += button.cy;
            if (IsSeparator(b)) y += SeparatorDrop(b);
        }
    }
    return size;
}

void SizeToWidth(std::vector<TBBUTTON>& buttons, int nLength, CSize button) {
    const int nRows = Wrap(buttons, nLength, button);
    if (Wrap(buttons, 0, button) != nRows && nLength > 0) {
        // The narrowest width that still gives nRows rows.
        int nMin = 0, nMax = nLength;
        while (nMin < nMax) {
            const int nMid = (nMin + nMax) / 2;
            if (Wrap(buttons, nMid, button) == nRows) {
                nMax = nMid;
            } else if (nMin == nMid) {
                Wrap(buttons, nMax, button);
                break;
            } else {
                nMin = nMid;
            }
        }
    }
    const CSize size = Measure(buttons, button);
    Wrap(buttons, size.cx, button);
}

void SizeToHeight(std::vector<TBBUTTON>& buttons, int nLength, CSize button) {
    Wrap(buttons, 0, button);
    CSize sizeNarrow = Measure(buttons, button);
    Wrap(buttons, 32767, button);
    CSize sizeWide = Measure(buttons, button);
    while (sizeNarrow.cx < sizeWide.cx) {
        Wrap(buttons, (sizeNarrow.cx + sizeWide.cx) / 2, button);
        const CSize size = Measure(buttons, button);
        if (size.cy > nLength) {
            if (size == sizeNarrow) {
                Wrap(buttons, sizeWide.cx, button);
                break;
            }
            sizeNarrow = size;
        } else if (size.cy < nLength) {
            // A wrap no narrower than the widest one found cannot narrow the search: it
            // ends here rather than going round for ever.
            if (size.cx >= sizeWide.cx) break;
            sizeWide = size;
        } else {
            break;
        }
    }
}

}  // namespace dtk_toolbar
