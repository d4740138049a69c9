/*
 * Keeps a thread running by reference count and closes its hidden window when the count reaches
 * zero. Callers on other threads change atomics and post messages, while the semaphore handle is
 * opened and closed on the thread that owns the window, through Kv_Doorman_Frame's handlers.
 */
#include "threads/thd_doorman.h"

#include "app/kv_app_kestravon_base.h"
#include "app/kv_program_windows.h"
#include "threads/kv_program_frame.h"

namespace {

std::atomic<Thd_Doorman*> g_doorman{nullptr};

}  // namespace

class Kv_Doorman_Frame : public Kv_Program_Frame {
public:
    explicit Kv_Doorman_Frame(Thd_Doorman& thread) : m_thread(thread) {}

protected:
    afx_msg LRESULT OnListen(WPARAM, LPARAM) {
        m_thread.StartListening();
        // Drops the reference PostListen took for this message. StartListening has taken its own
        // by now, so from 1 the count goes 2, 3, 2 and does not touch zero on the way.
        m_thread.Release();
        return 0;
    }
    afx_msg LRESULT OnStopListening(WPARAM, LPARAM) {
        m_thread.StopListening();
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    Thd_Doorman& m_thread;
};

BEGIN_MESSAGE_MAP(Kv_Doorman_Frame, Kv_Program_Frame)
    ON_MESSAGE(Thd_Doorman::kListenMessage, OnListen)
    ON_MESSAGE(Thd_Doorman::kStopListeningMessage, OnStopListening)
END_MESSAGE_MAP()

Thd_Doorman::Thd_Doorman() {
    // MFC would otherwise delete the object when the thread ends.
    m_bAutoDelete = FALSE;
    SetName(Kv_Answer_Mode_Window_Class);
    g_doorman = this;
}

Thd_Doorman::~Thd_Doorman() {
    Thd_Doorman* self = this;
    // Clears the pointer only while it still names this object, so a newer instance stays
    // registered.
    g_doorman.compare_exchange_strong(self, nullptr);
}

Thd_Doorman* Thd_Doorman::Instance() { return g_doorman.load(); }

bool Thd_Doorman::Start() {
    m_references = 1;
    return CreateThread(true) != FALSE;
}

void Thd_Doorman::AddRef() { ++m_references; }

void Thd_Doorman::Release() {
    if (--m_references <= 0) {
        // Posted because only a window's own thread can destroy it, while the last reference may
        // go on another.
        if (HWND window = m_window.load()) ::PostMessageA(window, WM_CLOSE, 0, 0);
    }
}

void Thd_Doorman::ShowInTray(bool) {
    // One tray icon, one reference, however often it is asked for.
    if (!m_inTray.exchange(true)) AddRef();
}

void Thd_Doorman::PostListen(bool) {
    // Taken before posting, so the thread outlives the queued message; if the post fails no
    // handler will run, and it is given back here.
    AddRef();
    HWND window = m_window.load();
    if (!window || !::PostMessageA(window, kListenMessage, 0, 0)) Release();
}

void Thd_Doorman::StartListening() {
    if (m_listening) return;
    m_listening = App_Kestravon_Base::CreateListeningSemaphore();
    if (m_listening) AddRef();
}

void Thd_Doorman::StopListening() {
    if (!m_listening) return;
    App_Kestravon_Base::CloseListeningSemaphore(m_listening);
    m_listening = nullptr;
    Release();
}

BOOL Thd_Doorman::InitInstance() {
    auto* frame = new Kv_Doorman_Frame(*this);
    if (!frame->CreateHidden(Kv_Answer_Mode_Window_Class, "Kestravon")) {
        delete frame;
        return FALSE;
    }
    m_window = frame->GetSafeHwnd();
    return Thd_GUI::InitInstance();
}

int Thd_Doorman::ExitInstance() {
    m_window = nullptr;
    if (m_listening) {
        App_Kestravon_Base::CloseListeningSemaphore(m_listening);
        // No Release here, as the thread is already ending.
        m_listening = nullptr;
    }
    return Thd_GUI::ExitInstance();
}
