#include "eventlog/thd_deliveries_log.h"

#include "programwindows/kv_program_windows.h"
#include "classes/base/exc_base.h"
#include "classes/win32/base/thd_mngr.h"
#include "classes/win32/transport/transfer/xfr_receive_path.h"
#include "eventlog/aps_event_mainframe.h"
#include "events/aps_event.h"

namespace {

// A received file's row shows its folder in the open log's folder bar: the log is found by
// its thread's name, as a second start finds it.
void ShowInOpenLog(const CString& folder) {
    if (folder.IsEmpty()) return;
    // The frame is read under the registry's lock: a log thread that ends deletes itself.
    HWND frame = nullptr;
    Thd_Manager::Instance().WithThreadNamed(Kv_Deliveries_Log_Window_Class, [&](Thd_Base& thread) {
        if (auto* log = dynamic_cast<Thd_Deliveries_Log*>(&thread)) frame = log->GetFrameWindow();
    });
    if (frame) Aps_Event_MainFrame::PostShowFolder(frame, folder);
}

}  // namespace

Thd_Deliveries_Log::Thd_Deliveries_Log() : Thd_Program_Window(Kv_Deliveries_Log_Window_Class) {}

bool Thd_Deliveries_Log::Start(const CString& folder, bool given) {
    {
        Osc_Lock lock(m_pathLock);
        m_path = folder;
        m_pathGiven = given;
    }
    return CreateThread(true) != FALSE;
}

void Thd_Deliveries_Log::OpenPath(const CString& folder) {
    {
        Osc_Lock lock(m_pathLock);
        m_path = folder;
        m_pathGiven = true;
    }
    if (HWND frame = GetFrameWindow()) Aps_Event_MainFrame::PostShowFolder(frame, folder);
}

CString Thd_Deliveries_Log::GetPath() const {
    Osc_Lock lock(m_pathLock);
    return m_path;
}

CString Thd_Deliveries_Log::FrameTitle() const {
    CString title;
    if (!title.LoadString(kTitleString)) title = "Kestravon+ Deliveries Log";
    return title;
}

BOOL Thd_Deliveries_Log::InitInstance() {
    if (!Thd_Program_Window::InitInstance()) return FALSE;
    Aps_Event::SetLogFolderShower(&ShowInOpenLog);
    return TRUE;
}

int Thd_Deliveries_Log::ExitInstance() {
    Aps_Event::SetLogFolderShower(nullptr);
    return Thd_Program_Window::ExitInstance();
}

CWnd* Thd_Deliveries_Log::CreateFrame() {
    HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(Kv_Frame_Icon_Resource));
    Aps_Event_MainFrame::Setup setup;
    setup.frameId = kFrameResource;
    setup.firstToolBarId = kFirstToolBar;
    setup.secondToolBarId = kSecondToolBar;
    setup.captionId = kCaptionString;
    setup.titleId = kTitleString;
    setup.folderBarId = kFolderBarString;
    {
        Osc_Lock lock(m_pathLock);
        setup.folder = m_path;
        setup.folderFlag = m_pathGiven;
    }
    // The log opens on the receive folder, made when nothing has arrived yet (as the first
    // file would make it): a folder that is not there would leave the bar at My Computer.
    if (!setup.folderFlag && !setup.folder.IsEmpty()) {
        try {
            Xfr_CreateReceiveFolders(Xfr_FullReceiveFolder(setup.folder), CString());
        } catch (CException* e) {
            Exc_EndException(e, __FILE__, __LINE__);
        }
    }
    setup.createFolderBar = true;
    return Aps_Event_MainFrame::Open(&m_table, FrameTitle(), icon, setup);
}
