#include "classes/win32/gui/printing/gfc_print_preview.h"

#include <algorithm>

#include "classes/base/osc_hook.h"
#include "classes/win32/gui/base/gui_command_ids.h"
#include "classes/win32/gui/printing/gfc_print_ids.h"

namespace {

// A preview beyond this many pages shows the first ones only.
constexpr UINT kMostPages = 9999;

// Prints as the framework's own service does; previews in the preview window.
class Program_Print_Service : public KvPrintService {
public:
    Program_Print_Service() : m_framework(KvGetPrintService()) {}

    BOOL ChoosePrinter(CView* pView, CPrintInfo* pInfo) override { return m_framework->ChoosePrinter(pView, pInfo); }

    BOOL RunJob(CView* pView, CPrintInfo* pInfo) override {
        if (!pInfo->m_bPreview) return m_framework->RunJob(pView, pInfo);
        CDC printer;
        printer.Attach(pInfo->m_pPD->GetPrinterDC());
        pInfo->m_rectDraw.SetRect(0, 0, printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES));
        pView->OnBeginPrinting(&printer, pInfo);
        const UINT first = pInfo->m_nCurPage;
        INT_PTR result = IDCANCEL;
        UINT shown = first;
        {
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
        if (result == IDC_GFC_PREVIEW_PRINT) pView->PostMessage(WM_COMMAND, ID_GUI_FILE_PRINT);
        return TRUE;
    }

private:
    KvPrintService* m_framework;
};

Osc_Hook<bool> g_installed;

}  // namespace

void Gfc_InstallPrintService() {
    if (g_installed.Get()) return;
    KvSetPrintService(&Osc_Process_Wide<Program_Print_Service>());
    g_installed.Set(true);
}

bool Gfc_PrintServiceInstalled() { return g_installed.Get() && KvGetPrintService() == &Osc_Process_Wide<Program_Print_Service>(); }

BEGIN_MESSAGE_MAP(Gfc_Print_Preview_Dialog, CDialog)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_GFC_PREVIEW_NEXT, OnNext)
    ON_BN_CLICKED(IDC_GFC_PREVIEW_PREVIOUS, OnPrevious)
    ON_BN_CLICKED(IDC_GFC_PREVIEW_PRINT, OnPrint)
END_MESSAGE_MAP()

Gfc_Print_Preview_Dialog::Gfc_Print_Preview_Dialog(CView* view, CPrintInfo* info, CDC* printer, UINT first,
                                                   CWnd* parent)
    : CDialog(IDD_GFC_PRINT_PREVIEW, parent), m_view(view), m_info(info), m_printer(printer) {
    const UINT last = info->GetMaxPage();
    // A job that does not know its pages shows its first.
    m_pageCount = last == 0 || last == 0xFFFF ? 1 : std::min(last, kMostPages);
    m_page = std::clamp(first, 1u, m_pageCount);
    m_pages.assign(m_pageCount, nullptr);
}

Gfc_Print_Preview_Dialog::~Gfc_Print_Preview_Dialog() {
    for (HENHMETAFILE page : m_pages)
        if (page) ::DeleteEnhMetaFile(page);
}

BOOL Gfc_Print_Preview_Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* area = GetDlgItem(IDC_GFC_PREVIEW_PAGE)) {
        area->GetWindowRect(&m_area);
        ScreenToClient(&m_area);
        area->ShowWindow(SW_HIDE);
    }
    updateControls();
    return TRUE;
}

HENHMETAFILE Gfc_Print_Preview_Dialog::pageRecording(UINT page) {
    if (page < 1 || page > m_pageCount) return nullptr;
    HENHMETAFILE& kept = m_pages[page - 1];
    if (kept) return kept;
    HDC reference = m_printer->GetSafeHdc();
    const int width = ::GetDeviceCaps(reference, HORZRES), height = ::GetDeviceCaps(reference, VERTRES);
    // The printable area in hundredths of a millimetre.
    RECT frame = {0, 0, ::MulDiv(width, 2540, std::max(::GetDeviceCaps(reference, LOGPIXELSX), 1)),
                  ::MulDiv(height, 2540, std::max(::GetDeviceCaps(reference, LOGPIXELSY), 1))};
    HDC recording = ::CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
    if (!recording) return nullptr;
    CDC dc;
    dc.Attach(recording);
    m_info->m_nCurPage = page;
    m_info->m_rectDraw.SetRect(0, 0, width, height);
    m_info->m_bContinuePrinting = TRUE;
    m_view->OnPrepareDC(&dc, m_info);
    if (m_info->m_bContinuePrinting) m_view->OnPrint(&dc, m_info);
    // The job draws on the printer's context again until the next page is drawn.
    m_view->OnPrepareDC(m_printer, m_info);
    dc.Detach();
    kept = ::CloseEnhMetaFile(recording);
    return kept;
}

