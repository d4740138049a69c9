// OLE part of the class-library layer: OLE on a thread, and drag and drop with its data
// objects, on the system's own OLE.
#pragma once

#include "afxwin.h"
#include "afx_ole_init.h"
#include "afx_ole_data.h"
#include "afx_ole_drag.h"
