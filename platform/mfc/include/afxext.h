// Frames and control bars of the class-library layer: frame windows, control bars, dock bars
// and their drag context, floating frames, saved dock layouts, the status bar, splitters,
// documents and views.
#pragma once

#include "afxwin.h"

#include "afx_bar.h"
#include "afx_dockbar.h"
#include "afx_dock_context.h"
#include "afx_dock_state.h"
#include "afx_floating_reach.h"
#include "afx_frame.h"
#include "afx_mdi.h"
#include "afx_miniframe.h"
#include "afx_statusbar.h"
#include "afx_splitter.h"
#include "afx_view.h"
