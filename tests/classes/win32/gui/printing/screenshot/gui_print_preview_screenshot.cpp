// Shows the print preview of a rich-edit control's text on a real (virtual) screen, goes to
// its second page with Next Page and saves what the screen shows of the preview window as a
// 24-bit BMP, for the record of a test run. Fails when the capture is blank or the preview
// did not reach the second page.
#include <afxext.h>

#include <cstdio>
#include <string>

#include "classes/gui/gfc_charformat.h"
#include "classes/win32/gui/base/gui_command_ids.h"
#include "classes/win32/gui/frames/gui_rich_edit_view.h"
#include "classes/win32/gui/printing/gfc_print_ids.h"
#include "classes/win32/gui/printing/gfc_print_preview.h"
#include "support/dialog_script.h"
#include "support/file_printer.h"
#include "support/message_pump.h"
#include "toolkit/screenshot/screen_capture.h"

namespace {

class Previewed_View : public Gui_Rich_Edit_View, public Gfc_Print_Parent_Interface {
    DECLARE_DYNCREATE(Previewed_View)
public:
    CString getTitle() override { return "Chat with Ann"; }
    CString getPageSetupName() override { return "Chat"; }
    Gfc_Print_Child_Interface* getPrintChild() override { return getControl(); }
};
IMPLEMENT_DYNCREATE(Previewed_View, Gui_Rich_Edit_View)

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_print_preview_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("GuiPrintPreviewScreenshot");
    kv_test::File_Printer printer("print-preview-screenshot");
    std::string failure = printer.Failure();
    Gfc_InstallPrintService();
    auto* frame = new CFrameWnd;
    frame->Create(nullptr, "Chat with Ann", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300));
    app.m_pMainWnd = frame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(Previewed_View);
    auto* view = static_cast<Previewed_View*>(frame->CreateView(&context));
    frame->SetActiveView(view, FALSE);
    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    Gui_Rich_Edit_Control* control = view->getControl();
    Gfc_CharFormat speaker;
    speaker.cbSize = sizeof(CHARFORMATA);
    speaker.dwMask = CFM_BOLD | CFM_COLOR;
    speaker.dwEffects = CFE_BOLD;
    speaker.crTextColor = RGB(200, 0, 0);
    Gfc_CharFormat said = speaker;
    said.dwEffects = 0;
    said.crTextColor = RGB(0, 0, 0);
    for (int i = 1; i <= 90; ++i) {
        char text[64];
        wsprintfA(text, " line %d of what was said%s", i, i < 90 ? "\r\n" : "");
        control->appendText(i % 2 ? "Ann:" : "Bob:", &speaker, false, false);
        control->appendText(text, &said, false, false);
    }
    control->SetFocus();

    bool saved = false;
    size_t colours = 0;
    char label[64] = "";
    kv_test::Dialog_Script script{"Print Preview", [&](HWND dialog) {
        ::SendMessageA(::GetDlgItem(dialog, IDC_GFC_PREVIEW_NEXT), BM_CLICK, 0, 0);
        ::GetDlgItemTextA(dialog, IDC_GFC_PREVIEW_PAGE_NUMBER, label, sizeof label);
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        kv_test::PumpFor(1500);
        CRect rect;
        ::GetWindowRect(dialog, &rect);
        saved = kv_test::SaveScreen(rect, argv[1], &colours);
        std::printf("%s: %d x %d, %u colours, %s\n", argv[1], rect.Width(), rect.Height(),
                    static_cast<unsigned>(colours), label);
        ::SendMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    }};
    if (failure.empty()) {
        kv_test::WhenDialogOpens(script);
        frame->SendMessage(WM_COMMAND, ID_GUI_FILE_PRINT_PREVIEW);
        kv_test::EndDialogScript();
    }
    const bool ok = failure.empty() && script.ran && saved && colours >= 4 && std::string(label) == "Page 2 of 2";
    if (!ok) {
        if (FILE* fail = std::fopen((std::string(argv[1]) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "printer \"%s\", preview shown %d, saved %d, %u colours, label \"%s\"\n", failure.c_str(),
                         script.ran, saved, static_cast<unsigned>(colours), label);
            std::fclose(fail);
        }
    }
    frame->DestroyWindow();
    return ok ? 0 : 1;
}
