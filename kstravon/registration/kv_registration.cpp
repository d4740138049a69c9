#include "registration/kv_registration.h"

#include <mutex>

#include "conversations/cnv_registration.h"

void Kv_RegisterProgramPrototypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Cnv_RegisterConversationStates();
    });
}
