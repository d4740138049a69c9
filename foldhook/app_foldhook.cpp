#include "app_foldhook.h"

#include "classes/base/exc_base.h"
#include "classes/records/filfixif.h"
#include "commands/cmd_registration.h"
#include "fh_module.h"
#include "settings/aps_table.h"

namespace {

// The folder of the extension's DLL, with its backslash: the program's folder, beside which
// the program's registration names the DLL.
CString ExtensionFolder() {
    char path[MAX_PATH + 1] = "";
    const DWORD length = ::GetModuleFileNameA(Fh_Instance(), path, MAX_PATH);
    const CString file(path, static_cast<int>(length < MAX_PATH ? length : 0));
    const int slash = file.ReverseFind('\\');
    return slash < 0 ? CString() : file.Left(slash + 1);
}

}  // namespace

App_Foldhook::App_Foldhook() : App_Base(nullptr) {}

BOOL App_Foldhook::InitInstance() {
    Fh_SetInstance(AfxGetInstanceHandle());
    // The record stores and the exception log (kvfoldhk.exc beside the DLL).
    App_Base::InitInstance();
    Exc_Exception::SetProcessName(kProcessName);
    SetHelpFileName("kv.hlp");
    // The record files (an entry's send queue) are the program's, in its folder: not in the
    // folder of whichever program loaded the extension.
    Fil_Fixed_Len_Interface::SetDefaultDirectorySource(&ExtensionFolder);
    Commands_Register();
    return TRUE;
}

Gfc_Contained* App_Foldhook::GetConfiguration() {
    if (!m_configurationRead) {
        m_configuration = Aps_ReadOrStoreSystemConfiguration();
        m_configurationRead = true;
    }
    return &m_configuration;
}
