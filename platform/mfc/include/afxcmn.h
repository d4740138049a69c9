// Common controls of the class-library layer (progress bar, tooltips, toolbar control, image lists,
// rich edit).
#pragma once

#include "afxwin.h"
#include "afx_common_controls.h"
#include "afx_imagelist.h"
#include "afx_richedit.h"
#include "afx_spin_button.h"
#include "afx_list_ctrl.h"
