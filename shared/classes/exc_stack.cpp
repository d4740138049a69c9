/*
 * Keeps pending exceptions in a vector whose back is the top: Push and Pop work there, and WriteTo
 * walks from it downwards. The destructor takes the shared lock itself; Push, Pop and WriteTo do
 * not, so locking around them is up to the caller.
 */
#include "classes/exc_stack.h"

#include "classes/exc_base.h"

Exc_Exception_Stack::~Exc_Exception_Stack() {
    GetPendingLock().Lock();
    while (CException* e = Pop()) e->Delete();
    GetPendingLock().Unlock();
}

std::istream& Exc_Exception_Stack::ReadFrom(std::istream& is) { return is; }

std::ostream& Exc_Exception_Stack::WriteTo(std::ostream& os) const {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        CException* e = *it;
        // This check makes the cast below valid; exceptions of other classes are passed over.
        if (!e->IsKindOf(RUNTIME_CLASS(Exc_Exception))) continue;
        static_cast<Exc_Exception*>(e)->WriteTo(os);
        os << '\n' << std::flush;
        if (os.fail()) {
            // Clearing the state lets the next exception be written after one has failed.
            os.clear();  // a stream without a buffer stays bad: then there is no point going on
            if (os.bad()) break;
        }
    }
    return os;
}

void Exc_Exception_Stack::Push(CException* e) { m_items.push_back(e); }

CException* Exc_Exception_Stack::Pop() {
    if (m_items.empty()) return nullptr;
    CException* e = m_items.back();
    m_items.pop_back();
    return e;
}

Exc_Exception_Stack& Exc_Exception_Stack::GetPending() {
    static Exc_Exception_Stack pending;
    return pending;
}

Osc_Counted_CriticalSection& Exc_Exception_Stack::GetPendingLock() {
    static Osc_Counted_CriticalSection* lock = new Osc_Counted_CriticalSection;  // outlives the stack
    return *lock;
}
