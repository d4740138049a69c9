// DTKWorkbookClient: the workbook's MDI client window, subclassed so that the frame's layout
// leaves room round it (below it: the strip of sheet tabs).
#pragma once

#include <afxwin.h>

class DTKWorkbookClient : public CWnd {
    DECLARE_DYNAMIC(DTKWorkbookClient)
public:
    DTKWorkbookClient() = default;

    // Taken off the rectangle the frame's layout gives the client.
    int m_nMarginLeft = 0;
    int m_nMarginTop = 0;
    int m_nMarginRight = 0;
    int m_nMarginBottom = 0;

    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0) override;
};
