// Gfc_Print: the system's line printer on a printer's device context. It prints lines of text
// top to bottom in one font, starts and ends pages itself (or lets the framework do it when a
// view prints), numbers them, and prints header and footer lines on every page. Views and
// bars print through Gfc_Print_Parent_Interface and Gfc_Print_Child_Interface; a program may
// also use a job alone: open the printer, show the print dialog, set margins, add headers and
// footers, start the document, print lines, end the document.
//
// Every call on the printer goes through Gfc_Print_Device (gfc_print_device.h). Failures of
// the printer (starting or ending a document or page) throw Exc_Bad_System_Call with the
// system's error; a step that needs a device context without one throws Exc_Null_Ptr.
#pragma once

#include <afxext.h>
#include <richedit.h>

#include "classes/base/gfcdynar.h"

class Gfc_Print {
public:
    // One line of a page's header or footer: what (kind), on which line (from 1), with a
    // parameter (column or percent) and a text (a format with one integer for page numbers).
    struct Gfc_Page_Extra {
        int kind = 0;
        int line = 1;
        int parameter = 0;
        CString text;
    };
    // The kinds of header and footer items.
    enum {
        AtColumn = 0,        // text at column parameter (in average characters)
        Left = 1,            // text at the left margin
        Right = 2,           // text ending at the right margin
        Centred = 3,         // text centred between the margins
        PageLeft = 4,        // page number at the left margin
        PageRight = 5,       // page number ending at the right margin
        PageCentred = 6,     // page number centred
        Rule = 7,            // a line across, half a line below the line's top
        Blank = 8,           // text at the left margin (an empty one keeps the line free)
        AtPercent = 9,       // text at parameter percent of the width (at most 100)
    };

    Gfc_Print();
    virtual ~Gfc_Print();
    Gfc_Print(const Gfc_Print&) = delete;
    Gfc_Print& operator=(const Gfc_Print&) = delete;

    // ---- The printer ------------------------------------------------------------------------
    // Resets everything (headers, footers and font too) and opens a printer of its own: by
    // name, or (empty) the application's printer selection, which is taken afresh once when
    // it no longer opens. False when no printer opens.
    bool openPrinter(const CString& name);
    // Resets (clearing header and footer items when asked; the font stays), then prints on
    // the framework's context and print information, which stay theirs.
    void attach(CPrintInfo* info, CDC* dc, bool clearItems);
    // Back to idle: with freeFont the font goes and the margins become 0; an own context and
    // print information are deleted; the document, flags, measures, position and pending
    // text are forgotten; with clearItems the headers and footers too.
    void reset(bool clearItems, bool freeFont);
    // Draws from now on on another context of the same printer (a preview's copy of a page):
    // the job's font goes on it; headers, footers, margins and measures stay. Nothing for a
    // job on a printer of its own.
    void switchDC(CDC* dc);
    CDC* getDC() const { return m_dc; }
    CPrintInfo* getPrintInfo() const { return m_info; }
    // A context for the application's printer selection, owned by the caller; null without a
    // printer.
    static HDC createDefaultPrinterDC();

    // ---- The print dialog ---------------------------------------------------------------------
    // paginate (set by openPrinter, cleared by attach): pages are started and ended here;
    // documentPerPage: every page is a print job
    // of its own under the same name.
    void setPagination(bool paginate, bool documentPerPage);
    void setPageOptions(bool pageNumbersAllowed, bool pageRangeChosen);
    void setSelectionOption(bool selectionChosen);
    bool isSelectionChosen() const;
    // The print dialog on the application's printer selection (a printer chosen there becomes
    // the application's, and the printer of a job that opened its own): IDOK or IDCANCEL.
    // Exc_Null_Ptr without print information.
    int doPrintDialog();
    // The window the print dialog belongs to (null: the application's main window). Nothing
    // without print information.
    void setDialogParent(CWnd* parent);
    void setMaxPage(int pages);
    int getCurrentPage() const;
    void setCurrentPage(int page);
    int previewPageCount() const;

    // ---- Font, margins, headers and footers ---------------------------------------------------
    // False without a context or when the font cannot be made.
    bool setFont(const LOGFONTA& font);
    // Puts the job's font (when it made one) on the context again and measures anew.
    void selectFont();
    // Margins in thousandths of an inch, taken as distances from the paper's edges.
    void setMargins(int left, int top, int right, int bottom);
    bool addHeader(int line, int kind, const CString& text, int parameter = 0);
    bool addFooter(int line, int kind, const CString& text, int parameter = 0);
    int headerLineCount() const { return m_headerLines; }
    int footerLineCount() const { return m_footerLines; }
    const Gfc_DynArray<Gfc_Page_Extra>& headers() const { return m_headers; }
    const Gfc_DynArray<Gfc_Page_Extra>& footers() const { return m_footers; }

