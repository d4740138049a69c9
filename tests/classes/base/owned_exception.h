#pragma once
// An exception the test made or read back, deleted as the class library's exceptions are.

#include <afx.h>

#include <memory>

#include "classes/base/exc_base.h"

struct Exc_Test_Deleter {
    void operator()(CException* e) const { e->Delete(); }
};
using Owned = std::unique_ptr<Exc_Exception, Exc_Test_Deleter>;
