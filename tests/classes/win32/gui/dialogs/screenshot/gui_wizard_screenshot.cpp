// Shows a three-page wizard of a record on a real (virtual) screen, goes to its middle page
// with the Next button and saves what the screen shows of it as a 24-bit BMP, for the record
// of a test run. The middle page carries a painted picture and heading. Fails when the
// capture is blank, the wizard did not reach its middle page or the picture did not paint its
// background.
#include <afxdlgs.h>

#include <cstdio>
#include <string>

#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "classes/win32/gui/dialogs/gui_wizard_static.h"
#include "gui_test_record.h"
#include "support/message_pump.h"
#include "support/scripted_modal.h"
#include "toolkit/screenshot/screen_capture.h"

namespace {

using ScriptedWizard = kv_test::Scripted<Gui_Wizard>;

// The wizards' colour behind their pictures.
const COLORREF kPictureBackground = RGB(0x00, 0x80, 0x80);

// The entry, with the painted picture and heading that its wizard pages carry.
class Pictured_Entry : public kv_test::Test_Entry {
public:
    Gui_Wizard_Icon picture{kPictureBackground};
    Gui_Wizard_Text heading{kPictureBackground};

    BOOL initDialog(CWnd* host) override {
        if (::GetDlgItem(host->m_hWnd, IDC_GT_PICTURE)) {
            if (picture.m_hWnd) picture.UnsubclassWindow();
            if (heading.m_hWnd) heading.UnsubclassWindow();
            picture.SubclassDlgItem(IDC_GT_PICTURE, host);
            heading.SubclassDlgItem(IDC_GT_HEADING, host);
            picture.SetIcon(::LoadIcon(nullptr, IDI_INFORMATION));
        }
        return kv_test::Test_Entry::initDialog(host);
    }
};

// The colour of the screen at a point of a window's client area.
COLORREF ScreenColour(CWnd& window, CPoint point) {
    window.ClientToScreen(&point);
    HDC screen = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(screen, point.x, point.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_wizard_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("GuiWizardScreenshot");
    Pictured_Entry record;
    record.name = "Ann's desk";
    record.count = 12;
    record.flag = true;
    record.wizardPages = true;
    ScriptedWizard wizard(&record, IDS_GT_TITLE, nullptr, 0);
    bool saved = false;
    size_t colours = 0;
    int page = -1;
    COLORREF pictureCorner = CLR_INVALID;
    wizard.steps = {
        [](ScriptedWizard& w) { w.Click(ID_WIZNEXT); },
        [&](ScriptedWizard& w) {
            page = w.GetActiveIndex();
            w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            kv_test::PumpFor(1500);
            // The picture's background outside its icon (32 x 32 at its top left).
            CRect picture;
            record.picture.GetClientRect(&picture);
            pictureCorner = ScreenColour(record.picture, CPoint(picture.right - 2, picture.bottom - 2));
            CRect rect;
            w.GetWindowRect(&rect);
            saved = kv_test::SaveScreen(rect, argv[1], &colours);
            std::printf("%s: %d x %d, %u colours, page %d\n", argv[1], rect.Width(), rect.Height(),
                        static_cast<unsigned>(colours), page);
            w.Click(IDCANCEL);
        },
    };
    const INT_PTR result = wizard.DoModal();
    // Frames, buttons, the texts and the edits give many colours; a blank capture has one.
    const bool ok = result == IDCANCEL && saved && colours >= 4 && page == 1 && pictureCorner == kPictureBackground;
    if (!ok) {
        if (FILE* fail = std::fopen((std::string(argv[1]) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "result %d, saved %d, %u colours, page %d, picture background %06lx\n",
                         static_cast<int>(result), saved, static_cast<unsigned>(colours), page,
                         static_cast<unsigned long>(pictureCorner));
            std::fclose(fail);
        }
    }
    return ok ? 0 : 1;
}