void Gfc_Print_Preview_Dialog::showPage(UINT page) {
    m_page = std::clamp(page, 1u, m_pageCount);
    updateControls();
    if (m_hWnd) InvalidateRect(&m_area);
}

void Gfc_Print_Preview_Dialog::updateControls() {
    if (!m_hWnd) return;
    CString format;
    if (!format.LoadString(IDS_GFC_PREVIEW_PAGE_OF)) format = "Page %d of %d";
    CString text;
    text.Format(format, m_page, m_pageCount);
    SetDlgItemText(IDC_GFC_PREVIEW_PAGE_NUMBER, text);
    if (CWnd* next = GetDlgItem(IDC_GFC_PREVIEW_NEXT)) next->EnableWindow(m_page < m_pageCount);
    if (CWnd* previous = GetDlgItem(IDC_GFC_PREVIEW_PREVIOUS)) previous->EnableWindow(m_page > 1);
}

void Gfc_Print_Preview_Dialog::OnPaint() {
    CPaintDC paint(this);
    HDC dc = paint.GetSafeHdc();
    ::FillRect(dc, &m_area, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    HDC reference = m_printer->GetSafeHdc();
    // The sheet of paper, as large as fits with a margin of grey, and the printable area on
    // it where the printer puts it.
    const double paperWidth = std::max(::GetDeviceCaps(reference, PHYSICALWIDTH), ::GetDeviceCaps(reference, HORZRES));
    const double paperHeight = std::max(::GetDeviceCaps(reference, PHYSICALHEIGHT), ::GetDeviceCaps(reference, VERTRES));
    if (paperWidth <= 0 || paperHeight <= 0 || m_area.Width() < 20 || m_area.Height() < 20) return;
    const double scale = std::min((m_area.Width() - 16) / paperWidth, (m_area.Height() - 16) / paperHeight);
    const int sheetWidth = static_cast<int>(paperWidth * scale), sheetHeight = static_cast<int>(paperHeight * scale);
    RECT sheet = {m_area.left + (m_area.Width() - sheetWidth) / 2, m_area.top + (m_area.Height() - sheetHeight) / 2, 0, 0};
    sheet.right = sheet.left + sheetWidth;
    sheet.bottom = sheet.top + sheetHeight;
    RECT shadow = {sheet.left + 3, sheet.top + 3, sheet.right + 3, sheet.bottom + 3};
    ::FillRect(dc, &shadow, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::FillRect(dc, &sheet, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    RECT printable = {sheet.left + static_cast<int>(::GetDeviceCaps(reference, PHYSICALOFFSETX) * scale),
                      sheet.top + static_cast<int>(::GetDeviceCaps(reference, PHYSICALOFFSETY) * scale), 0, 0};
    printable.right = printable.left + static_cast<int>(::GetDeviceCaps(reference, HORZRES) * scale);
    printable.bottom = printable.top + static_cast<int>(::GetDeviceCaps(reference, VERTRES) * scale);
    if (HENHMETAFILE page = pageRecording(m_page)) ::PlayEnhMetaFile(dc, page, &printable);
}

void Gfc_Print_Preview_Dialog::OnNext() {
    if (m_page < m_pageCount) showPage(m_page + 1);
}

void Gfc_Print_Preview_Dialog::OnPrevious() {
    if (m_page > 1) showPage(m_page - 1);
}

void Gfc_Print_Preview_Dialog::OnPrint() { EndDialog(IDC_GFC_PREVIEW_PRINT); }

BOOL Gfc_Print_Preview_Dialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_NEXT || pMsg->wParam == VK_PRIOR)) {
        if (pMsg->wParam == VK_NEXT) OnNext();
        else OnPrevious();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
