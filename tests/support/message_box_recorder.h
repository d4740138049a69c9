// Replaces the program's one message-box function for the tests: boxes are recorded,
// answered at once, and never shown.
#pragma once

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

}  // namespace kv_test
