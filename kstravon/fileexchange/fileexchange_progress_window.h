// What a file task's display needs of the progress window and of the entry it runs for. The
// progress window lives in the entry's UI thread; the display reaches it from the task's
// worker threads through its figures (under the window's own lock) and posted requests.
#pragma once

#include <afx.h>

#include <functional>
#include <memory>

// The figures the progress window draws, 64-bit throughout (files above 4 GB show true
// figures). Changed marks what the display wrote since the window last drew.
struct FileExchange_Progress_Figures {
    enum Changed : unsigned {
        kCount = 1u << 0,
        kFirstName = 1u << 1,
        kSecondName = 1u << 2,
        kCompressed = 1u << 3,
        kFlag1 = 1u << 4,
        kFlag2 = 1u << 5,
        kProgress = 1u << 6,  // the time, sizes, rate and time left
    };
    unsigned fileIndex = 0;
    unsigned fileCount = 0;
    // Sending: the file's name in the first, receiving: the local path in the first and the
    // announced name in the second.
    CString firstName;
    CString secondName;
    bool compressed = false;
    bool flag1 = false;
    bool flag2 = false;
    unsigned long long elapsedSeconds = 0;
    unsigned long long fileSize = 0;
    unsigned long long fileDone = 0;
    unsigned long long batchSize = 0;
    unsigned long long batchDone = 0;
    unsigned long long bytesPerSecond = 0;  // 0: not known yet
    unsigned long long secondsLeft = 0;
    bool rateKnown = false;
    unsigned changed = 0;
};

// The progress window as seen from a worker thread. Its object exists from the request on;
// its window appears when the entry's UI thread has made it (or never, when that thread is
// closing or hung).
class FileExchange_Progress_Window {
public:
    virtual ~FileExchange_Progress_Window() = default;
    // Whether the window has been made and not closed.
    virtual bool Exists() const = 0;
    // Waits until the window is made or closed, at most timeoutMs; whether it exists then.
    virtual bool WaitUntilMade(DWORD timeoutMs) = 0;
    // Lets `change` update the figures under the window's lock (taken without time-out).
    // Figures stored before the window is made are shown when it is made.
    virtual void UpdateFigures(const std::function<void(FileExchange_Progress_Figures&)>& change) = 0;
    // Asks the window to draw its figures again.
    virtual void PostRefresh() = 0;
    // Asks the window to close (at once when it is made later).
    virtual void PostClose() = 0;
};

class FileExchange_Display;

// The entry a display works for: its frame makes progress windows, its connection manager is
// held connected while a display exists.
class FileExchange_Display_Owner {
public:
    virtual ~FileExchange_Display_Owner() = default;
    // Asks the entry's UI thread to make and show a progress window for the display (the
    // sending or the receiving layout); returns at once. Null when it cannot be asked.
    virtual std::shared_ptr<FileExchange_Progress_Window> RequestWindow(FileExchange_Display& display,
                                                                        bool sending) = 0;
    virtual void AddConnectRef() = 0;
    virtual void ReleaseConnectRef() = 0;
    // The connection manager's flag the window shows once it is up (the second flag).
    virtual bool GetConnectionFlag() const = 0;
};
