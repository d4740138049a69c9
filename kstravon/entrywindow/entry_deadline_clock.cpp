/*
 * Chooses the clock for delivery deadlines: the system time, or that time shifted by the seconds
 * written in a file named by an environment variable. Install chooses once, but the file is read
 * again at each clock call, so an edit takes effect without another Install. An unreadable,
 * oversized or malformed file means no shift.
 */
#include "entrywindow/entry_deadline_clock.h"

#include <windows.h>

#include <afxdisp.h>

#include "entrywindow/entry_delivery_deadline.h"
#include "kv_scoped_handle.h"

namespace Entry_Deadline_Clock {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The file's bytes, when it can be read whole within kMostFileBytes.
bool ReadSmallFile(const CString& path, std::string& text) {
    KvScopedHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // The one extra byte reveals a file over the limit, which is refused instead of cut short.
    char buffer[kMostFileBytes + 1];
    DWORD read = 0;
    if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) || read > kMostFileBytes) return false;
    text.assign(buffer, read);
    return true;
}

COleDateTime SystemClock() { return COleDateTime::GetCurrentTime(); }

COleDateTime AheadBy(const CString& path) {
    std::string text;
    const long long seconds = ReadSmallFile(path, text) ? SecondsAheadIn(text) : 0;
    // Both parts keep the sign: -90000 seconds becomes -1 day and -3600 seconds.
    const long days = static_cast<long>(seconds / (24 * 60 * 60));
    const int rest = static_cast<int>(seconds % (24 * 60 * 60));
    return COleDateTime::GetCurrentTime() + COleDateTimeSpan(days, 0, 0, rest);
}

}  // namespace

long long SecondsAheadIn(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    long long seconds = 0;
    size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        seconds = seconds * 10 + (text[at] - '0');
        // Tested after each digit, so a long run of digits ends here before the sum can keep
        // growing.
        if (seconds > kMostSeconds) return 0;
    }
    if (digits == 0) return 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    // Anything but blanks after the number voids it: "12x" gives 0, not 12.
    if (at != text.size()) return 0;
    return negative ? -seconds : seconds;
}

bool Install() {
    char path[MAX_PATH] = "";
    const DWORD length = ::GetEnvironmentVariableA(kFileVariable, path, sizeof path);
    // Zero means unset or empty; a length of at least the buffer size means the path did not fit.
    if (length == 0 || length >= sizeof path) {
        Req_Delivery_Deadline::SetClock(&SystemClock);
        return false;
    }
    const CString file(path);
    // The lambda holds its own copy of the path, since the local buffer is gone when the clock
    // runs.
    Req_Delivery_Deadline::SetClock([file] { return AheadBy(file); });
    return true;
}

}  // namespace Entry_Deadline_Clock
