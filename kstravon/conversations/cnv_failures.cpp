/*
 * Turns a failed step into a thrown, heap-allocated Exc_Communication_Error; end of file counts
 * too, since good() is tested.
 */
#include "conversations/cnv_failures.h"

#include "classes/base/exc_runtime.h"

void Cnv_ThrowCommunicationError(const char* where) {
    (void)where;  // the throw site names the step
    Exc_Communication_Error* e = new Exc_Communication_Error;
    EXC_THROW(e);
}

void Cnv_RequireGood(const std::ios& stream, const char* where) {
    if (!stream.good()) Cnv_ThrowCommunicationError(where);
}
