// Gfc_CommandLine_Info: the base of the program's own command-line classes. It keeps what the
// framework keeps (the items that are no switches of the program's become the framework's
// file name and shell command); a program's class reads its own switches and passes the rest
// here.
#pragma once

#include <afxwin.h>

class Gfc_CommandLine_Info : public CCommandLineInfo {
public:
    Gfc_CommandLine_Info() = default;

    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
};
