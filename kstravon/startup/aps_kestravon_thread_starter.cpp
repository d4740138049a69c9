#include "startup/aps_kestravon_thread_starter.h"

#include <windows.h>

#include <atomic>
#include <memory>

#include "programwindows/kv_program_windows.h"
#include "programwindows/kv_window_opener.h"
#include "classes/win32/base/thd_mngr.h"
#include "connection/cnt_take_over.h"
#include "conversations/utl_hand_off.h"
#include "entries/aps_entry_windows.h"
#include "entries/aps_kestravon_entry.h"
#include "settings/aps_display_settings.h"
#include "settings/aps_table.h"
#include "settings/aps_xfer_settings.h"
#include "eventlog/thd_deliveries_log.h"
#include "answermode/thd_doorman.h"
#include "entrywindow/thd_kestravon.h"
#include "phonebook/thd_new_entry_wizard.h"
#include "phonebook/thd_phonebook.h"

namespace {

void CloseSocketHandOff(const Utl_HandOff& handOff) {
    Utl_HandOff copy(handOff);
    try {
        copy.Disconnect();
    } catch (CException* e) {
        e->Delete();
    }
}

std::atomic<Aps_Kestravon_Thread_Starter::Hand_Off_Closer> g_closer{CloseSocketHandOff};

// Runs use on the registered thread of the name and class, under the registry's lock (the
// thread cannot end and delete itself meanwhile); false when there is none. use copies what
// it needs and acts on the thread's windows only after.
template <class Thread, class Use>
bool WithThread(const CString& name, Use use) {
    bool found = false;
    Thd_Manager::Instance().WithThreadNamed(name, [&](Thd_Base& thread) {
        if (auto* wanted = dynamic_cast<Thread*>(&thread)) {
            use(*wanted);
            found = true;
        }
    });
    return found;
}

// Brings the frame forward; restores it when it is minimised and restore is asked for.
void BringForward(HWND frame, bool restore) {
    if (!frame) return;
    if (restore && ::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
    ::SetForegroundWindow(frame);
}

CString DefaultDeliveriesLogPath() {
    Aps_Kestravon_Entry entry;
    entry.loadNewEntryDefaults();
    CString folder = entry.getXferSettings().m_receiveFolder;
    if (folder.IsEmpty()) folder = Aps_Xfer_Settings::DefaultReceiveFolder();
    return folder;
}

}  // namespace

void Aps_Kestravon_Thread_Starter::InstallWindowOpener() {
    Kv_WindowOpenerHook().Set([](Kv_Program_Window window, const CString& entryName) {
        Aps_Kestravon_Thread_Starter starter;
        if (window == Kv_Program_Window::Phonebook) {
            starter.setMode(CString(), Phonebook);
        } else if (window == Kv_Program_Window::EntryForCall) {
            starter.setMode(entryName, Entry);
            return starter.StartEntry(Entry_Start::ForCall) != 0;
        } else {
            starter.setMode(entryName, Entry);
        }
        return starter.start() != 0;
    });
}

Aps_Kestravon_Thread_Starter::Hand_Off_Closer Aps_Kestravon_Thread_Starter::SetHandOffCloser(Hand_Off_Closer closer) {
    return g_closer.exchange(closer ? closer : CloseSocketHandOff);
}

int Aps_Kestravon_Thread_Starter::ModeOf(const KV_CCommandLineInfo& line) {
    if (line.GetAnswer()) return AnswerMode;
    if (line.GetHandOff().IsSet()) return HandOff;
    if (line.GetNewEntry()) return NewEntry;
    if (line.GetDeliveriesLog()) return DeliveriesLog;
    if (line.GetPhonebook()) return Phonebook;
    if (!line.GetEntry().IsEmpty()) return Entry;
    return Tray;
}

void Aps_Kestravon_Thread_Starter::selectMode(const KV_CCommandLineInfo& line) {
    m_line = line;
    m_argument = line.GetEntry();
    m_mode = ModeOf(line);
}

void Aps_Kestravon_Thread_Starter::setMode(const CString& argument, int mode) {
    m_argument = argument;
    m_mode = mode;
}

int Aps_Kestravon_Thread_Starter::start() {
    Thd_Doorman* doorman = Thd_Doorman::Instance();
    if (m_mode != Tray && m_line.GetTray() && doorman) doorman->ShowInTray(m_line.GetTrayMenu());
    switch (m_mode) {
    case Tray:
        if (doorman) {
            doorman->ShowInTray(m_line.GetTrayMenu());
            // A new user whom no installer asked answers the set-up questions first.
            doorman->AskSetupQuestions();
        }
        return 1;
    case AnswerMode:
        if (doorman) doorman->PostListen(false);
        return 1;
    case Phonebook: {
        HWND frame = nullptr;
        if (WithThread<Thd_Phonebook>(Aps_Phonebook_Window_Class,
                                      [&](Thd_Phonebook& phonebook) { frame = phonebook.GetFrameWindow(); })) {
            BringForward(frame, true);
            return 1;
        }
        // The thread deletes itself when it ends, also after a failed start.
        (new Thd_Phonebook)->CreateThread(true);
        return 1;
    }
    case DeliveriesLog: {
        const CString& path = m_line.GetDeliveriesLogArgument();
        HWND frame = nullptr;
        // Opening the path only posts to the log's frame.
        if (WithThread<Thd_Deliveries_Log>(Kv_Deliveries_Log_Window_Class, [&](Thd_Deliveries_Log& log) {
                if (!path.IsEmpty()) log.OpenPath(path);
                frame = log.GetFrameWindow();
            })) {
            BringForward(frame, true);
            return 1;
        }
        // The folder asked for is shown even where the bar kept another; the default one only
        // when the bar kept none.
        (new Thd_Deliveries_Log)->Start(path.IsEmpty() ? DefaultDeliveriesLogPath() : path, !path.IsEmpty());
        return 1;
    }
    case NewEntry:
        (new Thd_New_Entry_Wizard)->CreateThread(true);
        return 1;
    case Entry:
        return StartEntry(Entry_Start::ByUser);
    case HandOff:
        return StartEntry(Entry_Start::HandOff);
    default:
        return 0;
    }
}

int Aps_Kestravon_Thread_Starter::StartEntry(Entry_Start how) {
    const bool handOff = how == Entry_Start::HandOff;
    const bool forCall = how != Entry_Start::ByUser;
    bool show = m_line.GetShowWindow();
    if (forCall) {
        Aps_Display_Settings display;
        Aps_Display_Settings_Container table;
        Aps_LoadFirst(table, display);
        show = display.showsOnAuthorizedCaller();
    }
    HWND frame = nullptr;
    const auto findRunning = [&] {
        return WithThread<Thd_Kestravon>(m_argument, [&](Thd_Kestravon& found) {
            frame = found.GetFrameWindow();
            // The user opened the entry: its window stays when the call ends.
            if (frame && !forCall) found.SetOpenedForCall(false);
        });
    };
    bool running = findRunning();
    // A thread whose window went is ending (a window opened for the last call closed): the
    // entry gets a window of its own once that thread has left.
    for (const DWORD since = ::GetTickCount(); running && !frame && ::GetTickCount() - since < kEndingThreadMs;) {
        ::Sleep(kEndingThreadStepMs);
        running = findRunning();
    }
    if (running) {
        if (frame && show && ::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
        if (!forCall) BringForward(frame, false);
    } else {
        std::unique_ptr<Thd_Kestravon> thread(new Thd_Kestravon(m_argument));
        thread->SetOpenedForCall(forCall);
        bool started = false;
        try {
            started = thread->Start(show);
        } catch (CException*) {
            // Not started: the object is still ours; the accepted call must not stay open.
            if (handOff) CloseHandOff();
            throw;
        }
        // Started or not, the thread object now deletes itself when its thread ends.
        Thd_Kestravon* startedThread = thread.release();
        if (!started) {
            if (handOff) CloseHandOff();
            return 0;
        }
        frame = startedThread->GetFrameWindow();
    }
    if (!frame) {
        if (handOff) CloseHandOff();
        return 0;
    }
    if (handOff) {
        // The window's to claim, or to end with its thread (connection/cnt_take_over.h).
        std::unique_ptr<Utl_HandOff> copy(new Utl_HandOff(m_line.GetHandOff()));
        if (!Cnt_Take_Over::Post(frame, copy, CString())) {
            CloseHandOff();
            return 0;
        }
        return 1;
    }
    if (!forCall) PostEntryCommands(frame);
    return 1;
}

void Aps_Kestravon_Thread_Starter::PostEntryCommands(HWND frame) {
    const struct {
        bool set;
        UINT command;
    } commands[] = {
        {m_line.GetInstantDelivery(), kCmdInstantDelivery}, {m_line.GetChat(), kCmdChat},
        {m_line.GetSendNote(), kCmdSendNote},               {m_line.GetPickUp(), kCmdPickUp},
        {m_line.GetDeliverQueued(), kCmdDeliverQueued},
    };
    for (const auto& c : commands)
        if (c.set) ::PostMessageA(frame, WM_COMMAND, c.command, 0);
}

void Aps_Kestravon_Thread_Starter::CloseHandOff() {
    if (!m_line.GetHandOff().IsSet()) return;
    if (Hand_Off_Closer closer = g_closer.load()) closer(m_line.GetHandOff());
}
