// Shows the authentication error dialog with both sides' settings filled on a real (virtual)
// screen and saves what the screen shows of it as a 24-bit BMP, for the record of a test run.
// Fails when the capture is blank or the dialog does not show the reason given.
#include <afxwin.h>

#include <cstdio>
#include <string>

#include "conversations/authenticate_error_dlg.h"
#include "conversations/cnv_authenticate_error_ids.h"
#include "support/message_pump.h"
#include "support/scripted_modal.h"
#include "toolkit/screenshot/screen_capture.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: authenticate_error_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("Kestravon+");
    Security_Info_Exchange own, peer;
    own.method = 3;
    own.providerName = "Microsoft Enhanced Cryptographic Provider v1.0";
    own.providerVersion = "2.0";
    peer.method = 1;
    peer.providerName = "Microsoft Base Cryptographic Provider v1.0";
    peer.providerVersion = "1.0";
    const char* reason = "Authentication methods did not match.";
    kv_test::Scripted<Authenticate_Error_Dlg> dialog;
    dialog.setError(reason, own, peer);
    bool saved = false;
    size_t colours = 0;
    std::string message;
    dialog.steps = {[&](kv_test::Scripted<Authenticate_Error_Dlg>& d) {
        d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        kv_test::PumpFor(1500);
        char text[256] = "";
        ::GetDlgItemTextA(d.m_hWnd, IDC_CNV_AUTH_MESSAGE, text, sizeof text);
        message = text;
        CRect rect;
        d.GetWindowRect(&rect);
        saved = kv_test::SaveScreen(rect, argv[1], &colours);
        std::printf("%s: %d x %d, %u colours\n", argv[1], rect.Width(), rect.Height(), static_cast<unsigned>(colours));
        d.Click(IDOK);
    }};
    const INT_PTR result = dialog.DoModal();
    const bool ok = result == IDOK && saved && colours >= 4 && message == reason;
    if (!ok) {
        if (FILE* fail = std::fopen((std::string(argv[1]) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "result %d, saved %d, %u colours, message \"%s\"\n", static_cast<int>(result), saved,
                         static_cast<unsigned>(colours), message.c_str());
            std::fclose(fail);
        }
    }
    return ok ? 0 : 1;
}
