/*
 * Prints lines of text on a printer context and keeps the place on the page: the text methods draw
 * at m_x, m_y and move on through nextLine, which ends a full page. When the job paginates, pages
 * open lazily. The first drawing after a page end goes through startPageIfNeeded to openPage,
 * which prints the headers and sets the body's start. Sizes are measured on first use and cached,
 * with -1 meaning not measured, so whatever changes the context or font must reset them. Choose
 * the printer before setting font and margins, since both depend on the current context, and start
 * the document before printing.
 */
#include "classes/win32/gui/printing/gfc_print.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/printing/gfc_print_device.h"
#include "classes/win32/gui/printing/gfc_print_ids.h"

namespace {

// The characters measured when the program's string is missing.
const char kMeasureCharacters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?'\"()-";

// Tab stops of printed text, in average characters.
constexpr int kTabStopCharacters = 8;

Gfc_Print_Device& Device() { return Gfc_Print_Device::current(); }

// Reads the system's last error, so it must be called right after the failed printer call, with no
// other system call between them.
[[noreturn]] void ThrowPrinterError() {
    EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(::GetLastError()), 0));
}

}  // namespace

Gfc_Print::Gfc_Print() = default;

// Deletes the context and print information only when this job made them; attached ones are just
// forgotten.
Gfc_Print::~Gfc_Print() { reset(true, true); }

// ---- The printer ----------------------------------------------------------------------------

HDC Gfc_Print::createDefaultPrinterDC() {
    // UpdatePrinterSelection fills the application's two global blocks when they are empty.
    // DEVNAMES holds its three strings as offsets from its own start, so the pointers made from
    // base are good only while the block is locked.
    CWinApp* app = AfxGetApp();
    if (!app) return nullptr;
    app->UpdatePrinterSelection(FALSE);
    if (!app->m_hDevNames) return nullptr;
    const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(app->m_hDevNames));
    if (!names) return nullptr;
    const auto* settings = app->m_hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(app->m_hDevMode)) : nullptr;
    const char* base = reinterpret_cast<const char*>(names);
    HDC dc = Device().createDC(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset,
                               settings);
    if (settings) ::GlobalUnlock(app->m_hDevMode);
    ::GlobalUnlock(app->m_hDevNames);
    return dc;
}

bool Gfc_Print::openPrinter(const CString& name) {
    // Everything of the previous job goes first, so this also clears m_paginate, which is why
    // pagination is switched on only at the end. When no printer opens, the job is left idle.
    reset(true, true);
    HDC dc = nullptr;
    if (!name.IsEmpty()) {
        dc = Device().createDC(nullptr, name, nullptr, nullptr);
    } else {
        dc = createDefaultPrinterDC();
        if (!dc) {
            // A selection whose printer went away: the system's default printer once more.
            if (CWinApp* app = AfxGetApp()) {
                for (HGLOBAL* handle : {&app->m_hDevMode, &app->m_hDevNames}) {
                    if (*handle) ::GlobalFree(*handle);
                    *handle = nullptr;
                }
            }
            dc = createDefaultPrinterDC();
        }
    }
    if (!dc) return false;
    m_dc = new CDC;
    m_dc->Attach(dc);
    m_ownsDC = true;
    m_info = new CPrintInfo;
    m_ownsInfo = true;
    // A job on a printer of its own starts and ends its pages itself.
    m_paginate = true;
    return true;
}

void Gfc_Print::attach(CPrintInfo* info, CDC* dc, bool clearItems) {
    // The reset leaves both ownership flags false, so a later reset does not delete what the
    // framework passed in. It also clears m_paginate, so full pages are not ended here. A kept
    // font reaches the new context through openPage or selectFont.
    reset(clearItems, false);
    m_info = info;
    m_dc = dc;
}

void Gfc_Print::switchDC(CDC* dc) {
    if (m_ownsDC || !dc || dc == m_dc) return;
    // The old context gets a stock font back so that m_font is no longer selected there when it is
    // deleted later. This must happen before m_dc changes, because hdc() reads it.
    if (m_fontCreated) {
        if (HDC old = hdc()) ::SelectObject(old, ::GetStockObject(DEVICE_DEFAULT_FONT));
        if (HDC now = dc->GetSafeHdc()) ::SelectObject(now, static_cast<HFONT>(m_font));
    }
    m_dc = dc;
}

