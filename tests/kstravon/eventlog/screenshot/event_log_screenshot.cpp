// Shows the deliveries-log window on a real (virtual) screen over a day of deliveries (its
// own log file in a scratch folder), the newest event selected, its toolbars and the folder
// contents of that scratch folder above the list, and saves what the screen
// shows as a 24-bit BMP for the record of a test run. Exits 0 when the picture is not blank
// and the list holds every event, 1 otherwise (the reason beside the picture, in
// <file.bmp>.fail), 3 when the window could not be made.
#include <afxwin.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "classes/records/filfixif.h"
#include "classes/win32/gui/lists/gui_container_list_control.h"
#include "eventlog/aps_event_mainframe.h"
#include "events/aps_event.h"
#include "events/aps_event_container.h"
#include "classes/win32/records/frm_system_stores.h"
#include "screen_capture.h"
#include "support/message_pump.h"

namespace {

CString g_folder;
CString Folder() { return g_folder; }

void Fail(const char* picture, const std::string& reason) {
    if (FILE* file = std::fopen((std::string(picture) + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: event_log_screenshot <file.bmp>\n");
        return 2;
    }
    // The record stores a program registers while it starts.
    Frm_RegisterSystemStores();
    CWinApp app("EventLogScreenshot");
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    g_folder.Format("%skv_event_shot_%lu\\", temp, ::GetCurrentProcessId());
    ::CreateDirectoryA(g_folder, nullptr);
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&Folder);
    Aps_Event::SetMailslotName("\\\\.\\mailslot\\kv-event-log-screenshot");
    struct Row {
        int type, minute;
        const char* source;
        const char* text;
        const char* file;
    };
    const Row rows[] = {
        {1, 0, "Ann", "Connection Opened", ""},
        {3, 1, "Ann", "Sent file", "drawings.zip"},
        {3, 2, "Ann", "Tried to send (Refused: file exists)", "price list.xls"},
        {5, 3, "Ann", "Cover note sent to Ann", ""},
        {2, 9, "Ann", "Connection Closed", ""},
        {1, 64, "Bob", "Connection Opened", ""},
        {4, 65, "Bob", "Received file", "minutes.doc"},
        {6, 66, "Bob", "Cover note received from Bob.", "note 0001.knt"},
        {2, 80, "Bob", "Connection inactivity time exceeded", ""},
    };
    {
        Aps_Event_Container log;
        for (const Row& row : rows) {
            Aps_Event event(row.type, row.source, "kvplus");
            event.SetEventText(row.text);
            event.SetFileText(row.file);
            if (*row.file) event.SetDetailText("C:\\Kestravon Deliveries\\");
            event.setTimeStamp(COleDateTime(2026, 12, 13, 9, 30, 0) + COleDateTimeSpan(0, 0, row.minute, 0));
            log.Insert(&event);
        }
    }
    // A few received files in the folder the "Folder Contents" bar shows.
    for (const char* name : {"drawings.zip", "minutes.doc", "price list.xls"}) {
        HANDLE file = ::CreateFileA(g_folder + name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
    Aps_Event_Container table;
    Aps_Event_MainFrame::Setup setup;
    setup.frameId = 219;
    setup.firstToolBarId = 218;
    setup.secondToolBarId = 206;
    setup.captionId = 33657;
    setup.titleId = 33658;
    setup.folderBarId = 32564;
    setup.folder = g_folder;
    setup.folderFlag = true;
    setup.createFolderBar = true;
    Aps_Event_MainFrame* frame = Aps_Event_MainFrame::Open(&table, "Kestravon+ Deliveries Log", nullptr, setup);
    if (!frame) return 3;
    frame->MoveWindow(30, 30, 760, 560);
    kv_test::PumpFor(800);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    kv_test::PumpFor(300);
    CRect rect;
    frame->GetWindowRect(&rect);
    size_t colours = 0;
    const bool saved = kv_test::SaveScreen(rect, argv[1], &colours);
    const int count = frame->getEventList()->GetItemCount();
    const bool bars = frame->getFolderBar() && frame->getFirstToolBar().GetSafeHwnd() &&
                      frame->getSecondToolBar().GetSafeHwnd();
    CRect viewRect, listRect;
    frame->getEventView()->GetWindowRect(&viewRect);
    frame->getEventList()->GetWindowRect(&listRect);
    std::printf("view %ld,%ld-%ld,%ld list %ld,%ld-%ld,%ld visible %d columns %d\n", viewRect.left, viewRect.top,
                viewRect.right, viewRect.bottom, listRect.left, listRect.top, listRect.right, listRect.bottom,
                frame->getEventList()->IsWindowVisible(), static_cast<int>(::SendMessageA(reinterpret_cast<HWND>(frame->getEventList()->SendMessage(LVM_GETHEADER)), HDM_GETITEMCOUNT, 0, 0)));
    std::printf("%s: %d x %d, %u colours, %d events listed\n", argv[1], rect.Width(), rect.Height(),
                static_cast<unsigned>(colours), count);
    frame->DestroyWindow();
    kv_test::PumpPending();
    ::DeleteFileA(g_folder + "Deliveries.Dat");
    for (const char* name : {"drawings.zip", "minutes.doc", "price list.xls"}) ::DeleteFileA(g_folder + name);
    ::RemoveDirectoryA(g_folder);

    std::string reason;
    if (!saved || colours < 4) reason = "the picture is blank";
    else if (count != static_cast<int>(sizeof rows / sizeof rows[0])) reason = "the list does not hold every event";
    else if (!bars) reason = "a bar is missing";
    if (!reason.empty()) {
        Fail(argv[1], reason);
        return 1;
    }
    return 0;
}
