// Gui_Splitter_Window: the static splitter of a splitter frame.
#pragma once

#include <afxext.h>

class Gui_Splitter_Window : public CSplitterWnd {
    DECLARE_DYNCREATE(Gui_Splitter_Window)
public:
    Gui_Splitter_Window() = default;

    // The width of the bars between the panes.
    int getSplitterBarWidth() const { return m_cxSplitter; }
};
