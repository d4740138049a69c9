// Shows a frame with three docked bars on a real (virtual) screen: the explorer bar at a
// folder of files (left), the collector bar with files gathered in it (top right) and a file
// management bar listing the drives of My Computer (bottom right), and saves the frame as a
// 24-bit BMP for the record of a test run. Fails when the capture is blank or a list is empty.
#include <afxext.h>
#include <afxpriv.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "classes/win32/gui/shell/frm_shell_container.h"
#include "classes/win32/gui/bars/gui_collector_bar.h"
#include "classes/win32/gui/bars/gui_explorer_bar.h"
#include "classes/win32/gui/shell/gui_explorer_drive.h"
#include "classes/win32/gui/bars/gui_file_management_bar.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/records/frm_system_stores.h"
#include "list_test_rows.h"
#include "support/message_pump.h"
#include "toolkit/screenshot/screen_capture.h"

namespace {

// A few files of the screenshot's own.
CString MakeFolder() {
    char temp[MAX_PATH] = "";
    ::GetTempPathA(sizeof temp, temp);
    CString root;
    // The temporary path already ends in a backslash, so none is added. The process id keeps runs
    // side by side out of each other's folder.
    root.Format("%skv_bars_shot_%lu", temp, ::GetCurrentProcessId());
    ::CreateDirectoryA(root, nullptr);
    ::CreateDirectoryA(root + "\\Plans", nullptr);
    // These three files and the Plans folder make the four rows that main expects in the explorer
    // bar.
    for (const char* name : {"budget.xls", "cover note.txt", "photo.bmp"}) {
        HANDLE file = ::CreateFileA(root + "\\" + name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // WriteFile needs somewhere to put the count when no overlapped structure is given.
        DWORD written = 0;
        ::WriteFile(file, "some bytes", 10, &written, nullptr);
        ::CloseHandle(file);
    }
    return root;
}

// Takes away what MakeFolder made. The names must match its list: RemoveDirectory deletes only an
// empty folder, so a file left behind would keep the root in place.
void RemoveFolder(const CString& root) {
    for (const char* name : {"budget.xls", "cover note.txt", "photo.bmp"}) ::DeleteFileA(root + "\\" + name);
    ::RemoveDirectoryA(root + "\\Plans");
    ::RemoveDirectoryA(root);
}

}  // namespace

// Builds the frame and its bars, fills the lists, lets them paint, captures the screen and then
// judges the result. Exits with 0 when all checks hold, 1 when one fails and 2 when the output
// path is missing.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_bars_screenshot <file.bmp>\n");
        return 2;
    }
    CWinApp app("GuiBarsScreenshot");
    Frm_RegisterSystemStores();
    ::OleInitialize(nullptr);
    const CString folder = MakeFolder();

    // Made with new and ended by DestroyWindow below, not by delete. The bars are locals of main,
    // so their objects are still there when the frame takes their windows down.
    auto* frame = new Gui_MainFrame(true);
    frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW, CRect(20, 20, 860, 560));
    frame->EnableDocking(CBRS_ALIGN_ANY);

    Gui_Explorer_Bar explorer;
    explorer.create(frame, "File Selector", WS_CHILD | WS_VISIBLE | CBRS_LEFT, EXBS_CONTEXTMENU, ID_GUI_EXPLORER_BAR,
                    "Screenshot", folder, true);
    explorer.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBarEx(&explorer, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 330);

    // Each bar gets a control ID of its own, here the offsets 0x62 and 0x63, so the frame can tell
    // them apart.
    Gui_Collector_Bar collector;
    collector.Create(frame, "Files to deliver", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, AFX_IDW_CONTROLBAR_FIRST + 0x62);
    collector.setText("Files to deliver");
    collector.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBarEx(&collector, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 220);

    Gui_File_Management_Bar drivesBar(true);
    drivesBar.Create(frame, "Drives", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, AFX_IDW_CONTROLBAR_FIRST + 0x63);
    drivesBar.setText("Drives");
    drivesBar.addViewButtons(GUI_BAR_VIEW_LARGE_ICONS | GUI_BAR_VIEW_SMALL_ICONS | GUI_BAR_VIEW_LIST | GUI_BAR_VIEW_DETAILS);
    drivesBar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBarEx(&drivesBar, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 200);

    // The collector's files.
    kv_test::Test_Row_Table gathered;
    // The rows of the braced list are const and last only as long as the loop, so the table is
    // given heap copies.
    for (const auto& row : {kv_test::Test_Row("budget.xls", 10), kv_test::Test_Row("cover note.txt", 10),
                            kv_test::Test_Row("photo.bmp", 10)})
        gathered.Insert(new kv_test::Test_Row(row));
    collector.getListControl()->bindContainer(&gathered);
    collector.getListControl()->setViewStyle(LVS_REPORT);
    collector.getQueueButton().setState(1, true);

    // The shell allocates this ID list and leaves it to the caller to free. Starting from null
    // lets a failed lookup skip the block below.
    LPITEMIDLIST computer = nullptr;
    ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
    Frm_Shell_Container<Gui_Explorer_Drive> drives;
    if (computer) {
        drives.SetFolder(computer);
        Bse_Shell_Object::FreeIDList(computer);
    }
    drives.SetListMode(SFGAO_FILESYSTEM);
    drivesBar.getListControl()->bindContainer(&drives);
    drivesBar.getListControl()->setViewStyle(LVS_REPORT);
    drivesBar.getStatusBar()->SetWindowText("Drives of My Computer");

    frame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    // The list must have rows before it is sorted. The outcome of the wait is not looked at here;
    // a list that stayed empty fails the row count at the end.
    kv_test::PumpUntil([&] { return explorer.getListControl()->GetItemCount() > 0; });
    explorer.getListControl()->setViewStyle(LVS_REPORT);
    explorer.getListControl()->sort(0, true);
    // The toolbars' buttons take their state as at idle time.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    // RDW_UPDATENOW makes the windows paint before the call returns, not at some later message.
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Gives messages still under way time to be handled before the picture is taken.
    kv_test::PumpFor(1500);

    CRect rect;
    // Screen coordinates, as the picture is taken from the screen.
    frame->GetWindowRect(&rect);
    size_t colours = 0;
    const bool saved = kv_test::SaveScreen(rect, argv[1], &colours);
    // The rows are counted while the list windows still exist; DestroyWindow below takes them
    // away.
    const int files = explorer.getListControl()->GetItemCount();
    const int collected = collector.getListControl()->GetItemCount();
    const int driveRows = drivesBar.getListControl()->GetItemCount();
    std::printf("%s: %d x %d, %u colours, %d files, %d collected, %d drives\n", argv[1], rect.Width(), rect.Height(),
                static_cast<unsigned>(colours), files, collected, driveRows);
    frame->DestroyWindow();
    kv_test::PumpPending();
    // Comes after the frame is gone, so the explorer bar no longer shows the folder while it is
    // deleted.
    RemoveFolder(folder);
    // A blank capture has a single colour, so at least four are asked for. Four files are the
    // three made plus the Plans folder, three are the gathered rows, and the drives need only be
    // above zero because their number depends on the machine.
    const bool ok = saved && colours >= 4 && files == 4 && collected == 3 && driveRows > 0;
    if (!ok)
        if (FILE* fail = std::fopen((std::string(argv[1]) + ".fail").c_str(), "w")) {
            // The same figures go to a file beside the picture, so out.bmp gets out.bmp.fail, and
            // the reason stays on disk with the picture.
            std::fprintf(fail, "saved %d, %u colours, %d files, %d collected, %d drives\n", saved,
                         static_cast<unsigned>(colours), files, collected, driveRows);
            std::fclose(fail);
        }
    ::OleUninitialize();
    return ok ? 0 : 1;
}
