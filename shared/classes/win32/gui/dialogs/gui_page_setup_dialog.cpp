/*
 * Lets the user choose printer, margins and font for a named record. The constructor fills m_psd
 * and m_font from the stored record, DoModal passes m_psd to the system's page setup dialog,
 * OnFont replaces m_font while that is open, and OnOK stores both through saveChoice. m_measure is
 * a printer opened for measuring: it is opened again on the printer m_psd names before a font is
 * chosen or a line measured. The global handles in m_psd are released by the destructor, subject
 * to the two free flags.
 */
#include "classes/win32/gui/dialogs/gui_page_setup_dialog.h"

#include <cstring>

#include "classes/base/exc_base.h"
#include "classes/gui/gui_page_setup_settings.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/gui/dialogs/gui_page_setup_ids.h"
#include "classes/win32/gui/printing/gfc_page_setup.h"
#include "classes/win32/gui/printing/gfc_print_device.h"

namespace {

// The font dialog's hook: the dialog object sees the messages itself (attached to the window);
// the hook leaves every message to the system.
UINT_PTR CALLBACK FontHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

BEGIN_MESSAGE_MAP(Gui_Page_Setup_Dialog, CCommonDialog)
    ON_BN_CLICKED(IDC_GUI_PAGE_SETUP_FONT, OnFont)
END_MESSAGE_MAP()

Gui_Page_Setup_Dialog::Gui_Page_Setup_Dialog(const CString& name, int minimumCharacters, CWnd* parent)
    : CCommonDialog(parent),
      m_psd(),
      m_minimumCharacters(minimumCharacters),
      m_name(name) {
    m_psd.lStructSize = sizeof m_psd;
    // Margins in thousandths of an inch whatever the user's measures: the printing code reads
    // them so.
    m_psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
    // Stands when no record is loaded.
    m_font = Gfc_Page_Setup::defaults().getFont();
    // If this fails the constructor ends here: no record is loaded and neither template nor paint
    // hook is set, so the system's own layout appears.
    if (!m_measure.openPrinter(CString())) return;

    Gui_Page_Setup_Settings stored;
    if (Gfc_Page_Setup::load(m_name, stored)) {
        m_font = stored.getFont();
        m_psd.rtMargin = stored.getMargins();
        m_psd.hDevMode = stored.newDevModeHandle();
        m_psd.hDevNames = stored.newDevNamesHandle();
        // A printer that no longer opens (or blocks that do not hold together): the default
        // printer's settings are shown instead.
        HDC dc = m_psd.hDevNames ? Gfc_Page_Setup::createDC(m_psd.hDevNames, m_psd.hDevMode) : nullptr;
        if (dc) {
            // The device context was made only to prove that the printer opens.
            Gfc_Print_Device::current().deleteDC(dc);
        } else {
            // Only the printer blocks are dropped; the record's margins and font stay.
            freeHandles();
        }
    }
    // Without these two flags the system ignores the template name and the hook set below.
    m_psd.Flags |= PSD_ENABLEPAGESETUPTEMPLATE | PSD_ENABLEPAGEPAINTHOOK;
    m_psd.hInstance = AfxGetResourceHandle();
    m_psd.lpPageSetupTemplateName = MAKEINTRESOURCEA(IDD_GUI_PAGE_SETUP);
    m_psd.lpfnPagePaintHook = &Gui_Page_Setup_Dialog::PagePaintHook;
}

Gui_Page_Setup_Dialog::~Gui_Page_Setup_Dialog() {
    // Frees whatever handle m_psd holds by now, which the system's dialog may have put there in
    // place of the one loaded.
    if (m_freeDevMode && m_psd.hDevMode) ::GlobalFree(m_psd.hDevMode);
    if (m_freeDevNames && m_psd.hDevNames) ::GlobalFree(m_psd.hDevNames);
}

void Gui_Page_Setup_Dialog::freeHandles() {
    for (HGLOBAL* handle : {&m_psd.hDevMode, &m_psd.hDevNames}) {
        if (*handle) ::GlobalFree(*handle);
        *handle = nullptr;
    }
}

// With an application object the dialog runs through its DoPageSetup, otherwise directly. Callers
// get only the result code, as OnOK does the storing.
int Gui_Page_Setup_Dialog::run(const CString& name, int minimumCharacters, CWnd* parent) {
    Gui_Page_Setup_Dialog dialog(name, minimumCharacters, parent);
    App_GUI* app = App_GUI::Current();
    if (!app) return static_cast<int>(dialog.DoModal());
    return app->DoPageSetup(dialog);
}

INT_PTR Gui_Page_Setup_Dialog::DoModal() {
    m_psd.hwndOwner = GetModalOwner();
    BOOL chosen;
    {
        // The inner block ends the life of attach as soon as the system's call returns. The
        // message handlers below depend on this object being tied to the system's window.
        KvAttachNextWindow attach(this);
        chosen = ::PageSetupDlgA(&m_psd);
    }
    // A cancelled dialog and a failed one both return FALSE; the extended error tells them apart,
    // being zero after a cancel. DoModal thus answers IDOK, IDCANCEL, or 0 for a failure.
    m_lastError = chosen ? 0 : ::CommDlgExtendedError();
    // A handle still held here would make the CWnd destructor try to destroy the window.
    if (m_hWnd) Detach();
    if (chosen) return IDOK;
    return m_lastError ? 0 : IDCANCEL;
}

BOOL Gui_Page_Setup_Dialog::OnInitDialog() {
    const BOOL result = CCommonDialog::OnInitDialog();
    CString format;
    if (!format.LoadString(IDS_GUI_PAGE_SETUP_CAPTION)) format = "Page Setup - %s";
    CString caption;
    // The format needs exactly one %s; a record named Invoice gives "Page Setup - Invoice" with
    // the built-in text. The cast is there because Format takes variable arguments.
    caption.Format(format, static_cast<const char*>(m_name));
    SetWindowText(caption);
    return result;
}

CString Gui_Page_Setup_Dialog::chosenPrinter() const {
    CString device;
    if (!m_psd.hDevNames) return device;
    const auto* bytes = static_cast<const unsigned char*>(::GlobalLock(m_psd.hDevNames));
    if (!bytes) return device;
    const SIZE_T size = ::GlobalSize(m_psd.hDevNames);
    // GlobalSize may report more than was asked for, so the length is capped before it is narrowed
    // to int.
    const int length = size > Gui_Page_Setup_Settings::kMaxDevNamesLength ? Gui_Page_Setup_Settings::kMaxDevNamesLength
                                                                          : static_cast<int>(size);
    // wDeviceOffset is used only after the block has passed the check. The name is copied into
    // device while the block is still locked.
    if (Gui_Page_Setup_Settings::isSoundDevNames(bytes, length))
        device = reinterpret_cast<const char*>(bytes) + reinterpret_cast<const DEVNAMES*>(bytes)->wDeviceOffset;
    ::GlobalUnlock(m_psd.hDevNames);
    return device;
}

HDC Gui_Page_Setup_Dialog::createPrinterDC() {
    return m_psd.hDevNames ? Gfc_Page_Setup::createDC(m_psd.hDevNames, m_psd.hDevMode) : nullptr;
}

LOGFONTA Gui_Page_Setup_Dialog::getPrintFont() {
    CDC* dc = m_measure.getDC();
    return Gfc_Page_Setup::printFont(m_font, dc ? dc->GetSafeHdc() : nullptr);
}

void Gui_Page_Setup_Dialog::takeChosenFont(const LOGFONTA& chosen, int pointSize) {
    Gfc_LogFont font = chosen;
    // The system's height is in device units of one printer. GetSize gives tenths of a point, so
    // 12 points are kept as 120, and printFont works out the height for whichever printer is open.
    font.lfHeight = pointSize;
    if (font.lfCharSet == 0) font.lfCharSet = 255;
    m_font = font;
}

void Gui_Page_Setup_Dialog::OnFont() {
    UpdateData(TRUE);
    m_measure.openPrinter(chosenPrinter());
    CDC* dc = m_measure.getDC();
    LOGFONTA start = Gfc_Page_Setup::printFont(m_font, dc ? dc->GetSafeHdc() : nullptr);
    // Over this dialog, on the chosen printer's fonts.
    Gui_Font_Dialog fonts(&start, kFontFlags, dc, this);
    // Assigned, not added: this drops the flags the CFontDialog constructor set by itself, so
    // kFontFlags must name each one that is wanted.
    fonts.m_cf.Flags = kFontFlags;
    fonts.m_cf.lpfnHook = &FontHook;
    // A cancelled font dialog keeps the font (its point size would be nothing).
    if (fonts.DoModal() != IDOK) return;
    LOGFONTA chosen;
    fonts.GetCurrentFont(&chosen);
    takeChosenFont(chosen, fonts.GetSize());
}

int Gui_Page_Setup_Dialog::charactersPerLine() {
    // -1 means that nothing could be measured. The printer is opened before the font is made,
    // because printFont needs its device context.
    if (!m_measure.openPrinter(chosenPrinter()) || !m_measure.getDC()) return -1;
    m_measure.setFont(Gfc_Page_Setup::printFont(m_font, m_measure.getDC()->GetSafeHdc()));
    m_measure.setMargins(m_psd.rtMargin.left, m_psd.rtMargin.top, m_psd.rtMargin.right, m_psd.rtMargin.bottom);
    return m_measure.charactersPerLine();
}

bool Gui_Page_Setup_Dialog::saveChoice(CWnd* owner) {
    Gui_Page_Setup_Settings record(m_psd, m_font);
    // Stored before measuring, so the record is kept whether or not the warning follows. The
    // result tells only whether the warning was shown.
    Gfc_Page_Setup::store(m_name, record);
    if (m_minimumCharacters <= 0) return false;
    const int characters = charactersPerLine();
    // With a minimum of 80, a line of 72 characters warns, while 80 or a failed measurement (-1)
    // does not.
    if (characters < 0 || characters >= m_minimumCharacters) return false;
    Gui_Message_Box box(IDS_GUI_PAGE_SETUP_TRUNCATED, 0, MB_ICONINFORMATION,
                        MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT));
    box.show(owner ? owner->GetSafeHwnd() : nullptr);
    return true;
}

