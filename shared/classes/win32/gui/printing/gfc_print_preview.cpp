/*
 * Shows print previews in a dialog and leaves real printing to the print service that was set
 * before this one. RunJob starts the job on the printer's context, runs the dialog, then ends the
 * job and, if the user asked for it, posts the print command. In the dialog the view draws a page
 * into an enhanced metafile, which is kept and played at any scale. Zoom, pages shown and scroll
 * position determine the sheet rectangles, which painting, clicks and zooming share, so that state
 * must be set before the rectangles are computed.
 */
#include "classes/win32/gui/printing/gfc_print_preview.h"

#include <algorithm>

#include "classes/base/osc_hook.h"
#include "classes/win32/gui/base/gui_command_ids.h"
#include "classes/win32/gui/printing/gfc_print_ids.h"

namespace {

// A preview beyond this many pages shows the first ones only.
constexpr UINT kMostPages = 9999;
// Grey around a sheet and between two sheets, in pixels.
constexpr int kGap = 8;
// What an arrow key or a scroll bar's arrow moves a zoomed page, in pixels.
constexpr int kScrollStep = 16;

// Prints as the framework's own service does; previews in the preview window.
class Program_Print_Service : public KvPrintService {
public:
    // Takes the service in force at construction. The object must therefore be built before it is
    // set as the service itself, or it would forward to itself.
    Program_Print_Service() : m_framework(KvGetPrintService()) {}

    BOOL ChoosePrinter(CView* pView, CPrintInfo* pInfo) override { return m_framework->ChoosePrinter(pView, pInfo); }

    BOOL RunJob(CView* pView, CPrintInfo* pInfo) override {
        if (!pInfo->m_bPreview) return m_framework->RunJob(pView, pInfo);
        CDC printer;
        // The CDC only borrows this handle: without the Detach at the end, its destructor would
        // delete the context.
        printer.Attach(pInfo->m_pPD->GetPrinterDC());
        pInfo->m_rectDraw.SetRect(0, 0, printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES));
        // Must come before the dialog is built, because the view may set the page range here and
        // the dialog's constructor reads it.
        pView->OnBeginPrinting(&printer, pInfo);
        const UINT first = pInfo->m_nCurPage;
        INT_PTR result = IDCANCEL;
        UINT shown = first;
        {
            // The inner scope destroys the dialog, and with it the page recordings, before the
            // job's last steps. The page shown is read while the dialog still exists.
            Gfc_Print_Preview_Dialog preview(pView, pInfo, &printer, first, pView->GetParentFrame());
            result = preview.DoModal();
            shown = preview.shownPage();
        }
        pInfo->m_nCurPage = shown;
        // The job's context is the printer's again for the last steps.
        pView->OnPrepareDC(&printer, pInfo);
        POINT point = {0, 0};
        pView->OnEndPrintPreview(&printer, pInfo, point, pView);
        pView->OnEndPrinting(&printer, pInfo);
        printer.Detach();
        // Posted, not sent, so printing starts from the message loop after this preview job has
        // returned.
        if (result == IDC_GFC_PREVIEW_PRINT) pView->PostMessage(WM_COMMAND, ID_GUI_FILE_PRINT);
        return TRUE;
    }

private:
    KvPrintService* m_framework;
};

Osc_Hook<bool> g_installed;
// Zero means no choice has been made yet; the dialog then takes the number in the print info.
Osc_Hook<int> g_previewPages;

}  // namespace

void Gfc_InstallPrintService() {
    if (g_installed.Get()) return;
    // The argument is evaluated first, so the service's constructor still sees the framework's own
    // service.
    KvSetPrintService(&Osc_Process_Wide<Program_Print_Service>());
    g_installed.Set(true);
}

// The flag alone is not enough: another service may have been set since.
bool Gfc_PrintServiceInstalled() { return g_installed.Get() && KvGetPrintService() == &Osc_Process_Wide<Program_Print_Service>(); }

