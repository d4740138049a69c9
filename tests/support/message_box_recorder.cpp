/*
 * Answers message boxes without showing them: each is recorded, passed to the reaction if one is
 * set, and given the preset answer. Reaction and answer stay in force until changed or the
 * recorder is installed again.
 */
#include "support/message_box_recorder.h"

#include <afxwin.h>

#include <mutex>

namespace {

// Boxes may be shown on any thread of the program under test.
std::mutex g_boxesLock;
std::vector<kv_test::RecordedBox> g_boxes;  // guarded by g_boxesLock
int g_answer = IDOK;                        // guarded by g_boxesLock
std::function<void(const kv_test::RecordedBox&)> g_reaction;  // guarded by g_boxesLock

int AFXAPI RecordMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    const kv_test::RecordedBox box{lpszText ? lpszText : "", nType, nIDHelp};
    std::function<void(const kv_test::RecordedBox&)> reaction;
    int answer;
    {
        std::lock_guard<std::mutex> hold(g_boxesLock);
        g_boxes.push_back(box);
        // Copied to run after the lock is released: a reaction that takes the boxes or sets an
        // answer locks the same non-recursive mutex.
        reaction = g_reaction;
        // Read before the reaction runs, so an answer set there counts from the next box.
        answer = g_answer;
    }
    if (reaction) reaction(box);
    return answer;
}

}  // namespace

void kv_test::InstallMessageBoxRecorder() {
    {
        std::lock_guard<std::mutex> hold(g_boxesLock);
        g_boxes.clear();
        g_answer = IDOK;
        g_reaction = nullptr;
    }
    KvSetMessageBoxHandler(&RecordMessageBox);
}

std::vector<kv_test::RecordedBox> kv_test::TakeRecordedBoxes() {
    std::lock_guard<std::mutex> hold(g_boxesLock);
    std::vector<RecordedBox> boxes;
    boxes.swap(g_boxes);
    return boxes;
}

void kv_test::SetMessageBoxReaction(std::function<void(const RecordedBox&)> reaction) {
    std::lock_guard<std::mutex> hold(g_boxesLock);
    g_reaction = std::move(reaction);
}

void kv_test::SetMessageBoxAnswer(int answer) {
    std::lock_guard<std::mutex> hold(g_boxesLock);
    g_answer = answer;
}