void Gfc_Print::deleteFont() {
    if (m_fontCreated) {
        // GDI objects must not be deleted while selected into a context, so a stock font takes the
        // place first.
        if (HDC dc = hdc()) ::SelectObject(dc, ::GetStockObject(DEVICE_DEFAULT_FONT));
        m_font.DeleteObject();
        m_fontCreated = false;
    }
}

void Gfc_Print::reset(bool clearItems, bool freeFont) {
    // The font goes before the context, because deleteFont needs hdc() to take it off.
    if (freeFont) {
        deleteFont();
        m_left = m_top = m_right = m_bottom = 0;
    }
    if (m_ownsDC && m_dc) {
        // Detaching first keeps the CDC destructor from deleting the context itself; it is deleted
        // through Gfc_Print_Device like every other printer call.
        if (HDC dc = m_dc->Detach()) Device().deleteDC(dc);
        delete m_dc;
    }
    if (m_ownsInfo) delete m_info;
    m_dc = nullptr;
    m_info = nullptr;
    m_ownsDC = m_ownsInfo = false;
    m_docInfo = DOCINFOA{};
    m_paginate = false;
    m_documentPerPage = false;
    m_pageStarted = false;
    m_documentStarted = false;
    m_restartDocument = false;
    m_lineHeight = m_bodyLinesPerPage = m_averageCharWidth = m_charactersPerLine = -1;
    m_bodyLines = 0;
    m_x = m_y = 0;
    m_line = 0;
    m_pending.Empty();
    m_documentName.Empty();
    if (clearItems) {
        m_headers.RemoveAll();
        m_footers.RemoveAll();
        m_headerLines = m_footerLines = 0;
    }
}

HDC Gfc_Print::hdc() const { return m_dc ? m_dc->GetSafeHdc() : nullptr; }

// For steps that make no sense without a context. Methods that can simply answer false or 0 use
// hdc() instead.
HDC Gfc_Print::requireDC() const {
    HDC dc = hdc();
    if (!dc) EXC_THROW(new Exc_Null_Ptr);
    return dc;
}

// ---- The print dialog ---------------------------------------------------------------------------

void Gfc_Print::setPagination(bool paginate, bool documentPerPage) {
    m_paginate = paginate;
    m_documentPerPage = documentPerPage;
}

void Gfc_Print::setPageOptions(bool pageNumbersAllowed, bool pageRangeChosen) {
    if (!m_info) return;
    // A page range counts only while page numbers are allowed: with pageNumbersAllowed false,
    // PD_PAGENUMS is cleared even if pageRangeChosen is true.
    DWORD& flags = m_info->m_pPD->m_pd.Flags;
    if (pageNumbersAllowed) flags &= ~PD_NOPAGENUMS;
    else flags |= PD_NOPAGENUMS;
    if (pageNumbersAllowed && pageRangeChosen) flags |= PD_PAGENUMS;
    else flags &= ~PD_PAGENUMS;
}

void Gfc_Print::setSelectionOption(bool selectionChosen) {
    if (!m_info) return;
    DWORD& flags = m_info->m_pPD->m_pd.Flags;
    flags &= ~PD_NOSELECTION;
    if (selectionChosen) flags |= PD_SELECTION;
}

bool Gfc_Print::isSelectionChosen() const { return m_info && (m_info->m_pPD->m_pd.Flags & PD_SELECTION) != 0; }

