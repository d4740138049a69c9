// A stage thread keeps the failure it met (an exception thrown as a CException pointer) until
// its owner takes it; one that nobody takes is deleted here, and the slot left empty.
#pragma once

#include <exception>

#include <afx.h>

inline void Xfr_DeleteUntakenFailure(std::exception_ptr& failure) {
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    failure = nullptr;
}
