// Shows the drives of My Computer in a container list (report view, sorted by free space),
// with a drop button and a pressed two-state button at its left, on a real (virtual) screen,
// and saves the window as a 24-bit BMP for the record of a test run. Fails when the capture
// is blank or the list shows no drive.
#include <afxcmn.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "classes/win32/gui/shell/frm_shell_container.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "classes/win32/gui/lists/gui_drop_button.h"
#include "classes/win32/gui/shell/gui_explorer_drive.h"
#include "classes/win32/records/frm_system_stores.h"
#include "support/message_pump.h"
#include "toolkit/screenshot/screen_capture.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_lists_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("GuiListsScreenshot");
    // The list keeps its looks in a registry table.
    Frm_RegisterSystemStores();
    ::OleInitialize(nullptr);
    CWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                   "Drives", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(40, 40, 640, 300), nullptr, 0);
    CFont* font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));

    Gui_Drop_Button deliver;
    deliver.CreateEx(WS_EX_ACCEPTFILES, "&Deliver Now", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(5, 6, 115, 34), &frame, 15242);
    Gui_Button_State_Draw drawer;
    deliver.setDrawer(&drawer);
    deliver.SetFont(font);
    Gui_State_Button queue;
    queue.CreateEx(WS_EX_ACCEPTFILES, "&Queue for Pickup", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(5, 39, 115, 67), &frame, 15263);
    queue.SetFont(font);
    queue.setState(1, true);

    LPITEMIDLIST computer = nullptr;
    ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
    Frm_Shell_Container<Gui_Explorer_Drive> drives;
    if (computer) {
        drives.SetFolder(computer);
        Bse_Shell_Object::FreeIDList(computer);
    }
    drives.SetListMode(SFGAO_FILESYSTEM);
    drives.Refresh();
    Gui_Container_List_Control list;
    CRect client;
    frame.GetClientRect(&client);
    list.CreateEx(WS_EX_STATICEDGE, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                  CRect(120, 0, client.right, client.bottom), &frame, 15200);
    list.bindContainer(&drives);
    list.sort(3, true);
    list.selectRow(0);

    frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kv_test::PumpFor(1500);
    CRect rect;
    frame.GetWindowRect(&rect);
    size_t colours = 0;
    const bool saved = kv_test::SaveScreen(rect, argv[1], &colours);
    const int rows = list.GetItemCount();
    std::printf("%s: %d x %d, %u colours, %d drives\n", argv[1], rect.Width(), rect.Height(), static_cast<unsigned>(colours), rows);
    list.DestroyWindow();
    frame.DestroyWindow();
    const bool ok = saved && colours >= 4 && rows > 0;
    if (!ok)
        if (FILE* fail = std::fopen((std::string(argv[1]) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "saved %d, %u colours, %d drives\n", saved, static_cast<unsigned>(colours), rows);
            std::fclose(fail);
        }
    ::OleUninitialize();
    return ok ? 0 : 1;
}
