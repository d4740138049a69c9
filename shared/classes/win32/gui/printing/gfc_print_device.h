// Gfc_Print_Device: everything the print job (Gfc_Print) does on a printer's device context
// goes through here: making the context, asking its size and font measures, starting and
// ending documents and pages, and drawing text and rules. By default these are the system's
// own calls. A program or test that must see the printed pages without a printer (or make a
// printer fail) installs another device for the whole process.
#pragma once

#include <windows.h>

#include "classes/base/osc_hook.h"

class CPrintDialog;

class Gfc_Print_Device {
public:
    virtual ~Gfc_Print_Device() = default;

    // A context for a printer: by its device name only (driver and settings null), or by the
    // names and settings a printer selection holds. Null when there is no such printer.
    virtual HDC createDC(const char* driver, const char* device, const char* port, const DEVMODEA* settings);
    virtual void deleteDC(HDC dc);
    // The print dialog on the dialog's data: IDOK with the choice in it, else IDCANCEL.
    virtual INT_PTR printDialog(CPrintDialog& dialog);

    virtual int deviceCaps(HDC dc, int index);
    virtual bool textMetrics(HDC dc, TEXTMETRICA& metrics);
    virtual bool textExtent(HDC dc, const char* text, int length, SIZE& size);

    // The system's results: above zero on success (the document's job number for startDoc).
    virtual int startDoc(HDC dc, const DOCINFOA& info);
    virtual int endDoc(HDC dc);
    virtual int abortDoc(HDC dc);
    virtual int startPage(HDC dc);
    virtual int endPage(HDC dc);

    // Text at (x, y), clipped to the rectangle when ETO_CLIPPED is set.
    virtual bool textOut(HDC dc, int x, int y, UINT options, const RECT* clip, const char* text, int length);
    // A horizontal line from x1 to x2 at y.
    virtual bool rule(HDC dc, int x1, int y, int x2);

    // The device the print jobs of this process use: the installed one, else the system's.
    static Gfc_Print_Device& current();
    // The installed device (none: the system's). Whoever installs one keeps it alive while it
    // is installed.
    static Osc_Hook<Gfc_Print_Device*>& installedHook();
};
