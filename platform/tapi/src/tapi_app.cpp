#include "tapi_app.h"

#include "kv_dll_entry_guard.h"
#include "tapi_state.h"

namespace kvtapi {

namespace {

// How long a shutdown waits for a callback that is running to return.
const DWORD kWorkerStopWaitMs = 10000;

}  // namespace

App::App(HLINEAPP handle, LINECALLBACK callback) : m_handle(handle), m_callback(callback) {}

App::~App() = default;

bool App::Start() {
    m_wake.Reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!m_wake) return false;
    m_thread.Reset(::CreateThread(nullptr, 0, &App::WorkerMain, this, 0, &m_threadId));
    return m_thread.IsValid();
}

void App::Post(const Message& message) {
    if (m_stopping) return;
    m_queue.push_back(message);
    ::SetEvent(m_wake.Get());
}

void App::BeginStop() {
    m_stopping = true;
    m_queue.clear();
    ::SetEvent(m_wake.Get());
}

void App::FinishStop() {
    if (::GetCurrentThreadId() == m_threadId) {
        Layer_Lock lock;
        m_deleteOnExit = true;
        return;
    }
    if (m_thread && ::WaitForSingleObject(m_thread.Get(), kWorkerStopWaitMs) != WAIT_OBJECT_0) {
        // A callback that does not return: the worker deletes the object once it does.
        Layer_Lock lock;
        m_deleteOnExit = true;
        return;
    }
    delete this;
}

DWORD WINAPI App::WorkerMain(void* self) {
    // A failure ends the worker: the application gets no more messages, the process goes on.
    return KvGuardEntry("the application's worker thread", KvEntryFailure<DWORD>{1, 1}, [&]() -> DWORD {
        static_cast<App*>(self)->Work();
        return 0;
    });
}

void App::Work() {
    for (;;) {
        Message message;
        {
            Layer_Lock lock;
            if (m_stopping) {
                if (m_deleteOnExit) {
                    lock.Release();
                    delete this;
                }
                return;
            }
            if (m_queue.empty()) {
                lock.Release();
                ::WaitForSingleObject(m_wake.Get(), INFINITE);
                continue;
            }
            message = m_queue.front();
            m_queue.pop_front();
        }
        m_callback(message.device, message.message, message.instance, message.param1, message.param2, message.param3);
    }
}

}  // namespace kvtapi
