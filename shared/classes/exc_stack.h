// Exc_Exception_Stack: exceptions that are pending (caught but not yet ended), owned by the
// stack. One process-wide instance; its destructor ends what is still pending under the
// process-wide counted lock.
#pragma once

#include <afx.h>
#include <istream>
#include <ostream>
#include <vector>

#include "classes/win32/osc_sync.h"

class Exc_Exception_Stack {
public:
    Exc_Exception_Stack() = default;
    virtual ~Exc_Exception_Stack();
    // Reads nothing: pending exceptions are not restored from text.
    virtual std::istream& ReadFrom(std::istream& is);
    // Writes every pending exception of ours, top first, each followed by a line feed.
    virtual std::ostream& WriteTo(std::ostream& os) const;

    void Push(CException* e);
    CException* Pop();  // null when empty; the caller then owns the exception
    bool IsEmpty() const { return m_items.empty(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }

    static Exc_Exception_Stack& GetPending();
    static Osc_Counted_CriticalSection& GetPendingLock();

    Exc_Exception_Stack(const Exc_Exception_Stack&) = delete;
    Exc_Exception_Stack& operator=(const Exc_Exception_Stack&) = delete;

private:
    std::vector<CException*> m_items;  // bottom first
};
