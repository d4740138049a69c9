#include "tapi_app.h"

#include "tapi_state.h"

namespace kvtapi {

namespace {

// How long a shutdown waits for a callback that is running to return.
const DWORD kWorkerStopWaitMs = 10000;

}  // namespace

App::App(HLINEAPP handle, LINECALLBACK callback) : m_handle(handle), m_callback(callback) {}

App::~App() {
    if (m_thread) ::CloseHandle(m_thread);
    if (m_wake) ::CloseHandle(m_wake);
}

bool App::Start() {
    m_wake = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!m_wake) return false;
    m_thread = ::CreateThread(nullptr, 0, &App::WorkerMain, this, 0, &m_threadId);
    return m_thread != nullptr;
}

void App::Post(const Message& message) {
    if (m_stopping) return;
    m_queue.push_back(message);
    ::SetEvent(m_wake);
}

void App::BeginStop() {
    m_stopping = true;
    m_queue.clear();
    ::SetEvent(m_wake);
}

void App::FinishStop() {
    if (::GetCurrentThreadId() == m_threadId) {
        Layer_Lock lock;
        m_deleteOnExit = true;
        return;
    }
    if (m_thread && ::WaitForSingleObject(m_thread, kWorkerStopWaitMs) != WAIT_OBJECT_0) {
        // A callback that does not return: the worker deletes the object once it does.
        Layer_Lock lock;
        m_deleteOnExit = true;
        return;
    }
    delete this;
}

DWORD WINAPI App::WorkerMain(void* self) {
    static_cast<App*>(self)->Work();
    return 0;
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
                ::WaitForSingleObject(m_wake, INFINITE);
                continue;
            }
            message = m_queue.front();
            m_queue.pop_front();
        }
        m_callback(message.device, message.message, message.instance, message.param1, message.param2, message.param3);
    }
}

}  // namespace kvtapi