int Gfc_Print::doPrintDialog() {
    if (!m_info) EXC_THROW(new Exc_Null_Ptr);
    CPrintDialog& dialog = *m_info->m_pPD;
    CWinApp* app = AfxGetApp();
    if (app) {
        app->UpdatePrinterSelection(FALSE);
        // The dialog borrows the application's blocks only where it has none of its own, so it
        // opens on the current printer.
        if (!dialog.m_pd.hDevMode) dialog.m_pd.hDevMode = app->m_hDevMode;
        if (!dialog.m_pd.hDevNames) dialog.m_pd.hDevNames = app->m_hDevNames;
    }
    const INT_PTR result = Device().printDialog(dialog);
    if (app) {
        // The printer chosen is the application's from now on; the dialog keeps no copy.
        for (auto [own, chosen] : {std::pair{&app->m_hDevMode, &dialog.m_pd.hDevMode},
                                   std::pair{&app->m_hDevNames, &dialog.m_pd.hDevNames}}) {
            // This runs whatever the dialog answered, also after a cancel. An unchanged handle is
            // not freed, since it is still the application's; a replaced one is freed before the
            // new one takes its place, which leaves one owner for each block.
            if (*chosen && *chosen != *own) {
                if (*own) ::GlobalFree(*own);
                *own = *chosen;
            }
            *chosen = nullptr;
        }
    }
    if (result != IDOK) return IDCANCEL;
    // The job prints on the printer the user chose there.
    if (m_ownsDC && dialog.m_pd.hDC) {
        // The old context is deleted and the CDC takes over the dialog's. Clearing hDC then leaves
        // a single holder, so the context is not deleted twice.
        if (HDC old = m_dc->Detach()) Device().deleteDC(old);
        m_dc->Attach(dialog.m_pd.hDC);
        dialog.m_pd.hDC = nullptr;
        selectFont();
        // selectFont resets the measures only when the job has a font, so they are reset here as
        // well: the new printer may have another resolution.
        m_lineHeight = m_averageCharWidth = m_charactersPerLine = m_bodyLinesPerPage = -1;
    }
    return IDOK;
}

void Gfc_Print::setDialogParent(CWnd* parent) {
    if (!m_info) return;
    // The dialog keeps its parent from its making: a new one takes over what the old one held.
    CPrintDialog* old = m_info->m_pPD;
    auto* dialog = new CPrintDialog(FALSE, old->m_pd.Flags, parent);
    // After this copy both dialogs hold the same handles. They are cleared in the old one before
    // it is deleted, so that only the new one keeps them.
    dialog->m_pd = old->m_pd;
    old->m_pd.hDC = nullptr;
    old->m_pd.hDevMode = nullptr;
    old->m_pd.hDevNames = nullptr;
    delete old;
    m_info->m_pPD = dialog;
}

void Gfc_Print::setMaxPage(int pages) {
    if (!m_info) return;
    PRINTDLGA& data = m_info->m_pPD->m_pd;
    // The field is a WORD, so the count is limited to 65535; 70000 pages become 65535 and a
    // negative count 0. The last page to print follows the maximum unless a selection or a page
    // range was chosen.
    data.nMaxPage = static_cast<WORD>(std::clamp(pages, 0, 0xFFFF));
    if (!(data.Flags & (PD_SELECTION | PD_PAGENUMS))) data.nToPage = data.nMaxPage;
}

int Gfc_Print::getCurrentPage() const { return m_info ? static_cast<int>(m_info->m_nCurPage) : 0; }

void Gfc_Print::setCurrentPage(int page) {
    if (m_info) m_info->m_nCurPage = static_cast<UINT>(page);
}

int Gfc_Print::previewPageCount() const {
    // 0 means no preview is running; a preview whose page count is still 0 counts as one page.
    if (!m_info || !m_info->m_bPreview) return 0;
    return m_info->m_nNumPreviewPages ? static_cast<int>(m_info->m_nNumPreviewPages) : 1;
}

// ---- Font, margins, headers and footers -------------------------------------------------------

bool Gfc_Print::setFont(const LOGFONTA& font) {
    HDC dc = hdc();
    if (!dc) return false;
    // The old font goes before the new one is made, since m_font holds one at a time. If making it
    // fails, the job has no font of its own and the context keeps the device's default.
    deleteFont();
    if (!m_font.CreateFontIndirect(&font)) return false;
    m_fontCreated = true;
    m_lineHeight = m_averageCharWidth = m_charactersPerLine = m_bodyLinesPerPage = -1;
    ::SelectObject(dc, static_cast<HFONT>(m_font));
    return true;
}

void Gfc_Print::selectFont() {
    HDC dc = hdc();
    if (!dc || !m_fontCreated) return;
    ::SelectObject(dc, static_cast<HFONT>(m_font));
    m_lineHeight = m_averageCharWidth = m_charactersPerLine = m_bodyLinesPerPage = -1;
}

