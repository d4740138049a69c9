// How a toolbar's buttons go into rows: wrap marks (TBSTATE_WRAP) placed at a width, the
// size the marked buttons take, and the narrowest shape for a width or a height. The buttons
// are the control's TBBUTTON records (a separator's width is its image field; a separator with
// a command id carries a child control of that id); every button is button.cx wide and
// button.cy tall.
#pragma once

#include <afxwin.h>

#include <vector>

namespace dtk_toolbar {

// Marks row ends so that no row is wider than nWidth where that can be helped: a row breaks
// at the last plain separator before the button that does not fit, else after the last item
// before it that is neither hidden nor a separator carrying a control; a row with no such
// place keeps the button even past nWidth. Returns the number of rows.
int Wrap(std::vector<TBBUTTON>& buttons, int nWidth, CSize button);

// The size the buttons take with their row ends as marked; a separator ending a row adds
// two thirds of its width to the height.
CSize Measure(const std::vector<TBBUTTON>& buttons, CSize button);

// The narrowest wrap that has as many rows as the one at nLength (found by halving the
// width), then wrapped once more at the size it takes.
void SizeToWidth(std::vector<TBBUTTON>& buttons, int nLength, CSize button);

// A wrap whose height comes as near nLength as halving the width between the narrowest and
// the widest wrap finds.
void SizeToHeight(std::vector<TBBUTTON>& buttons, int nLength, CSize button);

}  // namespace dtk_toolbar
