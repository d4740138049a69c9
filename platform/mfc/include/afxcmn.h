// Common controls of the class-library layer (progress bar, tooltips, toolbar control, image lists, list view).
#pragma once

#include "afxwin.h"
#include "afx_common_controls.h"
#include "afx_imagelist.h"
#include "afx_list_ctrl.h"
#include "afx_spin_button.h"