    // ---- Measures (device units) ---------------------------------------------------------------
    int lineHeight();
    int averageCharWidth();
    int charactersPerLine();
    int bodyLinesPerPage();
    int pagesFor(int lines);
    void setBodyLineCount(int lines) { m_bodyLines = lines < 0 ? 0 : lines; }
    int getBodyLineCount() const { return m_bodyLines; }
    int pageWidth() const;
    int pageHeight() const;
    int leftMargin() const { return m_left; }
    int topMargin() const { return m_top; }
    int rightMargin() const { return m_right; }
    int bottomMargin() const { return m_bottom; }

    // ---- Documents and pages ----------------------------------------------------------------
    void startDocument(const CString& name);
    // Ends an open page (the last), then the document; nothing without a started document.
    void endDocument();
    // The system's answer, or -1 when no document was started.
    int abortDocument();
    bool isDocumentStarted() const { return m_documentStarted; }
    bool isPageStarted() const { return m_pageStarted; }
    // A page the framework started (a view printing): the line count starts again, the font
    // is selected and the headers printed.
    void beginPage();
    // Ends a page: the pending text as one line, the footers, the page counter moves on, and
    // (paginating) the printer ends the page; with a document per page and not the last, the
    // document ends and the next starts under the same name.
    virtual void endPage(bool last);
    // The end of a page the framework ends itself: the pending text and the footers.
    void finishPage();
    // Text kept for the end of the page (printed there as one line).
    void addPendingText(const CString& text) { m_pending += text; }

    // ---- Output -----------------------------------------------------------------------------------
    // One line at (x, y) (-1 keeps the current value), clipped at the right margin; the next
    // line goes below. False when nothing could be drawn.
    bool printLine(const char* text, int length, int x = -1, int y = -1);
    // A line of tab-separated pieces: the first count pieces start at the current x and then at
    // the columns (average characters, or percent of the width), each cut one character short
    // of the next; the rest runs to the right margin. False when the text has fewer tabs.
    bool printColumns(const char* text, int count, const int* positions, bool inPercent, int x = -1, int y = -1);
    // Text with line ends (LF: next line; CR: back to the margin; FF: next page; TAB: on to
    // the next tab stop, every eight average characters from the left margin).
    void printText(const char* text, int length);
    // Text of one line from the current place in the job's font, made bold, italic,
    // underlined or struck out and coloured as the format says (its face and size stay the
    // job's, so the lines keep their height); the place moves right past it.
    void printFormattedText(const char* text, int length, const CHARFORMATA& format);
    void printHeaders();
    void printFooters();
    int currentX() const { return m_x; }
    int currentY() const { return m_y; }
    int lineOnPage() const { return m_line; }

private:
    HDC hdc() const;
    HDC requireDC() const;
    // Starts a page when the job paginates and none is open.
    void startPageIfNeeded();
    void openPage(bool startOnDevice);
    bool addExtra(Gfc_DynArray<Gfc_Page_Extra>& items, int& lineCount, int line, int kind, const CString& text,
                  int parameter);
    void printExtra(const Gfc_Page_Extra& item, int top);
    int textWidth(const char* text, int length);
    // Moves down one line; a full page ends when the job paginates.
    void nextLine();
    // Draws a run of ordinary characters at the current place; a failed draw throws.
    void drawRun(const char* text, int length);
    void deleteFont();

    CString m_documentName;
    CString m_pending;
    int m_x = 0;
    int m_y = 0;
    bool m_paginate = false;
    bool m_documentPerPage = false;
    bool m_pageStarted = false;
    bool m_documentStarted = false;
    bool m_restartDocument = false;  // a document per page: the next page starts the next one
    int m_line = 0;
    int m_lineHeight = -1;
    int m_bodyLinesPerPage = -1;
    int m_bodyLines = 0;
    int m_averageCharWidth = -1;
    int m_charactersPerLine = -1;
    CDC* m_dc = nullptr;
    CPrintInfo* m_info = nullptr;
    bool m_ownsDC = false;
    bool m_ownsInfo = false;
    DOCINFOA m_docInfo = {};
    CFont m_font;
    bool m_fontCreated = false;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    Gfc_DynArray<Gfc_Page_Extra> m_headers;
    Gfc_DynArray<Gfc_Page_Extra> m_footers;
    int m_headerLines = 0;
    int m_footerLines = 0;
};
