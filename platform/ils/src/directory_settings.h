// The component's configuration (ILSDIR_SETTINGS_KEY), read at the start of each request so
// that a change applies to the next request without restarting anything.
#pragma once

#include "ils_directory.h"

#include <string>

namespace ils {

struct Directory_Settings {
    std::wstring baseDn = L"ou=directory,o=morvenhal";
    std::wstring bindDn;
    std::wstring bindPassword;
    DWORD refreshSeconds = 60;
};

Directory_Settings ReadDirectorySettings();

}  // namespace ils