void Gfc_Print::setMargins(int left, int top, int right, int bottom) {
    HDC dc = hdc();
    if (!dc) return;
    Gfc_Print_Device& device = Device();
    const int dpiX = device.deviceCaps(dc, LOGPIXELSX);
    const int dpiY = device.deviceCaps(dc, LOGPIXELSY);
    const int offsetX = device.deviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = device.deviceCaps(dc, PHYSICALOFFSETY);
    // The paper's unprintable edge is part of each margin already.
    auto convert = [](int thousandths, int dpi, int offset) {
        // Worked in long long so that the product cannot overflow. At 600 dpi with an offset of
        // 100, a margin of 1000 becomes 600 - 100 = 500 units; one of 100 gives 60 - 100 and is
        // raised to 0, the edge of the printable area.
        return std::max(0, static_cast<int>(static_cast<long long>(thousandths) * dpi / 1000) - offset);
    };
    m_left = convert(left, dpiX, offsetX);
    m_right = convert(right, dpiX, offsetX);
    m_top = convert(top, dpiY, offsetY);
    m_bottom = convert(bottom, dpiY, offsetY);
    // Only the measures that depend on margins are dropped; line height and character width depend
    // on font and context alone.
    m_charactersPerLine = m_bodyLinesPerPage = -1;
}

