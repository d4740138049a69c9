// The application's printer selection.
#include "afxwin.h"

#include <commdlg.h>

void CWinApp::UpdatePrinterSelection(BOOL bForceDefaults) {
    if (m_hDevNames && !bForceDefaults) return;
    // The default printer's settings, asked without showing anything; a machine without a
    // printer answers with an error and no handles.
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT;
    if (!::PrintDlgA(&pd)) return;
    if (m_hDevMode) ::GlobalFree(m_hDevMode);
    if (m_hDevNames) ::GlobalFree(m_hDevNames);
    m_hDevMode = pd.hDevMode;
    m_hDevNames = pd.hDevNames;
}
