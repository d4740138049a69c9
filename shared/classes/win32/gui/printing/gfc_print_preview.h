// Print preview: the program's print service (the one seam between views and printers,
// KvSetPrintService) prints as the framework's own does and shows a preview where the
// framework has none. The preview window ("Print Preview") shows one page at a time as the
// printer will print it, drawn through the view's own print steps on a copy of the
// printer's page: "Page n of m", Next Page, Prev Page (also Page Down, Page Up), Print...
// (the print command of the window that was previewed) and Close (also Esc). When it closes
// the view is told which page was shown last (OnEndPrintPreview).
#pragma once

#include <afxext.h>

#include <vector>

// Installs the program's print service for the whole process (once; later calls do
// nothing). A program that prints calls it while it starts.
void Gfc_InstallPrintService();
// True when the program's print service serves the process.
bool Gfc_PrintServiceInstalled();

// The preview window over the pages of a prepared job. The pages are drawn on demand.
class Gfc_Print_Preview_Dialog : public CDialog {
public:
    // The view's job (begun on printer); first: the page to show first.
    Gfc_Print_Preview_Dialog(CView* view, CPrintInfo* info, CDC* printer, UINT first, CWnd* parent);
    ~Gfc_Print_Preview_Dialog() override;

    // DoModal gives what closed it: IDCANCEL (Close) or IDC_GFC_PREVIEW_PRINT (Print...).
    // The page shown (last).
    UINT shownPage() const { return m_page; }
    UINT pageCount() const { return m_pageCount; }
    // Shows the page (from 1; kept within the pages).
    void showPage(UINT page);
    // The page as a recording on the printer's measures, drawn when first asked; null when
    // there is no such page. The dialog keeps it.
    HENHMETAFILE pageRecording(UINT page);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnNext();
    afx_msg void OnPrevious();
    afx_msg void OnPrint();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    DECLARE_MESSAGE_MAP()

private:
    void updateControls();

    CView* m_view;
    CPrintInfo* m_info;
    CDC* m_printer;
    UINT m_page;
    UINT m_pageCount;
    CRect m_area;  // where the page is shown, in client coordinates
    std::vector<HENHMETAFILE> m_pages;
};
