#include "threads/thd_deliveries_log.h"

#include "app/kv_program_windows.h"

Thd_Deliveries_Log::Thd_Deliveries_Log() : Thd_Program_Window(Kv_Deliveries_Log_Window_Class) {}

bool Thd_Deliveries_Log::Start(const CString& path) {
    OpenPath(path);
    return CreateThread(true) != FALSE;
}

void Thd_Deliveries_Log::OpenPath(const CString& path) {
    Osc_Lock lock(m_pathLock);
    m_path = path;
}

CString Thd_Deliveries_Log::GetPath() const {
    Osc_Lock lock(m_pathLock);
    return m_path;
}
