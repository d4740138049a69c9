// Replaces the program's one message-box function for the tests: boxes are recorded,
// answered at once, and never shown.
#pragma once

#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace kv_test {

struct RecordedBox {
    std::string text;
    unsigned type;
    unsigned helpId = 0;
};

// Installs the recording handler (answer IDOK) and forgets earlier boxes.
void InstallMessageBoxRecorder();
// The boxes shown since the last call, oldest first; the record is emptied.
std::vector<RecordedBox> TakeRecordedBoxes();
// The answer the next boxes get (IDOK unless set).
void SetMessageBoxAnswer(int answer);

// What happens while a box is up, as a user would act on seeing it (post input to the
// program, say); null for nothing. Runs on the thread that shows the box, after it was
// recorded. Keeps its effect until replaced; ScopedMessageBoxReaction replaces it for a scope.
void SetMessageBoxReaction(std::function<void(const RecordedBox&)> reaction);

class ScopedMessageBoxReaction {
public:
    explicit ScopedMessageBoxReaction(std::function<void(const RecordedBox&)> reaction) {
        SetMessageBoxReaction(std::move(reaction));
    }
    ~ScopedMessageBoxReaction() { SetMessageBoxReaction(nullptr); }
    ScopedMessageBoxReaction(const ScopedMessageBoxReaction&) = delete;
    ScopedMessageBoxReaction& operator=(const ScopedMessageBoxReaction&) = delete;
};

}  // namespace kv_test
