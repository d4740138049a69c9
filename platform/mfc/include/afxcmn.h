// Common-controls part of the class-library layer.
#pragma once

#include "afxwin.h"
#include "afx_imagelist.h"
