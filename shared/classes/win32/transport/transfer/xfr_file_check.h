// The resume check of a file: Xfr_CheckUpdate over its first bytes, read in pieces of 4096.
// The file's position is where it was afterwards.
#pragma once

#include <afx.h>

#include "classes/base/gfc_uint64.h"

class Fil_File;

// The check of the first length bytes (0xFFFF for none). A file shorter than length throws
// Exc_File_Error (end of file); the file's own failures pass through.
WORD Xfr_FileCheck(Fil_File& file, const Gfc_uInt64& length);
