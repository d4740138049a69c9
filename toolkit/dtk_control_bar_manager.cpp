// The control-bar manager's default answers: it knows no kinds of bars.
#include "dtk_control_bar_manager.h"

IMPLEMENT_DYNAMIC(DTKControlBarManager, CCmdTarget)

DWORD DTKControlBarManager::GetBarTypeID(CControlBar*) { return 0; }

DTKControlBarInfoEx* DTKControlBarManager::CreateBarInfoEx(DTKControlBarInfo*) { return nullptr; }

CControlBar* DTKControlBarManager::CreateBar(DTKControlBarInfo*) { return nullptr; }
