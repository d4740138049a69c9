// DTKWorkbookClient: the margins round the MDI client.
#include "dtk_workbook_client.h"

IMPLEMENT_DYNAMIC(DTKWorkbookClient, CWnd)

void DTKWorkbookClient::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    // The base call comes first: it turns the client rectangle into the window rectangle, and the
    // margins are then taken off that.
    CWnd::CalcWindowRect(lpClientRect, nAdjustType);
    lpClientRect->left += m_nMarginLeft;
    lpClientRect->top += m_nMarginTop;
    lpClientRect->right -= m_nMarginRight;
    lpClientRect->bottom -= m_nMarginBottom;
    // Margins wider than the room give an empty rectangle, not an inverted one: 0 to 10 with
    // margins of 8 and 8 becomes 8 to 2, then 8 to 8.
    if (lpClientRect->right < lpClientRect->left) lpClientRect->right = lpClientRect->left;
    if (lpClientRect->bottom < lpClientRect->top) lpClientRect->bottom = lpClientRect->top;
}
