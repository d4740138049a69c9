// Pictures the program's small dialogs on a real (virtual) screen, as the picture's file name
// says:
//   about-box         the about box for the user "Ann Example"
//   more-windows-box  the window list over four entry windows, the third preselected
//   keep-waiting-box  the keep-waiting question
// and saves it as a 24-bit BMP for the record of a test run. Exits 0 when the picture is not
// blank and shows what it should, 1 otherwise (the reason beside the picture, in
// <file.bmp>.fail), 3 when the dialog could not be made. The user's name lives below the
// product tests' base key, removed at the end.
#include <afxwin.h>

#include <cstdio>
#include <string>
#include <vector>

#include "classes/win32/records/frm_system_stores.h"
#include "programdialogs/about_dlg.h"
#include "programdialogs/aps_keep_waiting_dialog.h"
#include "programdialogs/aps_more_windows_dialog.h"
#include "screen_capture.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "support/message_pump.h"

namespace {

const char* const kTestBaseKey = "Software\\Morvenhal\\KestravonProductTest";

std::string SceneOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

// Shows the dialog, pictures it and checks the control's text; the reason of a failure, or
// empty.
std::string Picture(CDialog& dialog, UINT templateId, const char* picture, int control, const char* text) {
    if (!dialog.Create(templateId, nullptr)) return "the dialog could not be made";
    dialog.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    kv_test::PumpFor(500);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    kv_test::PumpFor(300);
    CRect rect;
    dialog.GetWindowRect(&rect);
    size_t colours = 0;
    const bool saved = kv_test::SaveScreen(rect, picture, &colours);
    std::printf("%s: %d x %d, %u colours\n", picture, rect.Width(), rect.Height(), static_cast<unsigned>(colours));
    std::string reason;
    if (!saved || colours < 4) reason = "the picture is blank";
    if (control) {
        char shown[256] = "";
        ::GetDlgItemTextA(dialog.GetSafeHwnd(), control, shown, sizeof shown);
        if (std::string(shown) != text) reason = std::string("the dialog shows \"") + shown + "\", not \"" + text + "\"";
    }
    dialog.DestroyWindow();
    return reason;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: program_dialogs_screenshot <file.bmp>\n");
        return 2;
    }
    Frm_RegisterSystemStores();
    CWinApp app("ProgramDialogsScreenshot");
    const std::string picture = argv[1];
    const std::string scene = SceneOf(picture);
    std::string reason;
    if (scene == "about-box") {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestBaseKey);
        Aps_User_Info user;
        user.fields().name = "Ann Example";
        Aps_User_Info_Container users;
        Aps_StoreAsFirst(users, user);
        About_Dlg about;
        reason = Picture(about, IDD_ABOUT, picture.c_str(), IDC_ABOUT_USER, "Ann Example");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestBaseKey);
    } else if (scene == "more-windows-box") {
        Aps_More_Windows_Dialog list({"Ann", "Bob Smith", "Carl", "Dora"}, 2);
        reason = Picture(list, IDD_MORE_WINDOWS, picture.c_str(), 0, "");
    } else if (scene == "keep-waiting-box") {
        Aps_Keep_Waiting_Dialog question("Kestravon+ Phonebook");
        reason = Picture(question, IDD_KEEP_WAITING, picture.c_str(), 0, "");
    } else {
        return 2;
    }
    if (reason == "the dialog could not be made") return 3;
    if (!reason.empty()) {
        kv_test::ReportFailure(picture.c_str(), reason);
        return 1;
    }
    return 0;
}
