// Gui_Page_Setup_Dialog: the page set-up of one kind of printed document (by its page-setup
// name): the system's page-setup dialog on the program's template (a "&Font..." button
// added), started from the record the name stores (Gui_Page_Setup_Settings) and storing the
// user's choice there. It warns when the margins and font leave fewer characters on a line
// than the document needs. Built without being shown it gives the stored font, margins and
// printer.
#pragma once

#include <afxdlgs.h>
#include <commdlg.h>

#include "classes/gui/gfc_logfont.h"
#include "classes/win32/gui/base/app_gui.h"
#include "classes/win32/gui/dialogs/gui_font_dialog.h"
#include "classes/win32/gui/printing/gfc_print.h"

class Gui_Page_Setup_Settings;

class Gui_Page_Setup_Dialog : public CCommonDialog, public App_Page_Setup_Dialog {
public:
    // The flags the font dialog runs with: printer fonts, hooked, from the stored font, with
    // effects.
    static constexpr DWORD kFontFlags = CF_PRINTERFONTS | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;

    // Opens the default printer for measuring, starts from 12-point Courier New and no margins,
    // then takes the record stored for the name: its font and margins, and its printer when
    // that printer still opens (else the default printer's settings are shown).
    // minimumCharacters: the fewest characters a line must hold (0: not checked).
    Gui_Page_Setup_Dialog(const CString& name, int minimumCharacters = 0, CWnd* parent = nullptr);
    ~Gui_Page_Setup_Dialog() override;

    // Runs the dialog through the application's page-setup loop (App_GUI::DoPageSetup): the
    // printer chosen becomes the application's too. IDOK, IDCANCEL or 0 when it failed.
    static int run(const CString& name, int minimumCharacters = 0, CWnd* parent = nullptr);

    INT_PTR DoModal() override;

    // The stored font as a font for the printer (its height in the printer's units).
    LOGFONTA getPrintFont();
    // The stored font (its height in tenths of a point).
    const Gfc_LogFont& getStoredFont() const { return m_font; }
    void getMargins(RECT& margins) const { margins = m_psd.rtMargin; }
    // Whether the destructor frees the printer handles the dialog holds.
    void setFreeDevMode(bool free) { m_freeDevMode = free; }
    void setFreeDevNames(bool free) { m_freeDevNames = free; }
    // A context for the printer the dialog holds, owned by the caller; null without one.
    HDC createPrinterDC();

    // The steps of OK, for the dialog and its tests: the record (margins, font, printer) is
    // stored under the name; then, when a minimum is set and the chosen printer with the font
    // and margins holds fewer characters on a line, the user is told (a box owned by owner).
    // True when the user was told.
    bool saveChoice(CWnd* owner);
    // The characters a line holds on the chosen printer with the font and margins; -1 when
    // no printer opens.
    int charactersPerLine();
    // Takes a font the font dialog returned: its height becomes the point size (tenths of a
    // point), a character set of 0 is kept as 255.
    void takeChosenFont(const LOGFONTA& chosen, int pointSize);

    // ---- App_Page_Setup_Dialog -------------------------------------------------------------
    PAGESETUPDLGA& pageSetupData() override { return m_psd; }
    INT_PTR runModal() override { return DoModal(); }
    DWORD extendedError() override { return m_lastError; }

    PAGESETUPDLGA m_psd;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnFont();
    DECLARE_MESSAGE_MAP()

private:
    // Draws the sample page's margin rectangle.
    static UINT_PTR CALLBACK PagePaintHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The device name of the printer the dialog holds; empty for the default printer.
    CString chosenPrinter() const;
    void freeHandles();

    bool m_freeDevMode = true;
    bool m_freeDevNames = true;
    int m_minimumCharacters;
    CString m_name;
    Gfc_Print m_measure;
    Gfc_LogFont m_font;
    DWORD m_lastError = 0;
};
