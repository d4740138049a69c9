// The page set-up a kind of printed document keeps under its page-setup name (the record
// Gui_Page_Setup_Settings in the table "\Page Setup"): reading and storing it, and a printer
// context for the printer it names. The page-setup dialog (Gui_Page_Setup_Dialog) shows and
// changes it; the printing code only reads it.
#pragma once

#include <windows.h>

#include <afx.h>

#include "classes/gui/gfc_logfont.h"

class Gui_Page_Setup_Settings;

class Gfc_Page_Setup {
public:
    // The stored record for the name into record; false (record untouched) when none is
    // stored or it cannot be read.
    static bool load(const CString& name, Gui_Page_Setup_Settings& record);
    // The record as the name's only one: the first updated, or inserted into an empty table.
    // Failures of the store throw its exceptions.
    static void store(const CString& name, Gui_Page_Setup_Settings& record);
    // A context for the printer the two global blocks name (DEVNAMES) with its settings
    // (DEVMODE, may be null), owned by the caller; null when the names block is missing or
    // does not hold together, when the settings block does not hold together, or when the
    // printer cannot be opened.
    static HDC createDC(HGLOBAL devNames, HGLOBAL devMode);
    // The same for the printer a record names.
    static HDC createDC(const Gui_Page_Setup_Settings& record);
    // What a kind of document prints with before its page set-up is changed: 12-point Courier
    // New (height 120, in tenths of a point) and no margins.
    static Gui_Page_Setup_Settings defaults();
    // The stored font (its height in tenths of a point) as a font of that size on the
    // printer's context.
    static LOGFONTA printFont(const Gfc_LogFont& stored, HDC printer);
};

// Runs the page set-up of the named kind of document through the application
// (App_GUI::RunPageSetup): IDOK or IDCANCEL; IDCANCEL without an App_GUI application; 0 when
// the dialog failed.
int Gfc_RunPageSetup(const CString& name);
