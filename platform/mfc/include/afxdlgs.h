// Dialogs of the class-library layer: CDialog with its data exchange, and the common dialogs.
#pragma once

#include "afxwin.h"
#include "afx_dialog.h"
#include "afx_common_dialog.h"
#include "afx_font_dialog.h"
#include "afx_print.h"
#include "afx_propsheet.h"
#include "afx_file_dialog.h"
