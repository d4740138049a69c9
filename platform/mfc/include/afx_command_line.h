// CCommandLineInfo: what a program's command line asks for, filled one item at a time by
// CWinApp::ParseCommandLine (or a program's own splitter) through ParseParam, and carried out
// by CWinApp::ProcessShellCommand. Programs derive from it to read switches of their own and
// pass the rest on to this class.
#pragma once

#include "afx_string.h"

// Commands of the framework's File menu that a command line can stand for.
#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100
#endif
#ifndef ID_FILE_OPEN
#define ID_FILE_OPEN 0xE101
#endif

class CCommandLineInfo {
public:
    // What the command line asks the program to do.
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One item of the command line: pszParam is the text (a switch without its '/' or '-'),
    // bFlag tells whether it was a switch, bLast whether it is the last item. Switches known
    // here (case ignored): "pt" print to the printer, driver and port named by the next three
    // items; "p" print; "dde" start for a shell conversation; "Embedding" and "Automation"
    // start as a server, without splash screen; "Unregister" and "Unregserver" remove the
    // program's registration. An item that is no switch is the file to open (or, after "pt",
    // the printer, driver and port); unknown switches are ignored.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    // After the last item: a file name turns "new" into "open"; a server start shows no
    // splash screen.
    void ParseLast(BOOL bLast);
};