bool Gfc_Print::addExtra(Gfc_DynArray<Gfc_Page_Extra>& items, int& lineCount, int line, int kind, const CString& text,
                         int parameter) {
    try {
        Gfc_Page_Extra item;
        item.kind = kind;
        item.line = line;
        item.parameter = kind == AtPercent ? std::min(parameter, 100) : parameter;
        item.text = text;
        // Writing at the index just past the end appends the item. Running out of memory may show
        // as either exception type; both become false, with the line count still unchanged.
        items[items.GetCount()] = item;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (CMemoryException* e) {
        e->Delete();
        return false;
    }
    lineCount = std::max(lineCount, line);
    m_bodyLinesPerPage = -1;
    return true;
}

bool Gfc_Print::addHeader(int line, int kind, const CString& text, int parameter) {
    return addExtra(m_headers, m_headerLines, line, kind, text, parameter);
}

bool Gfc_Print::addFooter(int line, int kind, const CString& text, int parameter) {
    return addExtra(m_footers, m_footerLines, line, kind, text, parameter);
}

// ---- Measures ----------------------------------------------------------------------------------

int Gfc_Print::pageWidth() const {
    HDC dc = hdc();
    return dc ? Device().deviceCaps(dc, HORZRES) : 0;
}

int Gfc_Print::pageHeight() const {
    HDC dc = hdc();
    return dc ? Device().deviceCaps(dc, VERTRES) : 0;
}

int Gfc_Print::lineHeight() {
    if (m_lineHeight < 0) {
        TEXTMETRICA metrics = {};
        HDC dc = hdc();
        if (dc) Device().textMetrics(dc, metrics);
        // At least 1, because bodyLinesPerPage divides by it; without a context the metrics stay
        // zero and the height is 1.
        m_lineHeight = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
    }
    return m_lineHeight;
}

int Gfc_Print::textWidth(const char* text, int length) {
    SIZE size = {};
    HDC dc = hdc();
    if (dc && length > 0) Device().textExtent(dc, text, length, size);
    return size.cx;
}

int Gfc_Print::averageCharWidth() {
    if (m_averageCharWidth < 0) {
        CString characters;
        if (!characters.LoadString(IDS_GFC_PRINT_MEASURE) || characters.IsEmpty()) characters = kMeasureCharacters;
        const int length = characters.GetLength();
        // The width of the whole sample divided by its length: 1440 units for 72 characters give
        // 20. At least 1, because charactersPerLine and the tab stops divide by it.
        m_averageCharWidth = std::max(1, textWidth(characters, length) / length);
    }
    return m_averageCharWidth;
}

int Gfc_Print::charactersPerLine() {
    if (m_charactersPerLine < 0) m_charactersPerLine = (pageWidth() - m_left - m_right) / averageCharWidth();
    return m_charactersPerLine;
}

int Gfc_Print::bodyLinesPerPage() {
    if (m_bodyLinesPerPage < 0) {
        const int height = lineHeight();
        // Header and footer lines are as high as body lines. A page 6400 high with lines of 100,
        // two header lines, one footer line and margins of 300 each leaves 6400 - 300 - 600 =
        // 5500, so 55 lines.
        const int lines = (pageHeight() - height * (m_headerLines + m_footerLines) - m_top - m_bottom) / height;
        // A page crowded by margins and headers still carries one line of the body.
        m_bodyLinesPerPage = lines > 0 ? lines : 1;
    }
    return m_bodyLinesPerPage;
}

int Gfc_Print::pagesFor(int lines) {
    const int perPage = bodyLinesPerPage();
    // No lines at all still make one page. Otherwise the division rounds up: 120 lines at 55 per
    // page give (120 + 54) / 55 = 3 pages.
    if (lines <= perPage) return 1;
    return (lines + perPage - 1) / perPage;
}

// ---- Documents and pages ------------------------------------------------------------------------

void Gfc_Print::startDocument(const CString& name) {
    HDC dc = requireDC();
    m_docInfo = DOCINFOA{};
    m_docInfo.cbSize = sizeof m_docInfo;
    m_docInfo.lpszDocName = name;
    const int started = Device().startDoc(dc, m_docInfo);
    // The name pointer is needed only during the call; m_docInfo outlives the caller's string, so
    // it is cleared at once. The job's state changes only after the printer accepted the document.
    m_docInfo.lpszDocName = nullptr;
    if (started <= 0) ThrowPrinterError();
    m_documentName = name;
    m_documentStarted = true;
    m_pageStarted = false;
    m_line = 0;
}

void Gfc_Print::endDocument() {
    // Cancels a next document that endPage has announced but no page has started, so ending after
    // a full page makes no empty job. When endPage itself calls this, m_pageStarted is already
    // false and the page is not ended twice.
    m_restartDocument = false;
    if (!m_documentStarted) return;
    HDC dc = requireDC();
    if (m_pageStarted) endPage(true);
    if (Device().endDoc(dc) <= 0) ThrowPrinterError();
    m_documentStarted = false;
    m_pageStarted = false;
    m_line = 0;
}

int Gfc_Print::abortDocument() {
    m_restartDocument = false;
    HDC dc = hdc();
    if (!dc || !m_documentStarted) return -1;
    m_documentStarted = false;
    m_pageStarted = false;
    return Device().abortDoc(dc);
}

void Gfc_Print::openPage(bool startOnDevice) {
    HDC dc = requireDC();
    // With a document per page, the previous page closed its document, so the next one has to
    // start before the page does. startDocument clears m_pageStarted, which is therefore set only
    // afterwards.
    if (m_restartDocument) {
        m_restartDocument = false;
        startDocument(m_documentName);
    }
    if (startOnDevice && Device().startPage(dc) <= 0) ThrowPrinterError();
    m_line = 0;
    m_pageStarted = true;
    // Selected before the headers, which are drawn and placed with this font.
    if (m_fontCreated) ::SelectObject(dc, static_cast<HFONT>(m_font));
    printHeaders();
}

void Gfc_Print::beginPage() { openPage(false); }

void Gfc_Print::startPageIfNeeded() {
    // Called before each drawing, so a page opens only when there is something to put on it; a
    // body that ends exactly with a full page is not followed by an empty one.
    if (m_paginate && !m_pageStarted) openPage(true);
}

void Gfc_Print::finishPage() {
    // Leaves the page counter alone and does not call the printer's end of page; endPage adds both
    // for pages that are ended here.
    requireDC();
    if (!m_pending.IsEmpty()) {
        const CString pending = m_pending;
        m_pending.Empty();
        printLine(pending, pending.GetLength());
    }
    printFooters();
    m_pageStarted = false;
    m_line = 0;
}

void Gfc_Print::endPage(bool last) {
    HDC dc = requireDC();
    // The footers come before the counter moves on, so a page number in them is that of the page
    // being ended.
    finishPage();
    setCurrentPage(getCurrentPage() + 1);
    if (Device().endPage(dc) <= 0) ThrowPrinterError();
    m_pageStarted = false;
    m_line = 0;
    if (m_documentPerPage && !last) {
        // The next job starts with the next page, so the last page leaves no empty job.
        const CString name = m_documentName;
        endDocument();
        m_documentName = name;
        m_restartDocument = true;
    }
}

// ---- Output --------------------------------------------------------------------------------------

void Gfc_Print::nextLine() {
    m_y += lineHeight();
    ++m_line;
    // m_line counts finished lines: with 55 to a page, the 55th ends the page. Without pagination
    // m_y just runs on, and the caller has to watch for the end of the page.
    if (m_paginate && m_pageStarted && m_line >= bodyLinesPerPage()) endPage(false);
}

bool Gfc_Print::printLine(const char* text, int length, int x, int y) {
    HDC dc = hdc();
    if (!dc) return false;
    // Must come before x and y are applied, since opening a page moves the place to the start of
    // the body and would overwrite them. A failed draw leaves m_y and m_line as they were.
    startPageIfNeeded();
    if (x != -1) m_x = x;
    if (y != -1) m_y = y;
    const RECT clip = {m_x, m_y, pageWidth() - m_right, m_y + lineHeight()};
    const bool drawn = Device().textOut(dc, m_x, m_y, ETO_CLIPPED, &clip, text, length);
    if (drawn) nextLine();
    return drawn;
}

bool Gfc_Print::printColumns(const char* text, int count, const int* positions, bool inPercent, int x, int y) {
    HDC dc = hdc();
    if (!dc) return false;
    const int right = pageWidth() - m_right;
    const int character = averageCharWidth();
    startPageIfNeeded();
    if (x != -1) m_x = x;
    if (y != -1) m_y = y;
    const int top = m_y;
    const int bottom = top + lineHeight();
    const char* piece = text;
    for (int column = 0; column < count; ++column) {
        const int position = positions[column];
        // In characters, with a left margin of 100 and a width of 20, position 10 gives 100 + 200
        // = 300, and the piece before it is cut at 300 - 20 = 280. The max below keeps the clip
        // from turning inside out when a column begins left of the current place.
        const int columnX =
            m_left + (inPercent ? static_cast<int>(static_cast<long long>(right) * std::min(position, 100) / 100)
                                : position * character);
        const char* tab = std::strchr(piece, '\t');
        // Pieces drawn before the missing tab stay on the page, and the place does not go down a
        // line.
        if (!tab) return false;
        const RECT clip = {m_x, top, std::max(m_x, columnX - character), bottom};
        Device().textOut(dc, m_x, top, ETO_CLIPPED, &clip, piece, static_cast<int>(tab - piece));
        m_x = columnX;
        piece = tab + 1;
    }
    const RECT clip = {m_x, top, right, bottom};
    Device().textOut(dc, m_x, top, ETO_CLIPPED, &clip, piece, static_cast<int>(std::strlen(piece)));
    m_x = m_left;
    nextLine();
    return true;
}

void Gfc_Print::drawRun(const char* text, int length) {
    // An empty run returns before startPageIfNeeded, so line ends alone open no page.
    if (length <= 0) return;
    startPageIfNeeded();
    if (!Device().textOut(requireDC(), m_x, m_y, 0, nullptr, text, length)) ThrowPrinterError();
}

void Gfc_Print::printText(const char* text, int length) {
    requireDC();
    startPageIfNeeded();
    int runStart = 0;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        // Ordinary characters are gathered into runs and drawn together; one of these four ends
        // the run and is itself never drawn.
        if (c != '\n' && c != '\f' && c != '\r' && c != '\t') continue;
        drawRun(text + runStart, i - runStart);
        if (c == '\t') {
            // To the next tab stop, every eight characters from the left margin (a tab has
            // no glyph of its own: drawn, it would print as a box).
            const int stop = kTabStopCharacters * averageCharWidth();
            m_x += textWidth(text + runStart, i - runStart);
            // Always moves to a later stop, even from exactly on one. With a margin of 100 and
            // stops every 160, both 260 and 300 go to 420: (160 / 160 + 1) * 160 and (200 / 160 +
            // 1) * 160 are each 320.
            m_x = m_left + ((m_x - m_left) / stop + 1) * stop;
            runStart = i + 1;
            continue;
        }
        runStart = i + 1;
        m_x = m_left;
        if (c == '\n') nextLine();
        else if (c == '\f' && m_paginate && m_pageStarted) endPage(false);
    }
    drawRun(text + runStart, length - runStart);
    m_x += textWidth(text + runStart, length - runStart);
}

