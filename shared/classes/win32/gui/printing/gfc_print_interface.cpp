/*
 * Prepares a print job on the side of the window that owns the document: page set-up first, then
 * the standard headers and footers, then the body's own preparation. The page set-up is looked up
 * by getPageSetupName(), both for the job's font and margins and for the printer context.
 */
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/printing/gfc_page_setup.h"

#include <ctime>

#include "classes/gui/gui_page_setup_settings.h"
#include "classes/win32/gui/printing/gfc_print.h"
#include "classes/win32/gui/printing/gfc_print_device.h"
#include "classes/win32/gui/printing/gfc_print_ids.h"

bool Gfc_Print_Parent_Interface::preparePrinting(Gfc_Print& job) {
    applyPageSetup(job);
    addStandardHeaders(job);
    addStandardFooters(job);
    Gfc_Print_Child_Interface* child = getPrintChild();
    const bool prints = child && child->preparePrinting(job);
    if (prints) {
        const int line = job.headerLineCount();
        job.addHeader(line + 1, Gfc_Print::Rule, CString());
        job.addHeader(line + 2, Gfc_Print::Blank, CString());
    }
    return prints;
}

void Gfc_Print_Parent_Interface::addStandardHeaders(Gfc_Print& job) {
    job.addHeader(1, Gfc_Print::Left, getTitle());
    char when[128] = "";
    const std::time_t now = std::time(nullptr);
    // When the local time cannot be had, the text stays empty and so does the right header.
    if (const std::tm* local = std::localtime(&now)) std::strftime(when, sizeof when, "%B %d, %Y %H:%M", local);
    job.addHeader(1, Gfc_Print::Right, when);
}

void Gfc_Print_Parent_Interface::addStandardFooters(Gfc_Print& job) {
    CString page;
    if (!page.LoadString(IDS_GFC_PRINT_PAGE)) page = "Page %d";
    job.addFooter(1, Gfc_Print::Blank, CString());
    job.addFooter(2, Gfc_Print::PageCentred, page);
}

void Gfc_Print_Parent_Interface::applyPageSetup(Gfc_Print& job) {
    CDC* dc = job.getDC();
    // The font is made for a device context, so without one the job keeps the font and margins it
    // has.
    if (!dc || !dc->GetSafeHdc()) return;
    Gui_Page_Setup_Settings record = Gfc_Page_Setup::defaults();
    Gfc_Page_Setup::load(getPageSetupName(), record);
    job.setFont(Gfc_Page_Setup::printFont(record.getFont(), dc->GetSafeHdc()));
    const RECT margins = record.getMargins();
    job.setMargins(margins.left, margins.top, margins.right, margins.bottom);
}

HDC Gfc_Print_Parent_Interface::createPrinterDC() {
    Gui_Page_Setup_Settings record;
    // A set-up that does not load, or whose printer gives no context, falls through to the default
    // printer.
    if (Gfc_Page_Setup::load(getPageSetupName(), record))
        if (HDC dc = Gfc_Page_Setup::createDC(record)) return dc;
    return Gfc_Print::createDefaultPrinterDC();
}

int Gfc_Print_Parent_Interface::doPageSetup() { return Gfc_RunPageSetup(getPageSetupName()); }
