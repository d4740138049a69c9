// Pictures an entry's window as the program opens it, with its file selector shown over a
// folder of three files and its file collector holding two queued files, on a real (virtual)
// screen, and saves it as a 24-bit BMP for the record of a test run. The window runs on its
// own thread as in the program; this thread waits for it and captures the screen. Exits 0
// when the picture is not blank and the file selector is shown listing the folder's three
// files, 1 otherwise (the reason beside the picture, in <file.bmp>.fail), 3 when the window
// could not be made. The entry, its place and its files live below a base key and in a folder
// of the program's own, removed at the end.
#include <afxwin.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "classes/gui/gui_explorer_bar_settings.h"
#include "classes/records/filfixif.h"
#include "classes/win32/base/thd_mngr.h"
#include "classes/win32/gui/bars/gui_explorer_bar.h"
#include "classes/win32/records/frm_system_stores.h"
#include "deliverycmds/entry_delivery_hooks.h"
#include "entries/aps_kestravon_entry.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entrywindow/kestravon_main_frame.h"
#include "entrywindow/thd_kestravon.h"
#include "icons/aps_entry_icon_container.h"
#include "queue/aps_send_entry_container.h"
#include "screen_capture.h"
#include "support/message_pump.h"

namespace {

std::string& PictureFolder() {
    static std::string folder;
    return folder;
}

CString DataFolder() { return (PictureFolder() + "\\").c_str(); }

void Fail(const char* picture, const std::string& reason) {
    if (FILE* file = std::fopen((std::string(picture) + ".fail").c_str(), "w")) {
        std::fprintf(file, "%s\n", reason.c_str());
        std::fclose(file);
    }
}

std::string MakeFile(const std::string& folder, const char* name, size_t bytes) {
    const std::string path = folder + "\\" + name;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        const std::string data(bytes, 'e');
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    }
    return path;
}

const char* const kShownFiles[] = {"Budget 2026.xls", "Holiday.jpg", "Minutes.doc"};
const char* const kQueuedFiles[] = {"Drawings.zip", "Price list.xls"};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: entry_window_screenshot <file.bmp>\n");
        return 2;
    }
    Frm_RegisterSystemStores();
    CWinApp app("EntryWindowScreenshot");
    ::OleInitialize(nullptr);
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    char longTemp[MAX_PATH] = "";
    ::GetLongPathNameA(temp, longTemp, MAX_PATH);
    PictureFolder() = std::string(longTemp) + "kv-entry-window-picture";
    const std::string shown = PictureFolder() + "\\Shared";
    ::CreateDirectoryA(PictureFolder().c_str(), nullptr);
    ::CreateDirectoryA(shown.c_str(), nullptr);
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&DataFolder);
    EntryDelivery_InstallHooks();
    {
        Aps_Entry_Icon_Container icons;
        if (icons.GetCount() == 0) icons.seedBuiltInIcons();
        Aps_Kestravon_Entry entry("Ann", "", 2);
        Aps_Kestravon_Entry_Container entries;
        if (!entries.containsName("Ann")) entries.Insert(&entry);
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        for (const char* name : kQueuedFiles) {
            Aps_Send_Entry record;
            record.setFile(MakeFile(PictureFolder(), name, 30000).c_str());
            queue.Insert(&record);
        }
        for (const char* name : kShownFiles) MakeFile(shown, name, 5000);
        // The file selector opens at the place kept under the entry's name.
        Gui_Explorer_Bar_Settings place;
        place.setFolder(shown.c_str());
        Gui_Explorer_Bar_Settings_Container places;
        places.SetQualifier("Ann");
        places.Insert(&place);
    }

    auto* thread = new Thd_Kestravon("Ann");
    if (!thread->Start(true)) return 3;
    HWND window = nullptr;
    kv_test::PumpUntil([&] { return (window = ::FindWindowA("Kestravon_Entry:Ann", nullptr)) != nullptr; });
    if (!window) return 3;
    ::SetWindowPos(window, HWND_TOP, 30, 20, 760, 580, SWP_SHOWWINDOW);
    ::SetForegroundWindow(window);
    KestravonMainFrame* frame = thread->GetMainFrame();
    Gui_Explorer_Bar* selector = frame ? frame->GetFileSelector() : nullptr;
    // The selector lists its folder once its first place was shown (on the window's thread).
    const bool listed = selector && kv_test::PumpUntil([&] {
        return selector->getListControl()->GetSafeHwnd() &&
               ::SendMessageA(selector->getListControl()->GetSafeHwnd(), LVM_GETITEMCOUNT, 0, 0) == 3;
    });
    kv_test::PumpFor(800);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    kv_test::PumpFor(400);
    CRect rect;
    ::GetWindowRect(window, &rect);
    size_t colours = 0;
    const bool saved = kv_test::SaveScreen(rect, argv[1], &colours);
    const bool visible = selector && (::GetWindowLongPtrA(selector->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    std::printf("%s: %d x %d, %u colours; file selector %s, %s\n", argv[1], rect.Width(), rect.Height(),
                static_cast<unsigned>(colours), visible ? "shown" : "hidden", listed ? "listing 3 files" : "not listing");

    ::PostMessageA(window, WM_CLOSE, 0, 0);
    kv_test::PumpUntil([] { return Thd_Manager::Instance().FindByName("Ann") == nullptr; });
    {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        for (int left = queue.GetCount(); left > 0 && queue.GetFirst(); --left) queue.Remove(queue.GetFirst());
        Aps_Kestravon_Entry_Container entries;
        if (entries.containsName("Ann")) entries.Remove(entries.findByName("Ann"));
    }
    for (const char* name : kShownFiles) ::DeleteFileA((shown + "\\" + name).c_str());
    for (const char* name : kQueuedFiles) ::DeleteFileA((PictureFolder() + "\\" + name).c_str());
    ::RemoveDirectoryA(shown.c_str());

    std::string reason;
    if (!saved || colours < 4) reason = "the picture is blank";
    else if (!visible) reason = "the file selector is not shown";
    else if (!listed) reason = "the file selector does not list its folder's three files";
    if (!reason.empty()) {
        Fail(argv[1], reason);
        return 1;
    }
    return 0;
}
