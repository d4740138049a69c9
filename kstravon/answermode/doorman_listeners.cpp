/*
 * Reads the settings answer mode listens by and builds the connection managers it listens with.
 * Each maker creates a device, gives it its settings and passes it to one shared helper, which
 * puts a manager around it. The caller gets a manager that is not listening yet, owns it, and must
 * expect null.
 */
#include "answermode/doorman_listeners.h"

#include "classes/base/exc_base.h"
#include "classes/win32/transport/device/connection/cnt.h"
#include "classes/win32/transport/device/comm/cntsockils.h"
#include "classes/win32/transport/device/tapi/cnttapi.h"
#include "connection/cnt_dm.h"
#include "connection/ras_disconnect_dlg.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_table.h"
#include "settings/aps_user_info.h"
#include "settings_pages/aps_connect_pages.h"

namespace {

// Takes over the device either way: it ends up owned by the returned manager, or is deleted here.
Cnt* ManagerOf(CntBase* device, Cnt_Answer_Mode& answerMode, Cnv_Call_Receiver& receiver) {
    auto* manager = new Cnt_DM(device, answerMode, receiver);
    if (manager->GetDevice() != device) {
        // Not attached: the manager does not own the device.
        delete manager;
        delete device;
        return nullptr;
    }
    return manager;
}

}  // namespace

bool Doorman_ReadAnswerSettings(Aps_Connect_Settings& settings, bool quiet, CWnd* parent) {
    // Becomes false only through the modem check; an Exc_Exception on the way leaves it as it was.
    bool result = true;
    try {
        Aps_User_Info_Container users;
        Aps_User_Info user;
        Aps_LoadFirst(users, user);
        Aps_LoadAnswerConnection(settings);
        settings.setUniqueName(user.getUniqueName());
        if (!quiet && settings.usesModem()) {
            Aps_Connect_Pages pages(settings);
            result = pages.checkLineDevices(parent);
            if (result) Aps_StoreAnswerConnection(settings);
        }
    } catch (Exc_Exception* e) {
        if (Exc_Exception::IsLogging()) e->LogCatch(__FILE__, __LINE__);
        e->Delete();
    }
    return result;
}

Cnt* Doorman_MakeSocketListener(const Aps_Connect_Settings& settings, Cnt_Answer_Mode& answerMode,
                                Cnv_Call_Receiver& receiver) {
    auto* device = new CntSockIls;
    device->SetSettings(settings.getSocketSettings());
    return ManagerOf(device, answerMode, receiver);
}

Cnt* Doorman_MakeModemListener(const Cnt_Tapi_Settings& line, Cnt_Answer_Mode& answerMode,
                               Cnv_Call_Receiver& receiver) {
    auto* device = new CntTapi;
    device->SetSettings(line);
    return ManagerOf(device, answerMode, receiver);
}

DWORD Doorman_HandOffTickOf(Cnt& manager) {
    auto* answering = dynamic_cast<Cnt_DM*>(&manager);
    // 0 stands both for a manager of another type and for one without a hand-off, so a restart
    // asked for with tick 0 finds a socket listener that has accepted no call.
    return answering && answering->GetHandOff().IsSet() ? answering->GetHandOff().GetCreationTick() : 0;
}

bool Doorman_AskToDropDialUp(CWnd* parent) {
    Ras_Disconnect_Dlg dialog(parent);
    return dialog.DoModal() == IDOK;
}