void Gui_Page_Setup_Dialog::OnOK() {
    // The system takes the dialog's values and ends it; the window stays until the dialog
    // returns, so the warning is still owned by it.
    CCommonDialog::OnOK();
    try {
        saveChoice(this);
    } catch (Exc_Exception* e) {
        // A record that cannot be stored: the user is told; the choice still holds for now.
        e->ReportError();
        // Exceptions here are thrown as pointers, so the handler that ends one must also delete
        // it.
        e->Delete();
    }
}

UINT_PTR CALLBACK Gui_Page_Setup_Dialog::PagePaintHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // FALSE leaves the other parts of the sample page to the system; TRUE at the end says the
    // margin rectangle is already drawn.
    if (message != WM_PSD_MARGINRECT) return FALSE;
    HDC dc = reinterpret_cast<HDC>(wParam);
    const RECT* margins = reinterpret_cast<const RECT*>(lParam);
    if (!dc || !margins) return FALSE;
    HPEN pen = ::CreatePen(PS_DASHDOT, 1, ::GetSysColor(COLOR_HIGHLIGHT));
    // The former objects are kept to be selected back, since a pen must not be deleted while a
    // device context holds it.
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // Rectangle also fills its inside; the null brush leaves the sample page visible there.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, margins->left, margins->top, margins->right, margins->bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    return TRUE;
}
