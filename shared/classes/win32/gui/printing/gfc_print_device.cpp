/*
 * Forwards the print job's work to the Windows GDI calls and the print dialog, keeping no state of
 * its own beyond the hook that holds an installed device. Drawing and measuring calls turn the
 * system's BOOL into a bool, while the document and page calls hand back GDI's int unchanged, so a
 * caller tests those for above zero.
 */
#include "classes/win32/gui/printing/gfc_print_device.h"

#include <afxdlgs.h>

namespace {

Osc_Hook<Gfc_Print_Device*> g_printDevice;

}  // namespace

HDC Gfc_Print_Device::createDC(const char* driver, const char* device, const char* port, const DEVMODEA* settings) {
    return ::CreateDCA(driver, device, port, settings);
}

void Gfc_Print_Device::deleteDC(HDC dc) { ::DeleteDC(dc); }

INT_PTR Gfc_Print_Device::printDialog(CPrintDialog& dialog) { return dialog.DoModal(); }

int Gfc_Print_Device::deviceCaps(HDC dc, int index) { return ::GetDeviceCaps(dc, index); }

bool Gfc_Print_Device::textMetrics(HDC dc, TEXTMETRICA& metrics) { return ::GetTextMetricsA(dc, &metrics) != FALSE; }

bool Gfc_Print_Device::textExtent(HDC dc, const char* text, int length, SIZE& size) {
    return ::GetTextExtentPoint32A(dc, text, length, &size) != FALSE;
}

int Gfc_Print_Device::startDoc(HDC dc, const DOCINFOA& info) { return ::StartDocA(dc, &info); }
int Gfc_Print_Device::endDoc(HDC dc) { return ::EndDoc(dc); }
int Gfc_Print_Device::abortDoc(HDC dc) { return ::AbortDoc(dc); }
int Gfc_Print_Device::startPage(HDC dc) { return ::StartPage(dc); }
int Gfc_Print_Device::endPage(HDC dc) { return ::EndPage(dc); }

bool Gfc_Print_Device::textOut(HDC dc, int x, int y, UINT options, const RECT* clip, const char* text, int length) {
    return ::ExtTextOutA(dc, x, y, options, clip, text, static_cast<UINT>(length), nullptr) != FALSE;
}

bool Gfc_Print_Device::rule(HDC dc, int x1, int y, int x2) {
    // LineTo leaves out its end point, so a rule from 10 to 50 covers x 10 to 49.
    return ::MoveToEx(dc, x1, y, nullptr) && ::LineTo(dc, x2, y);
}

Gfc_Print_Device& Gfc_Print_Device::current() {
    // The hook is read on each call, so installing or removing a device takes effect at the next
    // call of current().
    Gfc_Print_Device* installed = g_printDevice.Get();
    return installed ? *installed : Osc_Process_Wide<Gfc_Print_Device>();
}

Osc_Hook<Gfc_Print_Device*>& Gfc_Print_Device::installedHook() { return g_printDevice; }