void Gfc_Print::printFormattedText(const char* text, int length, const CHARFORMATA& format) {
    HDC dc = requireDC();
    // The page first: opening it puts the job's own font on the context.
    startPageIfNeeded();
    LOGFONTA face = {};
    HGDIOBJ current = ::GetCurrentObject(dc, OBJ_FONT);
    if (!current || !::GetObjectA(current, sizeof face, &face)) {
        printText(text, length);
        return;
    }
    // An effect counts only when its mask bit is set too. One that is not asked for is switched
    // off in the copy, even if the job's own font has it.
    const DWORD effects = format.dwMask & format.dwEffects;
    face.lfWeight = (effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    face.lfItalic = (effects & CFE_ITALIC) ? TRUE : FALSE;
    face.lfUnderline = (effects & CFE_UNDERLINE) ? TRUE : FALSE;
    face.lfStrikeOut = (effects & CFE_STRIKEOUT) ? TRUE : FALSE;
    HFONT variant = ::CreateFontIndirectA(&face);
    HGDIOBJ previous = variant ? ::SelectObject(dc, variant) : nullptr;
    const bool coloured = (format.dwMask & CFM_COLOR) && !(format.dwEffects & CFE_AUTOCOLOR);
    const COLORREF previousColour = ::SetTextColor(dc, coloured ? format.crTextColor : RGB(0, 0, 0));
    struct Restore {
        HDC dc;
        HGDIOBJ font;
        HFONT variant;
        COLORREF colour;
        // Runs also when printText throws. The earlier font goes back before the variant is
        // deleted, because a selected font must not be deleted.
        ~Restore() {
            if (font) ::SelectObject(dc, font);
            if (variant) ::DeleteObject(variant);
            ::SetTextColor(dc, colour);
        }
    } restore{dc, previous, variant, previousColour};
    printText(text, length);
}

void Gfc_Print::printExtra(const Gfc_Page_Extra& item, int top) {
    HDC dc = requireDC();
    const int right = pageWidth() - m_right;
    CString text = item.text;
    // Relies on the three page-number kinds having consecutive values. The item's text is a format
    // that must take exactly one int: "Page %d" on page 3 prints "Page 3", and an empty text
    // prints the bare number. Formatting from a separate copy keeps the source apart from the
    // string being written.
    if (item.kind >= PageLeft && item.kind <= PageCentred) {
        const CString format = text.IsEmpty() ? CString("%d") : text;
        text.Format(format, getCurrentPage());
    }
    const int width = textWidth(text, text.GetLength());
    int x = m_left;
    switch (item.kind) {
        case AtColumn: x = m_left + averageCharWidth() * item.parameter; break;
        case Right:
        case PageRight: x = right - width; break;
        case Centred:
        // Centred between the margins: with left 100, right 4700 and a width of 600, x is 100 +
        // (4600 - 600) / 2 = 2100.
        case PageCentred: x = m_left + (right - m_left - width) / 2; break;
        case AtPercent: x = m_left + static_cast<int>(static_cast<long long>(right) * item.parameter / 100); break;
        case Rule: Device().rule(dc, m_left, top + lineHeight() / 2, right); return;
        default: break;
    }
    if (text.IsEmpty()) return;
    const RECT clip = {x, top, right, top + lineHeight()};
    Device().textOut(dc, x, top, ETO_CLIPPED, &clip, text, text.GetLength());
}

void Gfc_Print::printHeaders() {
    const int height = lineHeight();
    for (int i = 0; i < m_headers.GetCount(); ++i) {
        const Gfc_Page_Extra& item = m_headers.GetAt(i);
        printExtra(item, m_top + height * (item.line - 1));
    }
    // The body starts right under the reserved header lines, whatever was drawn in them: a top
    // margin of 300 and two lines of 100 give 500.
    m_x = m_left;
    m_y = m_top + height * m_headerLines;
}

void Gfc_Print::printFooters() {
    const int height = lineHeight();
    const int bottom = pageHeight() - m_bottom;
    for (int i = 0; i < m_footers.GetCount(); ++i) {
        const Gfc_Page_Extra& item = m_footers.GetAt(i);
        printExtra(item, bottom - height * (m_footerLines + 1 - item.line));
    }
}