int Gfc_PreviewPagesShown() { return g_previewPages.Get(); }

void Gfc_SetPreviewPagesShown(int pages) { g_previewPages.Set(std::clamp(pages, 1, 2)); }

BEGIN_MESSAGE_MAP(Gfc_Print_Preview_Dialog, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_BN_CLICKED(IDC_GFC_PREVIEW_NEXT, OnNext)
    ON_BN_CLICKED(IDC_GFC_PREVIEW_PREVIOUS, OnPrevious)
    ON_BN_CLICKED(IDC_GFC_PREVIEW_PRINT, OnPrint)
    ON_BN_CLICKED(IDC_GFC_PREVIEW_PAGES, OnPages)
    ON_BN_CLICKED(IDC_GFC_PREVIEW_ZOOM_IN, OnZoomIn)
    ON_BN_CLICKED(IDC_GFC_PREVIEW_ZOOM_OUT, OnZoomOut)
END_MESSAGE_MAP()

Gfc_Print_Preview_Dialog::Gfc_Print_Preview_Dialog(CView* view, CPrintInfo* info, CDC* printer, UINT first,
                                                   CWnd* parent)
    : CDialog(IDD_GFC_PRINT_PREVIEW, parent), m_view(view), m_info(info), m_printer(printer) {
    const UINT last = info->GetMaxPage();
    // A job that does not know its pages shows its first.
    m_pageCount = last == 0 || last == 0xFFFF ? 1 : std::min(last, kMostPages);
    // The clamp needs an upper bound of at least 1, which the page count above ensures. A maximum
    // of 12000 gives 9999 pages, and an unknown one gives 1.
    m_page = std::clamp(first, 1u, m_pageCount);
    // One slot for each page, null until the page is first drawn.
    m_pages.assign(m_pageCount, nullptr);
    const int chosen = Gfc_PreviewPagesShown();
    // The choice made earlier in this process wins over the print info. If both are zero, the
    // clamp gives one page.
    m_pagesShown = std::clamp(chosen ? chosen : static_cast<int>(info->m_nNumPreviewPages), 1, 2);
    info->m_nNumPreviewPages = m_pagesShown;
}

// The recordings belong to the dialog and live as long as it does; a slot is null if its page was
// never drawn.
Gfc_Print_Preview_Dialog::~Gfc_Print_Preview_Dialog() {
    for (HENHMETAFILE page : m_pages)
        if (page) ::DeleteEnhMetaFile(page);
}

BOOL Gfc_Print_Preview_Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The control only marks where the pages go. Its place is kept in client coordinates and it is
    // hidden, since OnPaint draws there itself.
    if (CWnd* area = GetDlgItem(IDC_GFC_PREVIEW_PAGE)) {
        area->GetWindowRect(&m_area);
        ScreenToClient(&m_area);
        area->ShowWindow(SW_HIDE);
    }
    placeScrollBars();
    updateControls();
    return TRUE;
}

