// Shows one of the product's sheets on a real (virtual) screen and saves what the screen
// shows of it as a 24-bit BMP, for the record of a test run. Built once per picture
// (KV_PAGES_PICTURE): "wizard", the new-entry wizard on its first page; "options", the options
// sheet on its "Placing Calls" page; "general", the options sheet on its "General" page with
// its pictures; "keys", the "Manage keys" dialog; "delivery", an entry's "Delivery" page with
// the wizard skipped and files queued for pickup; "help_reach" and "help_text", the new-entry
// wizard's "help someone else get set up" path on its page "How the Other Person Can Reach
// Me" and on the instructions written from the answers; "deliveryfiles" and "deliverychoices",
// the delivery wizard's two pages over an entry with two files waiting (kept in a folder of the
// picture's own); "deliveryretry", the same wizard opened on its second page, as for a delivery
// tried again; "entrydelivery" and "defaultsdelivery", the "Delivery" page of an entry's
// properties and of the properties for new entries.
// Fails when the capture is blank or the sheet is not on the page it should show.
#include <afxdlgs.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "classes/win32/gui/dialogs/gui_cdps.h"
#include "classes/win32/gui/dialogs/gui_property_page.h"
#include "classes/win32/gui/dialogs/gui_wizard.h"
#include "classes/records/filfixif.h"
#include "classes/win32/records/frm_system_stores.h"
#include "entry_pages/aps_entry_pages.h"
#include "helpsetup/aps_help_setup_ids.h"
#include "settings_pages/aps_call_settings_pages.h"
#include "settings_pages/aps_delivery_pages.h"
#include "queue/aps_send_entry_container.h"
#include "settings_pages/aps_manage_keys_dialog.h"
#include "support/message_pump.h"
#include "support/scripted_modal.h"
#include "toolkit/screenshot/screen_capture.h"

