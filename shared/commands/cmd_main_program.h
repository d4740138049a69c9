// The main program's file name as the commands start it ("kvplus.exe", string 40091).
#pragma once

#include <afx.h>

CString Cmd_MainProgramFileName();
