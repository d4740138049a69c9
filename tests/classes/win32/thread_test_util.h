// Helpers for tests of the thread framework and the thread registry: a worker whose start,
// job, stop and end a test chooses, a journal the threads write to, the exception log
// captured in a string, and a fixture that bounds every test's time.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/scoped_stream_mode.h"
#include "classes/win32/base/thd_mngr.h"
#include "classes/win32/base/thd_work.h"
#include "support/message_box_recorder.h"
#include "support/wait.h"

namespace kv_test {

// What the threads under test tell the test, in the order they tell it.
class Journal {
public:
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_entries.push_back(entry);
    }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<std::string> entries;
        entries.swap(m_entries);
        return entries;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_entries;
};
inline Journal g_journal;

inline std::string Text(const CString& s) { return std::string(static_cast<LPCTSTR>(s)); }

// Waits on an event for at most the patience; true when it was signalled.
inline bool WaitSignalled(HANDLE hEvent, DWORD patienceMs = kPatienceMs) {
    return ::WaitForSingleObject(hEvent, patienceMs) == WAIT_OBJECT_0;
}

// Bounded wait for a thread's end, then its exit code (0xDEAD when it did not end).
inline DWORD ExitCodeAfterEnd(HANDLE hThread) {
    DWORD code = 0xDEAD;
    if (::WaitForSingleObject(hThread, kPatienceMs) == WAIT_OBJECT_0) ::GetExitCodeThread(hThread, &code);
    return code;
}

// A copy of a thread's handle that stays valid after its object deleted itself.
inline HANDLE DuplicateThreadHandle(HANDLE hThread) {
    HANDLE hCopy = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), hThread, ::GetCurrentProcess(), &hCopy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return hCopy;
}

// A worker whose steps the test chooses. Unless told otherwise it starts, then waits (for
// at most the patience) until it is stopped or told to finish, and ends.
class TestWorker : public Thd_Worker {
public:
    std::function<BOOL(TestWorker&)> onInit;  // instead of a plain start; call Thd_Worker::InitInstance
    std::function<void(TestWorker&)> onRun;   // instead of waiting for Stop or Finish
    std::function<void(TestWorker&)> onExit;  // before the base's ExitInstance
    bool ignoreStop = false;                  // Stop is journalled but changes nothing
    int exitCodeOffset = 0;                   // added to the base's exit code

    Osc_Event stopped{FALSE, TRUE};
    Osc_Event finish{FALSE, TRUE};
    std::atomic<bool> exitRan{false};
    std::atomic<int>* destroyed = nullptr;  // counts the destruction of self-deleting objects

    explicit TestWorker(const char* name = nullptr) {
        if (name) SetName(name);
    }
    ~TestWorker() override {
        if (destroyed) ++*destroyed;
    }

    BOOL InitInstance() override { return onInit ? onInit(*this) : Thd_Worker::InitInstance(); }
    int Run() override {
        if (onRun)
            onRun(*this);
        else
            WaitForStopOrFinish();
        return 0;
    }
    int ExitInstance() override {
        exitRan = true;
        if (onExit) onExit(*this);
        return Thd_Worker::ExitInstance() + exitCodeOffset;
    }
    void Stop() override {
        g_journal.Add("stop " + Text(GetName()));
        if (!ignoreStop) stopped.SetEvent();
    }

    void WaitForStopOrFinish() {
        HANDLE events[2] = {stopped, finish};
        ::WaitForMultipleObjects(2, events, FALSE, kPatienceMs);
    }
    // Starts a worker of this one's family from this thread.
    static bool StartChild(TestWorker* child) { return child->CreateThread(false) != FALSE; }
    // Bounded wait for the end; true when the thread ended (its handle is then closed).
    bool Join() { return WaitForDeath(kPatienceMs) == Thd_Wait_Ended; }
    // Bounded wait for the end, then the thread's exit code (0xDEAD when it did not end).
    DWORD JoinForExitCode() {
        const DWORD code = ExitCodeAfterEnd(m_hThread);
        Join();
        return code;
    }
};

// The exception log, captured for the scope of a test.
class CapturedLog {
public:
    CapturedLog() : m_mode(m_stream, kLogFlags), m_previous(Exc_Exception::SetLogStream(&m_stream)) {}
    ~CapturedLog() { Exc_Exception::SetLogStream(m_previous); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Read once the threads that write have ended.
    std::string Text() const { return m_stream.str(); }
    // The records, each from its own "Process" line (subclass fields come before it and go
    // with the previous record, which the tests here never need).
    std::vector<std::string> Records() const {
        std::vector<std::string> records;
        const std::string text = Text();
        const std::string start = "Process         : ";
        for (size_t at = text.find(start); at != std::string::npos;) {
            const size_t next = text.find(start, at + 1);
            records.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        return records;
    }

private:
    std::ostringstream m_stream;
    ScopedStreamMode m_mode;
    std::ostream* m_previous;
};

// The value of a base field ("Thread", "Catch Line", ...) in a record of the log.
inline std::string LogField(const std::string& record, const std::string& label) {
    std::string key = label;
    key.resize(16, ' ');
    key += ": ";
    const size_t at = record.find(key);
    if (at == std::string::npos) return "<no " + label + ">";
    const size_t from = at + key.size();
    return record.substr(from, record.find('\n', from) - from);
}

inline bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether a recorded source path names the given file of the class library, whichever
// separators the build used.
inline bool IsSourceFile(std::string path, const std::string& tail) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return EndsWith(path, tail);
}

// Ends the program when a test hangs, so that no run waits for ever.
class HangWatchdog {
public:
    explicit HangWatchdog(DWORD limitMs = 60000)
        : m_limitMs(limitMs), m_hDone(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        m_hThread = ::CreateThread(nullptr, 0, &Watch, this, 0, nullptr);
    }
    ~HangWatchdog() {
        ::SetEvent(m_hDone);
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        ::CloseHandle(m_hDone);
    }
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

private:
    static DWORD WINAPI Watch(LPVOID pParam) {
        HangWatchdog* self = static_cast<HangWatchdog*>(pParam);
        if (::WaitForSingleObject(self->m_hDone, self->m_limitMs) == WAIT_TIMEOUT) {
            std::fprintf(stderr, "A thread test hung; the program ends here.\n");
            std::fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
        return 0;
    }

    DWORD m_limitMs;
    HANDLE m_hDone;
    HANDLE m_hThread = nullptr;
};

// Every test starts and ends with an empty registry and no recorded boxes, within a bounded
// time.
class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        TakeRecordedBoxes();
        g_journal.Take();
        ASSERT_EQ(0, Thd_Manager::Instance().GetCount()) << "a thread of an earlier test is still registered";
    }
    void TearDown() override {
        EXPECT_EQ(0, Thd_Manager::Instance().GetCount());
        Thd_Manager::Instance().SetFamilyStopWait(Thd_Manager::kFamilyStopWaitMs);
    }

    HangWatchdog watchdog;
};

}  // namespace kv_test
