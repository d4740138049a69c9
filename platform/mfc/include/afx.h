// Core of our MFC 4.2-compatible class library layer: objects, exceptions, strings,
// times and files. Windows, synchronisation and OLE dates have headers of their own.
#pragma once

#include "afx_object.h"
#include "afx_exception.h"
#include "afx_invalid_arg_exception.h"
#include "afx_string.h"
#include "afx_time.h"
#include "afx_file.h"
#include "afx_archive.h"
