#pragma once

#include <afx.h>

// How the transfer opens a file it reads (to send it, or to check a received one): read, while
// others may read too, and nobody writes to it meanwhile.
constexpr UINT Xfr_Open_For_Reading = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;
