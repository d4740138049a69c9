#include "support/message_box_recorder.h"

void kv_test::InstallMessageBoxRecorder() {}
std::vector<kv_test::RecordedBox> kv_test::TakeRecordedBoxes() { return {}; }
void kv_test::SetMessageBoxAnswer(int) {}
