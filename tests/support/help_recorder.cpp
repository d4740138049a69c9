/*
 * Stands in for the help call: each request goes into a list shared under one lock, and the caller
 * gets TRUE.
 */
#include "support/help_recorder.h"

#include <afxwin.h>

#include <mutex>

namespace kv_test {
namespace {

std::mutex g_helpLock;
std::vector<RecordedHelp> g_requests;

BOOL AFXAPI RecordHelp(HWND hWndMain, LPCTSTR, UINT nCmd, DWORD_PTR dwData) {
    std::lock_guard<std::mutex> hold(g_helpLock);
    g_requests.push_back({nCmd, dwData, hWndMain});
    return TRUE;
}

}  // namespace

void InstallHelpRecorder() {
    KvSetWinHelpHandler(&RecordHelp);
    TakeRecordedHelp();
}

std::vector<RecordedHelp> TakeRecordedHelp() {
    std::lock_guard<std::mutex> hold(g_helpLock);
    std::vector<RecordedHelp> taken;
    // Swapped while the lock is held, so no request is lost or returned twice.
    taken.swap(g_requests);
    return taken;
}

}  // namespace kv_test
