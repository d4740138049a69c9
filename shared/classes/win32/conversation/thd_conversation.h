// Thd_Conversation: a worker thread that runs a copy of one conversation, so the conversation
// that started it (or the window thread) goes on at once. The copy is deleted when the thread
// ends; a failure that escapes it is shown to the user and ended.
#pragma once

#include "classes/win32/base/thd_work.h"

class Cnv_Conversation;

class Thd_Conversation : public Thd_Worker {
public:
    Thd_Conversation();
    ~Thd_Conversation() override;

    // Takes a copy of the conversation and starts the thread (it deletes itself when it
    // ends); the creation result. On FALSE the caller deletes the thread object.
    BOOL Start(const Cnv_Conversation& conversation);

    int Run() override;
    int ExitInstance() override;
    // The conversation ends through its stream; nothing to signal here.
    void Stop() override {}

private:
    Cnv_Conversation* m_conversation = nullptr;  // owned; touched only by the thread once started
};