// Gives the page's recording, having the view draw it on first use. The dialog keeps ownership, so
// callers must not delete the handle. Null for a page out of range or a recording that failed.
HENHMETAFILE Gfc_Print_Preview_Dialog::pageRecording(UINT page) {
    if (page < 1 || page > m_pageCount) return nullptr;
    // A reference into the vector, so assigning to it at the end fills the slot. The vector must
    // not be resized while the view draws.
    HENHMETAFILE& kept = m_pages[page - 1];
    if (kept) return kept;
    HDC reference = m_printer->GetSafeHdc();
    const int width = ::GetDeviceCaps(reference, HORZRES), height = ::GetDeviceCaps(reference, VERTRES);
    // The printable area in hundredths of a millimetre.
    RECT frame = {0, 0, ::MulDiv(width, 2540, std::max(::GetDeviceCaps(reference, LOGPIXELSX), 1)),
                  ::MulDiv(height, 2540, std::max(::GetDeviceCaps(reference, LOGPIXELSY), 1))};
    // The frame gives the recording its physical size: 4800 pixels at 600 per inch are 4800 * 2540
    // / 600 = 20320, or 203.2 mm. The lower bound of 1 keeps a zero resolution out of the
    // division.
    HDC recording = ::CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
    if (!recording) return nullptr;
    CDC dc;
    dc.Attach(recording);
    m_info->m_nCurPage = page;
    m_info->m_rectDraw.SetRect(0, 0, width, height);
    // Set anew for each page, because OnPrepareDC may clear it to say that there is no such page.
    // OnPrint is then skipped and an empty recording is kept.
    m_info->m_bContinuePrinting = TRUE;
    m_view->OnPrepareDC(&dc, m_info);
    if (m_info->m_bContinuePrinting) m_view->OnPrint(&dc, m_info);
    // The job draws on the printer's context again until the next page is drawn.
    m_view->OnPrepareDC(m_printer, m_info);
    // CloseEnhMetaFile ends the recording context, so the CDC must let go of it first.
    dc.Detach();
    // A failed close leaves null in the slot, so the next paint tries the page again.
    kept = ::CloseEnhMetaFile(recording);
    return kept;
}

// Moves to a page within the range. The scroll position stays, so a zoomed preview shows the same
// part of the new page; the page itself is recorded when it is painted.
void Gfc_Print_Preview_Dialog::showPage(UINT page) {
    m_page = std::clamp(page, 1u, m_pageCount);
    updateControls();
    if (m_hWnd) InvalidateRect(&m_area);
}

void Gfc_Print_Preview_Dialog::updateControls() {
    if (!m_hWnd) return;
    CString format;
    CString text;
    // With page 3 first and two shown, last is 3 + 2 - 1 = 4, giving "Pages 3-4". With one sheet
    // shown, last equals m_page and the single-page text is used.
    const UINT last = m_page + shownCount() - 1;
    if (last > m_page) {
        if (!format.LoadString(IDS_GFC_PREVIEW_PAGES_OF)) format = "Pages %d-%d of %d";
        text.Format(format, m_page, last, m_pageCount);
    } else {
        if (!format.LoadString(IDS_GFC_PREVIEW_PAGE_OF)) format = "Page %d of %d";
        text.Format(format, m_page, m_pageCount);
    }
    SetDlgItemText(IDC_GFC_PREVIEW_PAGE_NUMBER, text);
    // Off as soon as the last page is in view, even as the second of two sheets.
    if (CWnd* next = GetDlgItem(IDC_GFC_PREVIEW_NEXT)) next->EnableWindow(last < m_pageCount);
    if (CWnd* previous = GetDlgItem(IDC_GFC_PREVIEW_PREVIOUS)) previous->EnableWindow(m_page > 1);
    if (CWnd* pages = GetDlgItem(IDC_GFC_PREVIEW_PAGES)) {
        CString label;
        // The label names what a click will switch to, not what is shown now.
        if (!label.LoadString(m_pagesShown == 2 ? IDS_GFC_PREVIEW_ONE_PAGE : IDS_GFC_PREVIEW_TWO_PAGE))
            label = m_pagesShown == 2 ? "&One Page" : "&Two Page";
        pages->SetWindowText(label);
        // A zoomed preview shows one sheet whatever m_pagesShown says, so the switch is only
        // offered at zoom 0.
        pages->EnableWindow(m_zoom == 0 && m_pageCount > 1);
    }
    if (CWnd* in = GetDlgItem(IDC_GFC_PREVIEW_ZOOM_IN)) in->EnableWindow(m_zoom < kMostZoom);
    if (CWnd* out = GetDlgItem(IDC_GFC_PREVIEW_ZOOM_OUT)) out->EnableWindow(m_zoom > 0);
    placeScrollBars();
}

