/*
 * Keeps the program's configuration record and gives the start-up its means to find windows, to
 * mark answer mode as listening and to start it. GetConfiguration reads the record only when
 * LoadConfiguration has not done so yet. The splash presenter is set while the object lives.
 */
#include "app/kv_app_kestravon_base.h"

#include "programwindows/kv_program_windows.h"
#include "classes/win32/services/osc_sys.h"
#include "entries/aps_entry_windows.h"
#include "dtk_splash_wnd.h"
#include "kv_scoped_handle.h"

namespace {

// The pointer is not kept: once Create has succeeded, nothing here deletes the splash.
void PresentSplash(UINT bitmapId, UINT displayMs) {
    auto* splash = new DTKSplashWnd(bitmapId, displayMs);
    // A splash that cannot be drawn is no reason to stop the window it stands before.
    if (!splash->Create()) delete splash;
}

}  // namespace

App_Kestravon_Base::App_Kestravon_Base(LPCTSTR lpszAppName)
    : App_GUI(lpszAppName), m_answerModeWasListening(Aps_IsAnswerModeListening()) {
    Aps_System_Configuration::SetSplashPresenter(PresentSplash);
}

App_Kestravon_Base::~App_Kestravon_Base() { Aps_System_Configuration::SetSplashPresenter(nullptr); }

void App_Kestravon_Base::LoadConfiguration() {
    Aps_System_Configuration_Container table;
    const bool stored = Aps_LoadFirst(table, m_configuration);
    m_configurationRead = true;
    // Comes before the record is written, so that what the splash changes in it is stored too.
    m_configuration.showSplash(kSplashBitmap, false);
    if (stored) {
        table.GetFirst();
        table.Update(&m_configuration);
    } else {
        table.Insert(&m_configuration);
    }
}

Gfc_Contained* App_Kestravon_Base::GetConfiguration() {
    if (!m_configurationRead) {
        m_configuration = Aps_ReadOrStoreSystemConfiguration();
        m_configurationRead = true;
    }
    return &m_configuration;
}

HWND App_Kestravon_Base::FindEntryWindow(const CString& entryName) { return Aps_FindEntryWindow(entryName); }

int App_Kestravon_Base::CountProgramWindows() { return Kv_CountProgramWindows(); }

HANDLE App_Kestravon_Base::CreateListeningSemaphore() {
    // When another process already has the semaphore, this opens that one and the counts given
    // here are ignored.
    return ::CreateSemaphoreA(nullptr, 1, kMostListeningCount, Aps_Listening_Semaphore);
}

void App_Kestravon_Base::CloseListeningSemaphore(HANDLE semaphore) {
    if (semaphore) ::CloseHandle(semaphore);
}

bool App_Kestravon_Base::StartAnswerModeProgram() {
    return Osc_RunProgram(Aps_KV_System_Configuration::kProgramFileName, "/a");
}
