// Shows the print preview of a rich-edit control's text on a real (virtual) screen, goes to
// its second page with Next Page and saves what the screen shows of the preview window as a
// 24-bit BMP, for the record of a test run; then back to the first page with both pages side
// by side (Two Page) and zoomed in on the first page's top (a click there), beside it as
// <name>-two-pages.bmp and <name>-zoomed.bmp. Fails when a capture is blank or the preview
// did not show what its buttons asked for.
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
    std::string more;  // what the other two pictures showed, when not what was asked
    const std::string base = std::string(argv[1]).substr(0, std::string(argv[1]).size() - 4);
    // Saves what the screen shows of the window; false when blank.
    auto picture = [](HWND dialog, const std::string& path, char* shown, size_t size, size_t* found) {
        ::GetDlgItemTextA(dialog, IDC_GFC_PREVIEW_PAGE_NUMBER, shown, static_cast<int>(size));
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        kv_test::PumpFor(1500);
        CRect rect;
        ::GetWindowRect(dialog, &rect);
        const bool kept = kv_test::SaveScreen(rect, path.c_str(), found);
        std::printf("%s: %d x %d, %u colours, %s\n", path.c_str(), rect.Width(), rect.Height(),
                    static_cast<unsigned>(*found), shown);
        return kept && *found >= 4;
    };
    kv_test::Dialog_Script script{"Print Preview", [&](HWND dialog) {
        ::SendMessageA(::GetDlgItem(dialog, IDC_GFC_PREVIEW_NEXT), BM_CLICK, 0, 0);
        saved = picture(dialog, argv[1], label, sizeof label, &colours);
        ::SendMessageA(::GetDlgItem(dialog, IDC_GFC_PREVIEW_PREVIOUS), BM_CLICK, 0, 0);
        ::SendMessageA(::GetDlgItem(dialog, IDC_GFC_PREVIEW_PAGES), BM_CLICK, 0, 0);
        char shown[64] = "";
        size_t found = 0;
        if (!picture(dialog, base + "-two-pages.bmp", shown, sizeof shown, &found) ||
            std::string(shown) != "Pages 1-2 of 2")
            more += std::string("two pages: \"") + shown + "\"; ";
        // A click on the first page's title zooms in on it.
        auto* preview = static_cast<Gfc_Print_Preview_Dialog*>(CWnd::FromHandlePermanent(dialog));
        if (preview && !preview->sheetRects().empty()) {
            const CRect sheet = preview->sheetRects().front();
            const CPoint title(sheet.left + sheet.Width() / 5, sheet.top + sheet.Height() / 12);
            ::SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(title.x, title.y));
            ::SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(title.x, title.y));
        }
        if (!picture(dialog, base + "-zoomed.bmp", shown, sizeof shown, &found) || !preview || preview->zoom() != 1)
            more += std::string("zoomed: \"") + shown + "\"";
        ::SendMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    }};
    if (failure.empty()) {
        kv_test::WhenDialogOpens(script);
        frame->SendMessage(WM_COMMAND, ID_GUI_FILE_PRINT_PREVIEW);
        kv_test::EndDialogScript();
    }
    const bool ok = failure.empty() && script.ran && saved && colours >= 4 && std::string(label) == "Page 2 of 2" &&
                    more.empty();
    if (!ok) {
        if (FILE* fail = std::fopen((std::string(argv[1]) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "printer \"%s\", preview shown %d, saved %d, %u colours, label \"%s\" %s\n",
                         failure.c_str(), script.ran, saved, static_cast<unsigned>(colours), label, more.c_str());
            std::fclose(fail);
        }
    }
    frame->DestroyWindow();
    return ok ? 0 : 1;
}
