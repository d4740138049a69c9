// Printing as the views drive it: the printer dialog (CPrintDialog), what one print job knows
// (CPrintInfo), and the print service, the one seam through which a view's print and preview
// commands reach a printer. The layer's own service prints on the printer the user chose and
// says clearly when no printer is set up; it has no preview of its own. A program (or a test)
// installs another service with KvSetPrintService.
#pragma once

#include <commdlg.h>

#include "afx_common_dialog.h"
#include "afx_dc.h"

class CView;

// The standard flags of a view's print dialog: all pages, no selection, no page numbers,
// copies kept in the printer's settings, no "print to file".
#define KV_PD_VIEW_DEFAULTS (PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION)

// Shown when a job needs a printer and the computer has none set up.
#define AFX_IDP_NO_PRINTER_SET_UP 0xF104
// Shown when a preview is asked of a service that has none.
#define AFX_IDP_NO_PRINT_PREVIEW 0xF105
// Shown when the printer refused a job.
#define AFX_IDP_PRINT_FAILED 0xF106

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    // bPrintSetupOnly: the printer set-up dialog instead of the print dialog.
    explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = KV_PD_VIEW_DEFAULTS, CWnd* pParentWnd = nullptr);
    // Frees the printer handles the dialog still holds and the device context it made.
    ~CPrintDialog() override;

    // Runs the dialog: IDOK with the choice in m_pd, IDCANCEL when cancelled or when the
    // system could not show it (CommDlgExtendedError says why).
    INT_PTR DoModal() override;
    // The default printer's settings without showing anything (and its device context when
    // PD_RETURNDC is set); FALSE when the computer has no default printer.
    BOOL GetDefaults();

    // The device context the dialog made (PD_RETURNDC), or null; the dialog keeps owning it.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // A new device context for the chosen printer, owned by the caller; null without one.
    HDC CreatePrinterDC();
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    int GetCopies() const;
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

    PRINTDLGA m_pd;

private:
    // The names of the chosen printer; null without them (the caller unlocks m_pd.hDevNames).
    const DEVNAMES* LockDevNames() const;
    CString DevNamesText(WORD DEVNAMES::*offset) const;
};

// One print job or preview: the dialog with its choice, the pages, and where the view draws
// the current page.
class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The range the user chose, else every page.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    CPrintDialog* m_pPD;         // owned
    BOOL m_bDirect = FALSE;      // print without the dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;  // a view clears it to end the job after this page
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;            // the page's printable area (device units)
};

// The seam between views and printers. One service serves the whole process.
class KvPrintService {
public:
    virtual ~KvPrintService() = default;
    // Finds the printer a job prints on (a preview or a direct job: the default one; else the
    // print dialog) and fills pInfo->m_pPD with it, its device context included. FALSE, after
    // telling the user why (no printer set up), or when the user cancelled.
    virtual BOOL ChoosePrinter(CView* pView, CPrintInfo* pInfo) = 0;
    // Prints the pages of a prepared job through the view's print steps, or shows them in a
    // preview; FALSE when the job could not be finished (the user has been told).
    virtual BOOL RunJob(CView* pView, CPrintInfo* pInfo) = 0;
};

// The service views print through (the layer's own until another is installed).
KvPrintService* AFXAPI KvGetPrintService();
// Installs a service and returns the one it replaces; null puts the layer's own back.
KvPrintService* AFXAPI KvSetPrintService(KvPrintService* pService);
