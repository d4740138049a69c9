/*
 * Hands each command-line parameter on unchanged to MFC's own parser.
 */
#include "classes/gui/gfc_commandline_info.h"

void Gfc_CommandLine_Info::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}
