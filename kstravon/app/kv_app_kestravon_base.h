// App_Kestravon_Base: the product's application base, under the program's application object
// (and, later, the shell extension's). It keeps the program's configuration record and finds
// a running program and its windows for whoever asks: the start-up, the entry commands, the
// shell extension.
#pragma once

#include <windows.h>

#include "classes/win32/gui/base/app_gui.h"
#include "program/aps_system_configuration.h"

class App_Kestravon_Base : public App_GUI {
public:
    // The start-up splash's bitmap.
    static constexpr UINT kSplashBitmap = 692;
    static constexpr LONG kMostListeningCount = 10000;

    explicit App_Kestravon_Base(LPCTSTR lpszAppName = nullptr);
    ~App_Kestravon_Base() override;

    // The first record of the configuration table; the splash is shown when it is due, and the
    // record (with the splash's time) is written back.
    void LoadConfiguration() override;
    // The configuration record; read from the table on first use, or made with its defaults
    // and stored when the table has none.
    Gfc_Contained* GetConfiguration() override;

    // The window of the entry, or null.
    static HWND FindEntryWindow(const CString& entryName);
    // The number of the program's top-level windows (entry, answer mode, phonebook,
    // deliveries log).
    static int CountProgramWindows();
    // The semaphore whose existence says answer mode listens (Aps_IsAnswerModeListening,
    // program/aps_answer_mode.h); the caller closes it with
    // CloseListeningSemaphore.
    static HANDLE CreateListeningSemaphore();
    static void CloseListeningSemaphore(HANDLE semaphore);
    // Starts "kvplus.exe /a" by its registered path. False when it could not be started.
    static bool StartAnswerModeProgram();

    // Whether answer mode already listened when this object was made.
    bool WasAnswerModeListeningAtStart() const { return m_answerModeWasListening; }

private:
    bool m_answerModeWasListening;
    bool m_configurationRead = false;
    Aps_KV_System_Configuration m_configuration;
};