// The last page stands alone even in two-page mode, so m_page + shownCount() - 1 never passes the
// page count.
int Gfc_Print_Preview_Dialog::shownCount() const {
    return m_zoom == 0 && m_pagesShown == 2 && m_page < m_pageCount ? 2 : 1;
}

CSize Gfc_Print_Preview_Dialog::paperSize() const {
    HDC reference = m_printer->GetSafeHdc();
    // Taking the larger value still gives a sheet when the context reports no physical paper size.
    return CSize(std::max(::GetDeviceCaps(reference, PHYSICALWIDTH), ::GetDeviceCaps(reference, HORZRES)),
                 std::max(::GetDeviceCaps(reference, PHYSICALHEIGHT), ::GetDeviceCaps(reference, VERTRES)));
}

// The part of the window that shows pages: once zoomed, the right and bottom strips go to the
// scroll bars.
CRect Gfc_Print_Preview_Dialog::viewArea() const {
    CRect area = m_area;
    if (m_zoom > 0) {
        area.right -= ::GetSystemMetrics(SM_CXVSCROLL);
        area.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
    }
    return area;
}

double Gfc_Print_Preview_Dialog::scale() const {
    const CSize paper = paperSize();
    if (paper.cx <= 0 || paper.cy <= 0) return 0;
    // The whole page fits the window; with two pages, both and the grey between them.
    const int pages = m_zoom == 0 ? shownCount() : 1;
    // The fit is measured on the full m_area, not on viewArea(), so each zoom step is exactly
    // twice the one before. For an 816 x 616 area and 5000 x 6000 paper, the width allows 800 /
    // 5000 = 0.16 and the height 600 / 6000 = 0.1. The result is 0.1, and 0.2 at zoom 1.
    const double fit = std::min((m_area.Width() - (pages + 1) * kGap) / (static_cast<double>(paper.cx) * pages),
                                (m_area.Height() - 2 * kGap) / static_cast<double>(paper.cy));
    return std::max(fit, 0.0) * (1 << m_zoom);
}

std::vector<CRect> Gfc_Print_Preview_Dialog::sheetRects() const {
    std::vector<CRect> sheets;
    const CSize paper = paperSize();
    const double factor = scale();
    // An area too small for the gaps gives a scale of 0 and so no sheets; callers must cope with
    // an empty list.
    if (factor <= 0) return sheets;
    const CRect area = viewArea();
    // At scale 0.1, paper of 5000 x 6000 becomes 500 x 600. In an 816 x 616 area starting at 0 it
    // is centred at x 158 and y 8.
    const int width = static_cast<int>(paper.cx * factor), height = static_cast<int>(paper.cy * factor);
    const int count = shownCount();
    const int total = count * width + (count - 1) * kGap;
    // A sheet smaller than the window is in its middle; a larger one starts a gap in and moves
    // with the scroll bars.
    const int left = total + 2 * kGap <= area.Width() ? area.left + (area.Width() - total) / 2
                                                      : area.left + kGap - m_scroll.x;
    const int top = height + 2 * kGap <= area.Height() ? area.top + (area.Height() - height) / 2
                                                       : area.top + kGap - m_scroll.y;
    for (int i = 0; i < count; ++i) {
        const int x = left + i * (width + kGap);
        sheets.emplace_back(x, top, x + width, top + height);
    }
    return sheets;
}

CSize Gfc_Print_Preview_Dialog::scrollRange() const {
    if (m_zoom == 0) return CSize(0, 0);
    const CSize paper = paperSize();
    const double factor = scale();
    const CRect area = viewArea();
    // Two gaps are added so that the far edge also ends a gap inside the view. A sheet 1000 wide
    // in a view of 800 scrolls up to 1000 + 16 - 800 = 216; its right edge is then at 8 - 216 +
    // 1000 = 792.
    return CSize(std::max(static_cast<int>(paper.cx * factor) + 2 * kGap - area.Width(), 0),
                 std::max(static_cast<int>(paper.cy * factor) + 2 * kGap - area.Height(), 0));
}

