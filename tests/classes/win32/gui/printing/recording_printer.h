// A printer for the printing tests: it keeps what is printed on which page and where, and can
// be made to fail at one step. Its page is 1000 by 1400 units at 100 units per inch, with an
// unprintable edge of 10 units at the sides and 20 at top and bottom; every character is 10
// units wide and every line 20 high, so the places of printed text can be worked out by hand.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "classes/win32/gui/printing/gfc_print_device.h"

namespace kv_test {

struct Printed_Text {
    int page;  // from 1; 0 outside a page
    int x;
    int y;
    RECT clip;
    std::string text;
};

struct Printed_Rule {
    int page;
    int x1;
    int y;
    int x2;
};

class Recording_Printer : public Gfc_Print_Device {
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 1400;
    static constexpr int kDpi = 100;
    static constexpr int kEdgeX = 10;
    static constexpr int kEdgeY = 20;
    static constexpr int kCharWidth = 10;
    static constexpr int kLineHeight = 20;

    Recording_Printer() : m_installed(Gfc_Print_Device::installedHook(), this) {}
    Recording_Printer(const Recording_Printer&) = delete;
    Recording_Printer& operator=(const Recording_Printer&) = delete;

    // The step that fails ("startDoc", "startPage", "endPage", "endDoc"), with this error.
    std::string failAt;
    DWORD failError = ERROR_NOT_READY;
    // What the print dialog answers.
    INT_PTR dialogAnswer = IDOK;
    // Printers that exist (by device name); the default printer's names come from the system.
    std::vector<std::string> printers = {"Test Printer"};

    // What happened, in order: "startDoc <name>", "startPage", "endPage", "endDoc", "abortDoc",
    // "dialog".
    std::vector<std::string> events;
    std::vector<Printed_Text> texts;
    std::vector<Printed_Rule> rules;
    int page = 0;

    // The texts printed on a page, in order.
    std::vector<std::string> TextsOn(int onPage) const {
        std::vector<std::string> found;
        for (const Printed_Text& text : texts)
            if (text.page == onPage) found.push_back(text.text);
        return found;
    }
    const Printed_Text* Find(const std::string& text, int onPage = 0) const {
        for (const Printed_Text& printed : texts)
            if (printed.text == text && (onPage == 0 || printed.page == onPage)) return &printed;
        return nullptr;
    }

    HDC createDC(const char*, const char* device, const char*, const DEVMODEA*) override {
        for (const std::string& name : printers)
            if (device && name == device) return ::CreateCompatibleDC(nullptr);
        return nullptr;
    }
    INT_PTR printDialog(CPrintDialog&) override {
        events.push_back("dialog");
        return dialogAnswer;
    }
    int deviceCaps(HDC, int index) override {
        switch (index) {
            case HORZRES: return kWidth;
            case VERTRES: return kHeight;
            case LOGPIXELSX:
            case LOGPIXELSY: return kDpi;
            case PHYSICALOFFSETX: return kEdgeX;
            case PHYSICALOFFSETY: return kEdgeY;
            default: return 0;
        }
    }
    bool textMetrics(HDC, TEXTMETRICA& metrics) override {
        metrics = TEXTMETRICA{};
        metrics.tmHeight = kLineHeight;
        return true;
    }
    bool textExtent(HDC, const char*, int length, SIZE& size) override {
        size.cx = kCharWidth * length;
        size.cy = kLineHeight;
        return true;
    }
    int startDoc(HDC, const DOCINFOA& info) override {
        if (Fails("startDoc")) return -1;
        events.push_back(std::string("startDoc ") + (info.lpszDocName ? info.lpszDocName : ""));
        return 1;
    }
    int endDoc(HDC) override {
        if (Fails("endDoc")) return -1;
        events.push_back("endDoc");
        return 1;
    }
    int abortDoc(HDC) override {
        events.push_back("abortDoc");
        return 1;
    }
    int startPage(HDC) override {
        if (Fails("startPage")) return -1;
        events.push_back("startPage");
        ++page;
        m_inPage = true;
        return 1;
    }
    int endPage(HDC) override {
        if (Fails("endPage")) return -1;
        events.push_back("endPage");
        m_inPage = false;
        return 1;
    }
    bool textOut(HDC, int x, int y, UINT options, const RECT* clip, const char* text, int length) override {
        RECT clipped = clip && (options & ETO_CLIPPED) ? *clip : RECT{0, 0, kWidth, kHeight};
        texts.push_back({m_inPage ? page : 0, x, y, clipped, std::string(text, static_cast<size_t>(length))});
        return true;
    }
    bool rule(HDC, int x1, int y, int x2) override {
        rules.push_back({m_inPage ? page : 0, x1, y, x2});
        return true;
    }

private:
    bool Fails(const char* step) {
        if (failAt != step) return false;
        ::SetLastError(failError);
        return true;
    }

    bool m_inPage = false;
    Osc_Hook_Scope<Gfc_Print_Device*> m_installed;
};

// A printer selection (DEVNAMES) naming a printer of the recording printer, as the
// application keeps the printer the user chose.
inline HGLOBAL PrinterNames(const char* device) {
    const std::string driver = "winspool", port = "FILE:";
    const size_t size = sizeof(DEVNAMES) + driver.size() + 1 + std::string(device).size() + 1 + port.size() + 1;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(block));
    char* text = reinterpret_cast<char*>(names);
    WORD offset = sizeof(DEVNAMES);
    for (auto [field, value] : {std::pair{&DEVNAMES::wDriverOffset, driver}, std::pair{&DEVNAMES::wDeviceOffset, std::string(device)},
                                std::pair{&DEVNAMES::wOutputOffset, port}}) {
        names->*field = offset;
        lstrcpyA(text + offset, value.c_str());
        offset = static_cast<WORD>(offset + value.size() + 1);
    }
    ::GlobalUnlock(block);
    return block;
}

}  // namespace kv_test
