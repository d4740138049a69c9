// Thd_Doorman: answer mode's thread. It lives as long as someone needs it: the start-up,
// every window thread of the program, the tray icon and its own listening each hold a
// reference, and when the last goes the thread ends (and with the last thread, the program).
//
// Until answer mode's window arrives, its thread shows a hidden window of answer mode's class
// ("Kestravon_Doorman"), keeps the tray request as a reference, and its listening holds the
// listening semaphore until it is told to stop (0x501).
#pragma once

#include <windows.h>

#include <atomic>

#include "classes/win32/base/thd_gui.h"

class Thd_Doorman : public Thd_GUI {
public:
    // Posted to answer mode's window: start listening (wParam 0), and stop listening.
    static constexpr UINT kListenMessage = 0x505;
    static constexpr UINT kStopListeningMessage = 0x501;

    Thd_Doorman();
    ~Thd_Doorman() override;

    // The answer-mode thread of the process (the application's), or null.
    static Thd_Doorman* Instance();

    // Starts the thread as a top-level thread; the start holds the first reference.
    bool Start();
    void AddRef();
    // Drops a reference; the last one ends the thread.
    void Release();
    long GetReferenceCount() const { return m_references.load(); }

    // Answer mode's icon goes to the tray, which holds a reference; with trayMenu its menu
    // pops up as well.
    void ShowInTray(bool trayMenu);
    // Answer mode starts listening.
    void PostListen(bool quiet);

    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    friend class Kv_Doorman_Frame;
    void StartListening();
    void StopListening();

    std::atomic<long> m_references{0};
    std::atomic<bool> m_inTray{false};
    std::atomic<HWND> m_window{nullptr};
    // Owned by the thread itself.
    HANDLE m_listening = nullptr;
};