// Scrolling by keys, bars and zoom all ends here, so m_scroll is held within the range in one
// place. At zoom 0 the range is empty and the position becomes 0.
void Gfc_Print_Preview_Dialog::scrollTo(CPoint position) {
    const CSize range = scrollRange();
    m_scroll.x = std::clamp(static_cast<int>(position.x), 0, static_cast<int>(range.cx));
    m_scroll.y = std::clamp(static_cast<int>(position.y), 0, static_cast<int>(range.cy));
    placeScrollBars();
    if (m_hWnd) InvalidateRect(&m_area);
}

void Gfc_Print_Preview_Dialog::scrollBy(int dx, int dy) { scrollTo(CPoint(m_scroll.x + dx, m_scroll.y + dy)); }

void Gfc_Print_Preview_Dialog::placeScrollBars() {
    if (!m_hWnd) return;
    const CRect area = viewArea();
    const CSize range = scrollRange();
    const struct {
        int id;
        CRect place;
        int page;
        int most;
        int at;
    } bars[] = {
        {IDC_GFC_PREVIEW_HSCROLL, CRect(area.left, area.bottom, area.right, m_area.bottom), area.Width(),
         static_cast<int>(range.cx), static_cast<int>(m_scroll.x)},
        {IDC_GFC_PREVIEW_VSCROLL, CRect(area.right, area.top, m_area.right, area.bottom), area.Height(),
         static_cast<int>(range.cy), static_cast<int>(m_scroll.y)},
    };
    for (const auto& bar : bars) {
        CWnd* control = GetDlgItem(bar.id);
        if (!control) continue;
        if (m_zoom == 0) {
            control->ShowWindow(SW_HIDE);
            continue;
        }
        control->MoveWindow(&bar.place, FALSE);
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        // SIF_DISABLENOSCROLL greys out a bar with nothing to scroll instead of hiding it, so the
        // strip viewArea() leaves for it stays filled.
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        // Windows stops the thumb at nMax - nPage + 1, so the page size is added here. A range of
        // 216 with a page of 800 gives nMax 1015, and 1015 - 800 + 1 is 216 again.
        info.nMax = bar.most + bar.page - 1;
        info.nPage = static_cast<UINT>(bar.page);
        info.nPos = bar.at;
        ::SetScrollInfo(control->m_hWnd, SB_CTL, &info, TRUE);
        control->ShowWindow(SW_SHOW);
    }
}

void Gfc_Print_Preview_Dialog::setPagesShown(int pages) {
    m_pagesShown = std::clamp(pages, 1, 2);
    m_info->m_nNumPreviewPages = m_pagesShown;
    // Remembered for the process, so the next preview opens with the same number of pages.
    Gfc_SetPreviewPagesShown(m_pagesShown);
    updateControls();
    if (m_hWnd) InvalidateRect(&m_area);
}

