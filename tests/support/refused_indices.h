// A check for calls that take an index into a table of the class library (panes, parts): an
// index outside the table is refused with CInvalidArgException, never read past the table.
#pragma once

#include <gtest/gtest.h>

#include <afx.h>

#include <functional>
#include <string>
#include <vector>

namespace kv_test {

// Success when each call throws CInvalidArgException for each index; the failure names every
// index and call (by its place in the list) that did not.
inline ::testing::AssertionResult EachCallRefusesEachIndex(const std::vector<int>& indices,
                                                           const std::vector<std::function<void(int)>>& calls) {
    std::string accepted;
    for (int nIndex : indices) {
        for (size_t n = 0; n < calls.size(); ++n) {
            try {
                calls[n](nIndex);
                accepted += " index " + std::to_string(nIndex) + " by call " + std::to_string(n) + ";";
            } catch (CInvalidArgException* e) {
                e->Delete();
            }
        }
    }
    if (accepted.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "accepted:" << accepted;
}

}  // namespace kv_test
