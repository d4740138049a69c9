// Shows an entry's file collector holding three files, queued for pickup, in a frame on a real
// (virtual) screen, and saves what the screen shows as a 24-bit BMP for the record of a test
// run. Exits 0 when the picture is not blank and the status line counts the three files, 1
// otherwise (the reason beside the picture, in <file.bmp>.fail), 3 when the windows could not
// be made. The entry and its files live below a base key and in a folder of the program's own,
// removed at the end.
#include <afxext.h>

#include <cstdio>
#include <string>

#include "classes/records/filfixif.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "classes/win32/records/frm_system_stores.h"
#include "entries/aps_kestravon_entry.h"
#include "entries/aps_kestravon_entry_container.h"
#include "filecollector/aps_file_collector_bar.h"
#include "icons/aps_entry_icon_container.h"
#include "screen_capture.h"
#include "settings/aps_queued_file_settings.h"
#include "support/message_pump.h"

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

CString DataFolder() { return (Folder() + "\\").c_str(); }

void Fail(const char* picture, const std::string& reason) {
    if (FILE* file = std::fopen((std::string(picture) + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
}

std::string MakeFile(const char* name, size_t bytes) {
    const std::string path = Folder() + "\\" + name;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        const std::string data(bytes, 'c');
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: file_collector_screenshot <file.bmp>\n");
        return 2;
    }
    Frm_RegisterSystemStores();
    CWinApp app("FileCollectorScreenshot");
    ::OleInitialize(nullptr);
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    Folder() = std::string(temp) + "kv-collector-picture";
    ::CreateDirectoryA(Folder().c_str(), nullptr);
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&DataFolder);
    {
        Aps_Entry_Icon_Container icons;
        icons.seedBuiltInIcons();
        Aps_Kestravon_Entry entry("Ann", "", 2);
        Aps_Kestravon_Entry_Container entries;
        if (!entries.containsName("Ann")) entries.Insert(&entry);
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        const char* names[] = {"Drawings.zip", "Price list.xls", "Cover letter.doc"};
        const size_t sizes[] = {184320, 40960, 12000};
        for (int i = 0; i < 3; ++i) {
            Aps_Send_Entry record;
            record.setFile(MakeFile(names[i], sizes[i]).c_str());
            queue.Insert(&record);
        }
        Aps_SetQueuedForPickup("Ann", true);
    }

    auto* frame = new Gui_MainFrame(true);
    if (!frame->Create(nullptr, "Kestravon+ to Ann", WS_OVERLAPPEDWINDOW, CRect(40, 30, 680, 400))) return 3;
    app.m_pMainWnd = frame;
    frame->EnableDocking(CBRS_ALIGN_ANY);
    auto* bar = new Aps_File_Collector_Bar("Ann");
    if (!bar->Create(frame, "File Collector", WS_CHILD | WS_VISIBLE | CBRS_TOP, 0, AFX_IDW_CONTROLBAR_FIRST + 0x21))
        return 3;
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 320);
    frame->ShowWindow(SW_SHOW);
    frame->SetForegroundWindow();
    frame->RecalcLayout();
    bar->SendMessage(WM_COMMAND, ID_GUI_BAR_DETAILS_VIEW);

    app.OnIdle(0);
    kv_test::PumpFor(800);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    kv_test::PumpFor(300);

    CRect rect;
    frame->GetWindowRect(&rect);
    size_t colours = 0;
    const bool saved = kv_test::SaveScreen(rect, argv[1], &colours);
    const std::string count = static_cast<const char*>(bar->getPaneText(0));
    std::printf("%s: %d x %d, %u colours; \"%s\", \"%s\", \"%s\"; queued %d\n", argv[1], rect.Width(), rect.Height(),
                static_cast<unsigned>(colours), count.c_str(), static_cast<const char*>(bar->getPaneText(1)),
                static_cast<const char*>(bar->getPaneText(2)), bar->isQueuedForPickup() ? 1 : 0);
    frame->DestroyWindow();
    delete bar;

    {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        for (int left = queue.GetCount(); left > 0 && queue.GetFirst(); --left) queue.Remove(queue.GetFirst());
        Aps_SetQueuedForPickup("Ann", false);
        Aps_Kestravon_Entry_Container entries;
        if (entries.containsName("Ann")) entries.Remove(entries.findByName("Ann"));
    }
    std::string reason;
    if (!saved || colours < 4) reason = "the picture is blank";
    else if (count != "3 file(s) collected") reason = "the status line shows \"" + count + "\"";
    if (!reason.empty()) {
        Fail(argv[1], reason);
        return 1;
    }
    return 0;
}