// Changes the zoom so that the spot of the page under the kept point stays under it, as far as the
// scroll range allows. A point outside the view is replaced by the view's centre.
void Gfc_Print_Preview_Dialog::setZoom(int zoom, CPoint keep) {
    zoom = std::clamp(zoom, 0, kMostZoom);
    if (zoom == m_zoom) return;
    // The place of the page under the point kept, as a share of the page.
    if (!viewArea().PtInRect(keep)) keep = viewArea().CenterPoint();
    // Must be taken before m_zoom and m_scroll change, as the rectangles depend on both.
    const std::vector<CRect> before = sheetRects();
    // A point on the grey belongs to no sheet; the first one is then used, and the clamps below
    // move the point to its nearest edge.
    CRect sheet = before.empty() ? CRect() : before[0];
    for (size_t i = 0; i < before.size(); ++i) {
        if (!before[i].PtInRect(keep)) continue;
        sheet = before[i];
        // The page clicked is the one zoomed in on.
        if (i == 1) m_page = std::min(m_page + 1, m_pageCount);
    }
    // For a sheet at x 158 that is 500 wide, a point at 408 gives (408 - 158) / 500 = 0.5.
    const double shareX = std::clamp((keep.x - sheet.left) / static_cast<double>(std::max(sheet.Width(), 1)), 0.0, 1.0);
    const double shareY = std::clamp((keep.y - sheet.top) / static_cast<double>(std::max(sheet.Height(), 1)), 0.0, 1.0);
    m_zoom = zoom;
    // Cleared before the new rectangles are computed, since the scroll target below is worked out
    // from an unscrolled sheet.
    m_scroll = CPoint(0, 0);
    // Continuing with share 0.5: zoomed to a width of 1000, the sheet starts at x 8, so the scroll
    // is 8 + 500 - 408 = 100. The sheet then starts at -92 and its middle is at 408 again.
    const std::vector<CRect> after = sheetRects();
    if (!after.empty()) {
        // With no scroll the sheet starts where after[0] is; scrolled, the place kept is under
        // the point.
        scrollTo(CPoint(after[0].left + static_cast<int>(shareX * after[0].Width()) - keep.x,
                        after[0].top + static_cast<int>(shareY * after[0].Height()) - keep.y));
    }
    updateControls();
    if (m_hWnd) InvalidateRect(&m_area);
}

void Gfc_Print_Preview_Dialog::OnPaint() {
    CPaintDC paint(this);
    HDC dc = paint.GetSafeHdc();
    const CRect area = viewArea();
    ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    // Too little room for a page, so only the grey is drawn.
    if (area.Width() < 20 || area.Height() < 20) return;
    // A zoomed page is larger than the window: only what lies inside it is drawn.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const std::vector<CRect> sheets = sheetRects();
    // The sheets run on from m_page, and shownCount() keeps the last of them within the page
    // count.
    for (size_t i = 0; i < sheets.size(); ++i) drawSheet(dc, sheets[i], m_page + static_cast<UINT>(i));
    ::RestoreDC(dc, saved);
}

