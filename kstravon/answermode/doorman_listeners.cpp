#include "answermode/doorman_listeners.h"

#include "classes/base/exc_base.h"
#include "classes/win32/transport/device/cnt.h"
#include "classes/win32/transport/device/cntsockils.h"
#include "classes/win32/transport/device/cnttapi.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "settings_pages/aps_connect_pages.h"

namespace {

Cnt* ManagerOf(CntBase* device) {
    auto* manager = new Cnt;
    if (!manager->AttachDevice(device)) {
        delete device;
        delete manager;
        return nullptr;
    }
    return manager;
}

}  // namespace

bool Doorman_ReadAnswerSettings(Aps_Connect_Settings& settings, bool quiet, CWnd* parent) {
    bool result = true;
    try {
        Aps_User_Info_Container users;
        Aps_User_Info user;
        Aps_LoadFirst(users, user);
        Aps_Connect_Settings_Container table;
        table.SetQualifier(Aps_Connect_Settings::kAnswerSettingsQualifier);
        Aps_LoadFirst(table, settings);
        settings.setUniqueName(user.getUniqueName());
        if (!quiet && settings.usesModem()) {
            Aps_Connect_Pages pages(settings);
            result = pages.checkLineDevices(parent);
            if (result) Aps_StoreAsFirst(table, settings);
        }
    } catch (Exc_Exception* e) {
        if (Exc_Exception::IsLogging()) e->LogCatch(__FILE__, __LINE__);
        e->Delete();
    }
    return result;
}

Cnt* Doorman_MakeSocketListener(const Aps_Connect_Settings& settings) {
    auto* device = new CntSockIls;
    device->SetSettings(settings.getSocketSettings());
    return ManagerOf(device);
}

Cnt* Doorman_MakeModemListener(const Cnt_Tapi_Settings& line) {
    auto* device = new CntTapi;
    device->SetSettings(line);
    return ManagerOf(device);
}

DWORD Doorman_HandOffTickOf(Cnt&) { return 0; }

bool Doorman_AskToDropDialUp(CWnd*) { return false; }