namespace {

// select: the sheet is moved to the page; else it must have opened there.
template <class Sheet>
int Capture(kv_test::Scripted<Sheet>& sheet, int pageIndex, const char* path, bool select = true) {
    bool saved = false;
    size_t colours = 0;
    int page = -1;
    sheet.steps = {
        [pageIndex, select](kv_test::Scripted<Sheet>& s) {
            if (select && pageIndex > 0) s.SetActivePage(pageIndex);
        },
        [&](kv_test::Scripted<Sheet>& s) {
            page = s.GetActiveIndex();
            s.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            kv_test::PumpFor(1500);
            CRect rect;
            s.GetWindowRect(&rect);
            saved = kv_test::SaveScreen(rect, path, &colours);
            std::printf("%s: %d x %d, %u colours, page %d\n", path, rect.Width(), rect.Height(),
                        static_cast<unsigned>(colours), page);
            s.Click(IDCANCEL);
        },
    };
    const INT_PTR result = sheet.DoModal();
    const bool ok = result == IDCANCEL && saved && colours >= 4 && page == pageIndex;
    if (!ok) {
        if (FILE* fail = std::fopen((std::string(path) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "result %d, saved %d, %u colours, page %d\n", static_cast<int>(result), saved,
                         static_cast<unsigned>(colours), page);
            std::fclose(fail);
        }
    }
    return ok ? 0 : 1;
}

// The wizard walked from its first page down the "help someone else get set up" path to the
// page that holds the control.
int CaptureHelpPage(kv_test::Scripted<Gui_Wizard>& wizard, UINT control, const char* path) {
    bool saved = false, reached = false;
    size_t colours = 0;
    auto onPage = [control](kv_test::Scripted<Gui_Wizard>& w) {
        CPropertyPage* page = w.GetActivePage();
        return page && ::GetDlgItem(page->m_hWnd, control) != nullptr;
    };
    wizard.steps.push_back([](kv_test::Scripted<Gui_Wizard>& w) {
        if (CPropertyPage* page = w.GetActivePage())
            ::SendMessageA(::GetDlgItem(page->m_hWnd, IDC_APS_ENTRY_HELP_SETUP), BM_CLICK, 0, 0);
    });
    for (int i = 0; i < 6; ++i)
        wizard.steps.push_back([onPage](kv_test::Scripted<Gui_Wizard>& w) {
            if (!onPage(w)) w.Click(ID_WIZNEXT);
        });
    wizard.steps.push_back([&](kv_test::Scripted<Gui_Wizard>& w) {
        reached = onPage(w);
        w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        kv_test::PumpFor(1500);
        CRect rect;
        w.GetWindowRect(&rect);
        saved = kv_test::SaveScreen(rect, path, &colours);
        std::printf("%s: %d x %d, %u colours, on the page %d\n", path, rect.Width(), rect.Height(),
                    static_cast<unsigned>(colours), reached);
        w.Click(IDCANCEL);
    });
    const INT_PTR result = wizard.DoModal();
    const bool ok = result == IDCANCEL && saved && colours >= 4 && reached;
    if (!ok) {
        if (FILE* fail = std::fopen((std::string(path) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "result %d, saved %d, %u colours, on the page %d\n", static_cast<int>(result), saved,
                         static_cast<unsigned>(colours), reached);
            std::fclose(fail);
        }
    }
    return ok ? 0 : 1;
}

// The dialog as it first shows.
int CaptureDialog(kv_test::Scripted<Aps_Manage_Keys_Dialog>& dialog, const char* path) {
    bool saved = false;
    size_t colours = 0;
    dialog.steps = {[&](kv_test::Scripted<Aps_Manage_Keys_Dialog>& d) {
        d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        kv_test::PumpFor(1500);
        CRect rect;
        d.GetWindowRect(&rect);
        saved = kv_test::SaveScreen(rect, path, &colours);
        std::printf("%s: %d x %d, %u colours\n", path, rect.Width(), rect.Height(), static_cast<unsigned>(colours));
        d.Click(IDCANCEL);
    }};
    const INT_PTR result = dialog.DoModal();
    const bool ok = result == IDCANCEL && saved && colours >= 4;
    if (!ok) {
        if (FILE* fail = std::fopen((std::string(path) + ".fail").c_str(), "w")) {
            std::fprintf(fail, "result %d, saved %d, %u colours\n", static_cast<int>(result), saved,
                         static_cast<unsigned>(colours));
            std::fclose(fail);
        }
    }
    return ok ? 0 : 1;
}

std::string& PictureFolder() {
    static std::string folder;
    return folder;
}

CString PictureDataFolder() { return (PictureFolder() + "\\").c_str(); }

// The delivery wizard over Ann with two files waiting, on its first or second page; opened
// there (as for a delivery tried again) or moved there.
int CaptureDeliveryWizard(int pageIndex, const char* path, bool openedThere = false) {
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    PictureFolder() = std::string(temp) + "kv-delivery-picture";
    ::CreateDirectoryA(PictureFolder().c_str(), nullptr);
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&PictureDataFolder);
    Aps_Send_Entry_Container queue;
    queue.SetQualifier("Ann");
    const char* names[] = {"Drawings.zip", "Price list.xls"};
    for (const char* name : names) {
        const std::string file = PictureFolder() + "\\" + name;
        if (FILE* made = std::fopen(file.c_str(), "wb")) {
            const std::string data(70000, 'p');
            std::fwrite(data.data(), 1, data.size(), made);
            std::fclose(made);
        }
        Aps_Send_Entry record;
        record.setFile(file.c_str());
        queue.Insert(&record);
    }
    Aps_Kestravon_Entry entry("Ann", "", 2);
    entry.setDialogMode(Aps_Kestravon_Entry::Delivery);
    entry.getDeliverySettings().fields().notifyOnFailure = 1;
    Aps_Entry_Pages pages(entry);
    kv_test::Scripted<Gui_Wizard> wizard(&pages, 0, nullptr, openedThere ? pageIndex : 0);
    const int result = Capture(wizard, pageIndex, path, !openedThere);
    for (int left = queue.GetCount(); left > 0 && queue.GetFirst(); --left) queue.Remove(queue.GetFirst());
    return result;
}

// An entry's properties ("entrydelivery": Ann, failures reported) or the properties for new
// entries, on their "Delivery" page.
int CaptureEntryDeliveryPage(bool ofAnEntry, const char* path) {
    Aps_Kestravon_Entry entry;
    if (ofAnEntry) {
        entry = Aps_Kestravon_Entry("Ann", "", 2);
        entry.getDeliverySettings().fields().notifyOnFailure = 1;
    }
    entry.setDialogMode(ofAnEntry ? Aps_Kestravon_Entry::Properties : Aps_Kestravon_Entry::NewEntryDefaults);
    Aps_Entry_Pages pages(entry);
    kv_test::Scripted<Gui_Contained_Property_Sheet> sheet(&pages);
    int index = -1;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        auto* page = dynamic_cast<Gui_Property_Page*>(sheet.GetPage(i));
        if (page && page->getTemplateId() == IDD_APS_DELIVERY) index = i;
    }
    if (index < 0) {
        std::fprintf(stderr, "no Delivery page\n");
        return 1;
    }
    return Capture(sheet, index, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pages_%s_screenshot <file.bmp>\n", KV_PAGES_PICTURE);
        return 2;
    }
    CWinApp app("Kestravon+");
    // The pages read the program's tables (the retry rules), as the program does once started.
    Frm_RegisterSystemStores();
    if (std::strcmp(KV_PAGES_PICTURE, "wizard") == 0) {
        Aps_Kestravon_Entry entry;
        entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
        Aps_Entry_Pages pages(entry);
        kv_test::Scripted<Gui_Wizard> wizard(&pages, 0, nullptr, 0);
        return Capture(wizard, 0, argv[1]);
    }
    if (std::strncmp(KV_PAGES_PICTURE, "help_", 5) == 0) {
        Aps_Kestravon_Entry entry;
        entry.setDialogMode(Aps_Kestravon_Entry::NewEntryWizard);
        Aps_Entry_Pages pages(entry);
        // Nothing is mailed or stored: the walk ends with Cancel.
        kv_test::Scripted<Gui_Wizard> wizard(&pages, 0, nullptr, 0);
        const bool reach = std::strcmp(KV_PAGES_PICTURE, "help_reach") == 0;
        return CaptureHelpPage(wizard, reach ? IDC_APS_HELP_SERVER : IDC_APS_HELP_TEXT, argv[1]);
    }
    if (std::strcmp(KV_PAGES_PICTURE, "deliveryfiles") == 0) return CaptureDeliveryWizard(0, argv[1]);
    if (std::strcmp(KV_PAGES_PICTURE, "deliverychoices") == 0) return CaptureDeliveryWizard(1, argv[1]);
    if (std::strcmp(KV_PAGES_PICTURE, "deliveryretry") == 0) return CaptureDeliveryWizard(1, argv[1], true);
    if (std::strcmp(KV_PAGES_PICTURE, "entrydelivery") == 0) return CaptureEntryDeliveryPage(true, argv[1]);
    if (std::strcmp(KV_PAGES_PICTURE, "defaultsdelivery") == 0) return CaptureEntryDeliveryPage(false, argv[1]);
    if (std::strcmp(KV_PAGES_PICTURE, "keys") == 0) {
        Aps_Security security;
        Aps_Key_Prompts prompts;
        kv_test::Scripted<Aps_Manage_Keys_Dialog> dialog(security, "Microsoft Enhanced Cryptographic Provider v1.0",
                                                         prompts);
        return CaptureDialog(dialog, argv[1]);
    }
    if (std::strcmp(KV_PAGES_PICTURE, "delivery") == 0) {
        Aps_Instant_Delivery_Settings delivery("Ann");
        delivery.fields().skipWizard = 1;
        delivery.fields().deliveryMode = Aps_Instant_Delivery_Settings::QueueForPickup;
        delivery.fields().notifyOtherPerson = 1;
        delivery.fields().otherPersonAddress = "ann@example.org";
        delivery.fields().notifyOnFailure = 1;
        Aps_Delivery_Pages pages(delivery);
        kv_test::Scripted<Gui_Contained_Property_Sheet> sheet(&pages);
        return Capture(sheet, 0, argv[1]);
    }
    Aps_Call_Settings settings;
    Aps_Call_Settings_Pages pages(settings);
    // The start-up choices are read from a folder of the picture's own, not the user's Startup.
    char folder[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, folder);
    Aps_Startup_Shortcut shortcut(folder);
    pages.userPages().setStartupShortcut(&shortcut);
    kv_test::Scripted<Gui_Contained_Property_Sheet> sheet(&pages);
    return Capture(sheet, std::strcmp(KV_PAGES_PICTURE, "general") == 0 ? 0 : 2, argv[1]);
}
