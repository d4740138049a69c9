// Sockets part of the class-library layer: asynchronous sockets whose events arrive through
// the window core.
#pragma once

#include "afxwin.h"
#include "afx_sock.h"
