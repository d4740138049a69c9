#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/printing/gfc_page_setup.h"

#include <commdlg.h>

#include <ctime>

#include "classes/win32/gui/base/app_gui.h"
#include "classes/win32/gui/printing/gfc_print.h"
#include "classes/win32/gui/printing/gfc_print_device.h"
#include "classes/win32/gui/printing/gfc_print_ids.h"

namespace {

// The system's page set-up dialog as the application's page-setup loop runs it.
class Common_Page_Setup : public App_Page_Setup_Dialog {
public:
    explicit Common_Page_Setup(HWND owner) {
        m_data.lStructSize = sizeof m_data;
        m_data.hwndOwner = owner;
        m_data.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
    }
    PAGESETUPDLGA& pageSetupData() override { return m_data; }
    INT_PTR runModal() override {
        if (::PageSetupDlgA(&m_data)) return IDOK;
        return ::CommDlgExtendedError() ? 0 : IDCANCEL;
    }
    DWORD extendedError() override { return ::CommDlgExtendedError(); }

private:
    PAGESETUPDLGA m_data = {};
};

}  // namespace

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
    if (!dc || !dc->GetSafeHdc()) return;
    LOGFONTA font = {};
    // 12 points at the printer's resolution.
    font.lfHeight = -::MulDiv(12, Gfc_Print_Device::current().deviceCaps(dc->GetSafeHdc(), LOGPIXELSY), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(font.lfFaceName, "Courier New", LF_FACESIZE);
    job.setFont(font);
    job.setMargins(0, 0, 0, 0);
}

HDC Gfc_Print_Parent_Interface::createPrinterDC() { return Gfc_Print::createDefaultPrinterDC(); }

int Gfc_RunPageSetup() {
    App_GUI* app = App_GUI::Current();
    if (!app) return IDCANCEL;
    CWnd* owner = AfxGetMainWnd();
    Common_Page_Setup dialog(owner ? owner->GetSafeHwnd() : nullptr);
    return app->DoPageSetup(dialog);
}

int Gfc_Print_Parent_Interface::doPageSetup() { return Gfc_RunPageSetup(); }
