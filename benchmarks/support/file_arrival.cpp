/*
 * Polls a folder through file attributes and directory listings, never opening the files.
 * WatchArrival combines the two checks and stamps both events from the caller's watch.
 */
#include "support/file_arrival.h"

#include <windows.h>

namespace kv_bench {

bool AnyByteIn(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool any = false;
    do {
        // Both halves count: a file of exactly 4 GB has a low half of zero.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (found.nFileSizeLow || found.nFileSizeHigh))
            any = true;
    } while (!any && ::FindNextFileA(search, &found));
    ::FindClose(search);
    return any;
}

bool FileHolds(const std::string& path, unsigned long long size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    return ((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) == size;
}

bool WatchArrival(const Stopwatch& watch, const std::string& folder, const std::string& name,
                  unsigned long long size, double limitSeconds, Arrival& arrival,
                  const std::atomic<bool>* giveUp) {
    const std::string path = folder + "\\" + name;
    // The limit counts from the watch's last restart, not from this call. On giving up, a first
    // byte already seen stays in arrival.
    while (watch.Seconds() < limitSeconds && !(giveUp && *giveUp)) {
        // FileHolds also covers a delivery of size 0, whose empty file AnyByteIn would never
        // report. Once set, firstByte is not overwritten.
        if (arrival.firstByte < 0 && (AnyByteIn(folder) || FileHolds(path, size))) arrival.firstByte = watch.Seconds();
        if (arrival.firstByte >= 0 && FileHolds(path, size)) {
            arrival.whole = watch.Seconds();
            return true;
        }
        // The first byte is the figure that needs the fine step; the whole delivery takes seconds.
        ::Sleep(arrival.firstByte < 0 ? 1 : 5);
    }
    return false;
}

}  // namespace kv_bench
