// Gui_Splitter_Frame: a small frame inside a window (a docking bar) whose client area is a
// static splitter; the host window describes the grid (Gui_Splitter_Parent_Interface) and
// each pane's view is made from its run-time class. The frame lives as long as its host,
// which deletes it; the views in the panes go with the frame's window.
#pragma once

#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/gui/frames/gui_splitter_parent_interface.h"
#include "classes/win32/gui/frames/gui_splitter_window.h"

class Gui_Splitter_Frame : public Gui_MainFrame {
    DECLARE_DYNCREATE(Gui_Splitter_Frame)
public:
    Gui_Splitter_Frame();
    ~Gui_Splitter_Frame() override;

    // The frame as a child of the host, which must be a window (Exc_Bad_Cast otherwise, and
    // nothing is made); the panes' views are made with the context. FALSE when the frame or
    // a pane could not be made.
    BOOL Create(DWORD style, const RECT& rect, Gui_Splitter_Parent_Interface* host, DWORD exStyle,
                CCreateContext* context);

    // The pane at row and column (CSplitterWnd::GetPane), or null.
    CWnd* getPane(int row, int column) const { return m_splitter.GetPane(row, column); }
    Gui_Splitter_Window& getSplitter() { return m_splitter; }

protected:
    // The splitter with the host's grid, then a view in every pane.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

private:
    Gui_Splitter_Parent_Interface* m_host = nullptr;  // not owned
    Gui_Splitter_Window m_splitter;
};
