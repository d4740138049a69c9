// One application of the layer (lineInitialize): its callback and the queue of messages for
// it. A worker thread of its own calls the callback, one message at a time and in the order
// they were posted, never while the layer's lock is held, so the callback may call the layer.
#pragma once

#include <windows.h>

#include <deque>

#include "kv_scoped_handle.h"
#include "tapi_layer.h"

namespace kvtapi {

struct Message {
    DWORD device;        // the line or call the message is about (0 for replies)
    DWORD message;       // LINE_*
    DWORD_PTR instance;  // the callback instance the line was opened with
    DWORD_PTR param1, param2, param3;
};

class App {
public:
    App(HLINEAPP handle, LINECALLBACK callback);
    // Starts the worker; false when it cannot.
    bool Start();
    HLINEAPP Handle() const { return m_handle; }

    // Under the layer's lock: queues a message (dropped once stopping).
    void Post(const Message& message);
    // Under the layer's lock: no more messages; what is queued is thrown away.
    void BeginStop();
    // Without the lock, after BeginStop: waits for the worker and deletes the object. Called
    // on the worker itself (from inside the callback), the worker deletes it when the
    // callback returns.
    void FinishStop();

private:
    ~App();
    static DWORD WINAPI WorkerMain(void* self);
    void Work();

    const HLINEAPP m_handle;
    const LINECALLBACK m_callback;
    KvScopedHandle m_wake;      // set when a message is queued or the app stops
    KvScopedHandle m_thread;
    DWORD m_threadId = 0;
    // Guarded by the layer's lock:
    std::deque<Message> m_queue;
    bool m_stopping = false;
    bool m_deleteOnExit = false;
};

}  // namespace kvtapi
