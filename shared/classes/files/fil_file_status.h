// Fil_File_Status: what the file system tells about one file, with its text form. Files
// (classes/win32/files/fil_file.h) and file-system names fill it.
#pragma once

#include <afxdisp.h>
#include <istream>
#include <ostream>

#include "classes/base/gfc_uint64.h"

struct Fil_File_Status {
    COleDateTime m_created;
    COleDateTime m_modified;  // the last write
    COleDateTime m_accessed;
    Gfc_uInt64 m_size;
    int m_attributes = 0;  // the Win32 attribute bits without FILE_ATTRIBUTE_NORMAL
    CString m_fullName;
};

// "(" created " ," modified " ," accessed " ," size " ," attributes " ," full name ")" under
// the stream's framing; the writer flushes a stream that asks for it after every output.
std::ostream& operator<<(std::ostream& os, const Fil_File_Status& status);
std::istream& operator>>(std::istream& is, Fil_File_Status& status);
// operator>> that takes a full name of at most maxNameLength characters (a name from a peer):
// a longer one fails the stream before it is read.
std::istream& Fil_ReadFileStatus(std::istream& is, Fil_File_Status& status, long maxNameLength);
