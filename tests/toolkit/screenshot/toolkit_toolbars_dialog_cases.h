// The "Toolbars" dialog, the "New Toolbar" dialog and the "Toolbars" property page over the
// demonstration frame's toolbar manager, driven with real (synthetic) mouse and keys.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

class DTKCustomToolBar;
class DTKToolBarManager;

// standard's default buttons are standardButtons; pictures go beside picture (a .bmp path);
// what does not hold is added to failures.
void RunToolbarsDialogCases(CFrameWnd* pFrame, DTKToolBarManager& manager, DTKCustomToolBar& standard,
                            DTKCustomToolBar& tools, const std::vector<UINT>& standardButtons, const std::string& picture,
                            std::string& failures);
