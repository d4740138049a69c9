#include "connection/cnt_window_start.h"

#include <atomic>

#include "classes/base/exc_base.h"
#include "classes/win32/base/thd_work.h"

class Cnt_Window_Start::Worker : public Thd_Worker {
public:
    Worker(const CString& entryName, Starter starter) : m_entryName(entryName), m_starter(std::move(starter)) {
        // Waited for by its handle, which deletes it.
        m_bAutoDelete = FALSE;
        // Not the entry's name: the window's own thread is found by that name.
        SetName("Entry window start");
    }

    int Run() override {
        bool up = false;
        try {
            up = m_starter && m_starter(m_entryName);
        } catch (CException* e) {
            // An entry gone since the call was accepted, say: the window is not up.
            EXC_END(e);
        }
        m_up = up;
        return 0;
    }

    // The start cannot be cut short: the handle waits for it.
    void Stop() override {}

    bool IsUp() const { return m_up.load(); }

private:
    // Given before the thread runs and only read by it.
    const CString m_entryName;
    const Starter m_starter;
    // Set by the worker before it ends; read by the handle after its end.
    std::atomic<bool> m_up{false};
};

std::unique_ptr<Cnt_Window_Start> Cnt_Window_Start::Begin(const CString& entryName, Starter starter) {
    std::unique_ptr<Worker> worker(new Worker(entryName, std::move(starter)));
    bool created = false;
    try {
        created = worker->CreateThreadUnderCaller() != FALSE;
    } catch (CException* e) {
        EXC_END(e);
    }
    if (!created) {
        // A worker that ran and failed its start would have ended already; none here ran.
        worker->WaitForDeath(INFINITE);
        return nullptr;
    }
    return std::unique_ptr<Cnt_Window_Start>(new Cnt_Window_Start(std::move(worker)));
}

Cnt_Window_Start::Cnt_Window_Start(std::unique_ptr<Worker> worker) : m_worker(std::move(worker)) {}

Cnt_Window_Start::~Cnt_Window_Start() {
    try {
        Wait();
    } catch (CException* e) {
        EXC_END(e);
    }
}

bool Cnt_Window_Start::Wait() {
    if (m_waited) return m_up;
    m_worker->WaitForDeath(INFINITE);
    m_up = m_worker->IsUp();
    m_waited = true;
    return m_up;
}
