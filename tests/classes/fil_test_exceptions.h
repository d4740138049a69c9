// Catching the system's pointer-thrown exceptions in tests, and reading their fields.
#pragma once

#include <gtest/gtest.h>
#include <afx.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

namespace kv_test {

struct ExceptionDeleter {
    void operator()(CException* e) const {
        if (e) e->Delete();
    }
};
template <class E>
using OwnedException = std::unique_ptr<E, ExceptionDeleter>;

// Runs the action and returns the E it throws; null (and a test failure) when it throws
// nothing or something else.
template <class E>
OwnedException<E> CatchThrown(const std::function<void()>& action) {
    try {
        action();
    } catch (E* e) {
        return OwnedException<E>(e);
    } catch (CException* e) {
        ADD_FAILURE() << "another exception class was thrown";
        e->Delete();
        return nullptr;
    }
    ADD_FAILURE() << "nothing was thrown";
    return nullptr;
}

// The text of one field of an exception class's own part ("Description", "File", ...).
template <class E>
std::string FieldText(const E& e, const char* label) {
    std::string text;
    E::Fields(e, [&](const char* name, const auto& value) {
        if (std::string(name) != label) return;
        std::ostringstream os;
        os << value;
        text = os.str();
    });
    return text;
}

}  // namespace kv_test
