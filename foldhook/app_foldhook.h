// App_Foldhook: the shell extension's application object, one for the life of the DLL. When
// the DLL is loaded it registers the commands that the entry menu creates by id (the same
// registration the program makes), keeps the DLL's instance for its resources, and names the
// process in exception records "Kestravon+ Shell Extension".
#pragma once

#include "classes/win32/gui/base/app_base.h"
#include "program/aps_system_configuration.h"

class App_Foldhook : public App_Base {
public:
    static constexpr const char* kProcessName = "Kestravon+ Shell Extension";

    App_Foldhook();

    BOOL InitInstance() override;
    // The program's system configuration: read from its table the first time (an empty table
    // gets the default record).
    Gfc_Contained* GetConfiguration() override;

private:
    Aps_KV_System_Configuration m_configuration;
    bool m_configurationRead = false;
};
