// Exc_Exception_Stack: exceptions that are pending (caught but not yet ended), owned by the
// stack. A stack's destructor ends what is still pending under the process-wide counted lock;
// the process-wide stack (GetPending) is never destroyed.
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>

#include "classes/base/gfcstack.h"
#include "classes/base/osc_sync.h"

class Exc_Exception_Stack : public Gfc_Stack<CException*> {
public:
    Exc_Exception_Stack() = default;
    ~Exc_Exception_Stack() override;
    // Reads nothing: pending exceptions are not restored from text.
    virtual std::istream& ReadFrom(std::istream& is);
    // Writes every pending exception of ours, top first, each followed by a line feed.
    virtual std::ostream& WriteTo(std::ostream& os) const;

    // Takes ownership of the exception; a null pointer is ignored.
    void Push(CException* e);
    CException* Pop();  // null when empty; the caller then owns the exception

    static Exc_Exception_Stack& GetPending();
    static Osc_Counted_CriticalSection& GetPendingLock();
};
