/*
 * Holds the process's one answer-mode pointer in an atomic, without owning the object.
 */
#include "connection/cnt_answer_mode.h"

#include <atomic>

namespace {
std::atomic<Cnt_Answer_Mode*> g_answerMode{nullptr};
}  // namespace

Cnt_Answer_Mode* Cnt_Answer_Mode::Get() { return g_answerMode.load(); }

void Cnt_Answer_Mode::Set(Cnt_Answer_Mode* answerMode) { g_answerMode.store(answerMode); }
