#include "classes/base/exc_stack.h"

#include "classes/base/exc_base.h"

Exc_Exception_Stack::~Exc_Exception_Stack() {
    GetPendingLock().Lock();
    while (CException* e = Pop()) e->Delete();
    GetPendingLock().Unlock();
}

std::istream& Exc_Exception_Stack::ReadFrom(std::istream& is) { return is; }

std::ostream& Exc_Exception_Stack::WriteTo(std::ostream& os) const {
    ForEachFromTop([&os](CException* e) {
        if (!e->IsKindOf(RUNTIME_CLASS(Exc_Exception))) return true;
        static_cast<Exc_Exception*>(e)->WriteTo(os);
        os << '\n' << std::flush;
        if (os.fail()) {
            os.clear();  // a stream without a buffer stays bad: then there is no point going on
            if (os.bad()) return false;
        }
        return true;
    });
    return os;
}

void Exc_Exception_Stack::Push(CException* e) {
    // A null entry could not be written or ended, and would end the destructor's loop early.
    if (e) Gfc_Stack<CException*>::Push(e);
}

CException* Exc_Exception_Stack::Pop() {
    if (IsEmpty()) return nullptr;
    return Gfc_Stack<CException*>::Pop();
}

Exc_Exception_Stack& Exc_Exception_Stack::GetPending() {
    // Never destroyed: threads may still push while the process ends, and what is pending
    // then goes with the process.
    static Exc_Exception_Stack* const pending = new Exc_Exception_Stack;
    return *pending;
}

Osc_Counted_CriticalSection& Exc_Exception_Stack::GetPendingLock() {
    // Never deleted: stacks of threads that end late take it in their destructors.
    static Osc_Counted_CriticalSection* const lock = new Osc_Counted_CriticalSection;
    return *lock;
}