// The sheet of paper with a shadow, and the page's printable area on it where the printer
// puts it.
void Gfc_Print_Preview_Dialog::drawSheet(HDC dc, const CRect& sheet, UINT page) {
    HDC reference = m_printer->GetSafeHdc();
    const CSize paper = paperSize();
    // Each axis gets its own factor from the sheet's real size, because the sheet's width and
    // height were cut to whole pixels separately.
    const double scaleX = sheet.Width() / static_cast<double>(std::max(static_cast<int>(paper.cx), 1));
    const double scaleY = sheet.Height() / static_cast<double>(std::max(static_cast<int>(paper.cy), 1));
    RECT shadow = {sheet.left + 3, sheet.top + 3, sheet.right + 3, sheet.bottom + 3};
    ::FillRect(dc, &shadow, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::FillRect(dc, &sheet, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // An unprintable left edge of 100 printer pixels at a factor of 0.1 moves the printable area
    // 10 pixels in from the sheet's edge.
    RECT printable = {sheet.left + static_cast<int>(::GetDeviceCaps(reference, PHYSICALOFFSETX) * scaleX),
                      sheet.top + static_cast<int>(::GetDeviceCaps(reference, PHYSICALOFFSETY) * scaleY), 0, 0};
    printable.right = printable.left + static_cast<int>(::GetDeviceCaps(reference, HORZRES) * scaleX);
    printable.bottom = printable.top + static_cast<int>(::GetDeviceCaps(reference, VERTRES) * scaleY);
    // Playing fits the recording to the rectangle, so a new zoom needs no new drawing by the view.
    // Without a recording the sheet stays white.
    if (HENHMETAFILE recording = pageRecording(page)) ::PlayEnhMetaFile(dc, recording, &printable);
}

void Gfc_Print_Preview_Dialog::OnNext() {
    // Moves one page even when two are shown: pages 3-4 become 4-5.
    if (m_page < m_pageCount) showPage(m_page + 1);
}

void Gfc_Print_Preview_Dialog::OnPrevious() {
    if (m_page > 1) showPage(m_page - 1);
}

// This becomes DoModal's result, which RunJob checks before it posts the print command.
void Gfc_Print_Preview_Dialog::OnPrint() { EndDialog(IDC_GFC_PREVIEW_PRINT); }

void Gfc_Print_Preview_Dialog::OnPages() { setPagesShown(m_pagesShown == 2 ? 1 : 2); }

void Gfc_Print_Preview_Dialog::OnZoomIn() { setZoom(m_zoom + 1); }

void Gfc_Print_Preview_Dialog::OnZoomOut() { setZoom(m_zoom - 1); }

void Gfc_Print_Preview_Dialog::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    if (!viewArea().PtInRect(point)) return;
    bool onSheet = false;
    for (const CRect& sheet : sheetRects()) onSheet = onSheet || sheet.PtInRect(point);
    if (!onSheet) return;
    // Each click on a sheet zooms in one step around the point clicked; at the largest zoom it
    // goes back to the whole page.
    setZoom(m_zoom < kMostZoom ? m_zoom + 1 : 0, point);
}

void Gfc_Print_Preview_Dialog::onScroll(int bar, UINT code) {
    const CRect area = viewArea();
    const int page = bar == SB_HORZ ? area.Width() : area.Height();
    int delta = 0;
    // The left and right scroll codes have the same values as SB_LINEUP, SB_LINEDOWN and the page
    // codes, so one switch serves both bars.
    switch (code) {
        case SB_LINEUP: delta = -kScrollStep; break;
        case SB_LINEDOWN: delta = kScrollStep; break;
        case SB_PAGEUP: delta = -page; break;
        case SB_PAGEDOWN: delta = page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The thumb's place is asked of the control, because the scroll message itself carries
            // only 16 bits of it.
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            CWnd* control = GetDlgItem(bar == SB_HORZ ? IDC_GFC_PREVIEW_HSCROLL : IDC_GFC_PREVIEW_VSCROLL);
            if (!control || !::GetScrollInfo(control->m_hWnd, SB_CTL, &info)) return;
            // The tracked place is absolute, so the current scroll is taken off to get the step
            // that scrollBy expects.
            delta = info.nTrackPos - (bar == SB_HORZ ? m_scroll.x : m_scroll.y);
            break;
        }
        default: return;
    }
    if (bar == SB_HORZ) scrollBy(delta, 0);
    else scrollBy(0, delta);
}

void Gfc_Print_Preview_Dialog::OnHScroll(UINT code, UINT, CScrollBar*) { onScroll(SB_HORZ, code); }

void Gfc_Print_Preview_Dialog::OnVScroll(UINT code, UINT, CScrollBar*) { onScroll(SB_VERT, code); }

BOOL Gfc_Print_Preview_Dialog::PreTranslateMessage(MSG* pMsg) {
    // Handled before the dialog's own key handling, which would otherwise use keys such as the
    // arrows to move between the buttons. TRUE means the key goes no further.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_NEXT || pMsg->wParam == VK_PRIOR)) {
        if (pMsg->wParam == VK_NEXT) OnNext();
        else OnPrevious();
        return TRUE;
    }
    // The arrow keys move over a zoomed page.
    if (pMsg->message == WM_KEYDOWN && m_zoom > 0) {
        switch (pMsg->wParam) {
            case VK_LEFT: scrollBy(-kScrollStep, 0); return TRUE;
            case VK_RIGHT: scrollBy(kScrollStep, 0); return TRUE;
            case VK_UP: scrollBy(0, -kScrollStep); return TRUE;
            case VK_DOWN: scrollBy(0, kScrollStep); return TRUE;
            default: break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}
