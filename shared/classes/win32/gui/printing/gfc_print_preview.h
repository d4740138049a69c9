// Print preview: the program's print service (the one seam between views and printers,
// KvSetPrintService) prints as the framework's own does and shows a preview where the
// framework has none. The preview window ("Print Preview") shows one page at a time as the
// printer will print it, drawn through the view's own print steps on a copy of the
// printer's page: "Page n of m", Next Page, Prev Page (also Page Down, Page Up), Print...
// (the print command of the window that was previewed) and Close (also Esc). Two Page shows
// the page and the next side by side (One Page goes back; the program's next preview opens
// as the user left this one). Zoom In shows one page twice, then four times as large as it
// fits, with scroll bars (and the arrow keys) to move over it; Zoom Out goes back. A click on
// a page zooms in on the place clicked, and at the largest size back out. When it closes the
// view is told which page was shown last (OnEndPrintPreview).
#pragma once

#include <afxext.h>

#include <vector>

// Installs the program's print service for the whole process (once; later calls do
// nothing). A program that prints calls it while it starts.
void Gfc_InstallPrintService();
// True when the program's print service serves the process.
bool Gfc_PrintServiceInstalled();
// The program's number of preview pages: the pages a preview shows side by side, 1 or 2 (0
// until a preview was shown: the job's own number then).
int Gfc_PreviewPagesShown();
void Gfc_SetPreviewPagesShown(int pages);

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

    // Pages side by side while the whole page is shown: 1 or 2 (the program's number too).
    int pagesShown() const { return m_pagesShown; }
    void setPagesShown(int pages);
    // 0: the whole page (or both) fits the window; 1 and kMostZoom: twice and four times that
    // size, one page. keep: a point of the window (client coordinates) that shows the same
    // place of the page after the change; outside the page's area the middle of the area.
    static constexpr int kMostZoom = 2;
    int zoom() const { return m_zoom; }
    void setZoom(int zoom, CPoint keep = CPoint(-1, -1));
    // The sheets of paper shown (client coordinates), the page shown first first.
    std::vector<CRect> sheetRects() const;
    // How far a zoomed page is scrolled (pixels from its top left corner); kept within it.
    CPoint scrollPosition() const { return m_scroll; }
    void scrollTo(CPoint position);
    // The part of the window the pages are shown in (less the scroll bars while zoomed).
    CRect viewArea() const;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnNext();
    afx_msg void OnPrevious();
    afx_msg void OnPrint();
    afx_msg void OnPages();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    DECLARE_MESSAGE_MAP()

private:
    void updateControls();
    // The number of pages shown now: two only when asked, not zoomed and a next page exists.
    int shownCount() const;
    // The paper's size in printer units, and device units a screen pixel shows now.
    CSize paperSize() const;
    double scale() const;
    // The most a zoomed page scrolls.
    CSize scrollRange() const;
    void placeScrollBars();
    void scrollBy(int dx, int dy);
    void onScroll(int bar, UINT code);
    void drawSheet(HDC dc, const CRect& sheet, UINT page);

    CView* m_view;
    CPrintInfo* m_info;
    CDC* m_printer;
    UINT m_page;
    UINT m_pageCount;
    CRect m_area;  // where the page is shown, in client coordinates
    int m_pagesShown = 1;
    int m_zoom = 0;
    CPoint m_scroll;
    std::vector<HENHMETAFILE> m_pages;
};
