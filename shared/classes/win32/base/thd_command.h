// Thd_Command<T>: the worker thread of a command that runs on a thread of its own (T is
// Gui_Command or Gui_Window_Command). It owns one copy of the command, runs its execute once,
// deletes the copy and then itself. It joins the family of the user-interface thread that
// starts it, so the end of that thread stops it (through the command's onStop).
#pragma once

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfcoptr.h"
#include "classes/base/osc_sync.h"
#include "classes/win32/base/thd_work.h"

template <class T>
class Thd_Command : public Thd_Worker {
public:
    Thd_Command() = default;
    // Deletes a command still held (a thread that never started).
    ~Thd_Command() override = default;

    // Takes a copy of the command and starts the thread in the family of the calling thread
    // (which must be a framework thread: Exc_Bad_Cast otherwise); returns once it runs. The
    // start itself cannot fail here, so FALSE means the system refused the thread: no thread
    // exists, and the caller deletes this object.
    BOOL StartCommand(const T& command) {
        Gfc_Obj_Ptr<T> copy(command.clone(true));
        {
            Osc_Lock lock(m_commandLock);
            m_command = copy;
        }
        return CreateThread(false);
    }

    // Runs the command. A failure of ours is shown (a plain box) and ends the thread quietly;
    // a missing command is such a failure (Exc_Null_Ptr). Other failures go to the worker
    // framework, which shows and logs them.
    int Run() override {
        T* command = nullptr;
        {
            // Only this thread takes the command away (ExitInstance), so it stays while it runs.
            Osc_Lock lock(m_commandLock);
            command = m_command.Get();
        }
        try {
            if (!command) EXC_THROW(new Exc_Null_Ptr);
            command->execute();
        } catch (CException* e) {
            if (!e->IsKindOf(RUNTIME_CLASS(Exc_Exception))) throw;
            e->ReportError(0, 0);
            e->Delete();
        }
        return 0;
    }

    // Deletes the command before the thread leaves the registry.
    int ExitInstance() override {
        {
            Gfc_Obj_Ptr<T> taken;
            {
                Osc_Lock lock(m_commandLock);
                taken = m_command;
            }
            // Deleted here, outside the lock: a Stop that got in first has finished its onStop.
        }
        return Thd_Worker::ExitInstance();
    }

    // Passes the stop request to the command. Between ExitInstance and the thread's leaving
    // the registry there is no command any more: then it does nothing.
    void Stop() override {
        Osc_Lock lock(m_commandLock);
        if (T* command = m_command.Get()) command->onStop();
    }

private:
    // Guards m_command against Stop from other threads. Held only for the moment of a swap
    // or of onStop (which only signals), never while another lock is taken.
    Osc_CriticalSection m_commandLock;
    Gfc_Obj_Ptr<T> m_command OSC_GUARDED_BY(m_commandLock);  // the thread's own copy
};
