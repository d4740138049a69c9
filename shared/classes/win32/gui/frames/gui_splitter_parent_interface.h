// Gui_Splitter_Parent_Interface: what a window that hosts a splitter frame (a bar that shows
// several views side by side) says about the grid: how many rows and columns, which view
// class goes in each pane, and how large each pane is of the room available.
#pragma once

#include <afxwin.h>

class Gui_Splitter_Parent_Interface {
public:
    virtual ~Gui_Splitter_Parent_Interface() = default;
    virtual int getColumnCount() = 0;
    // The size of the pane at row and column, given the frame's client size less the bars
    // between the panes.
    virtual CSize getPaneSize(int row, int column, const CSize& available) = 0;
    // The class of the view in the pane at row and column (one that can be created from its
    // run-time class).
    virtual CRuntimeClass* getPaneViewClass(int row, int column) = 0;
    virtual int getRowCount() = 0;
};
