// The command line of a program: its items as the framework understands them, and what the
// application does with them.
#include <string>
#include <vector>

#include "afxwin.h"

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    if (!pszParam) pszParam = "";
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
    if (lstrcmpiA(pszParam, "pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (lstrcmpiA(pszParam, "p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (lstrcmpiA(pszParam, "Unregister") == 0 || lstrcmpiA(pszParam, "Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (lstrcmpiA(pszParam, "dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (lstrcmpiA(pszParam, "Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (lstrcmpiA(pszParam, "Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam) {
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
    } else if (m_nShellCommand == FilePrintTo) {
        if (m_strPrinterName.IsEmpty())
            m_strPrinterName = pszParam;
        else if (m_strDriverName.IsEmpty())
            m_strDriverName = pszParam;
        else if (m_strPortName.IsEmpty())
            m_strPortName = pszParam;
    }
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
    if (!bLast) return;
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The C run time's rules: blanks separate items outside double quotes; 2n backslashes before
// a quote give n backslashes and the quote groups, 2n+1 give n and a literal quote; inside
// quotes a doubled quote is a literal one; other backslashes are plain characters.
std::vector<std::string> SplitLikeTheRunTime(const char* line) {
    std::vector<std::string> items;
    const char* p = line ? line : "";
    for (;;) {
        while (IsBlank(*p)) ++p;
        if (!*p) break;
        std::string item;
        bool inQuotes = false;
        while (*p && (inQuotes || !IsBlank(*p))) {
            size_t backslashes = 0;
            while (p[backslashes] == '\\') ++backslashes;
            if (p[backslashes] == '"') {
                item.append(backslashes / 2, '\\');
                p += backslashes;
                if (backslashes % 2) {
                    item += '"';
                } else if (inQuotes && p[1] == '"') {
                    item += '"';
                    ++p;
                } else {
                    inQuotes = !inQuotes;
                }
                ++p;
            } else if (backslashes) {
                item.append(backslashes, '\\');
                p += backslashes;
            } else {
                item += *p++;
            }
        }
        items.push_back(item);
    }
    return items;
}

}  // namespace

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    const std::vector<std::string> items = SplitLikeTheRunTime(m_lpCmdLine);
    for (size_t i = 0; i < items.size(); ++i) {
        const char* item = items[i].c_str();
        const BOOL bFlag = item[0] == '/' || item[0] == '-';
        if (bFlag) ++item;
        rCmdInfo.ParseParam(item, bFlag, i + 1 == items.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNothing:
        return TRUE;
    case CCommandLineInfo::FileNew:
        OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileDDE:
        // The shell sends the real command through the conversation; until then the main
        // window stays hidden.
        m_nCmdShow = SW_HIDE;
        return TRUE;
    default:
        return FALSE;
    }
}
