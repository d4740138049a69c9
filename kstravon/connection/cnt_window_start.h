// Cnt_Window_Start: an entry's window started for a call on a worker thread of its own, so that
// answer mode goes on with the call while the window makes its frame (Cnv_Call_Receiver::
// beginCall). The worker runs the starter once and ends; Wait waits for its end. A start nobody
// asked about is waited for when it goes: the worker never outlives what it was given.
#pragma once

#include <afx.h>

#include <functional>
#include <memory>

#include "conversations/cnv_window_start.h"

class Cnt_Window_Start : public Cnv_Window_Start {
public:
    // Starts the entry's window and returns once it is up (true) or could not start (false).
    using Starter = std::function<bool(const CString& entryName)>;

    // Begins the start; null when the worker could not be made (the starter never ran).
    static std::unique_ptr<Cnt_Window_Start> Begin(const CString& entryName, Starter starter);
    ~Cnt_Window_Start() override;
    Cnt_Window_Start(const Cnt_Window_Start&) = delete;
    Cnt_Window_Start& operator=(const Cnt_Window_Start&) = delete;

    bool Wait() override;

    class Worker;

private:
    explicit Cnt_Window_Start(std::unique_ptr<Worker> worker);

    std::unique_ptr<Worker> m_worker;
    bool m_waited = false;
    bool m_up = false;
};
