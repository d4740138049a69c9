// Helpers of the shell tests: item-id lists owned for a scope, lists written byte by byte,
// and checks that report the caller's line.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "classes/win32/services/bse_shell_object.h"

namespace kv_test {

// An item-id list freed through the shell's allocator when the scope ends.
class ScopedIDList {
public:
    explicit ScopedIDList(LPITEMIDLIST itemIds = nullptr) : m_itemIds(itemIds) {}
    ~ScopedIDList() { Bse_Shell_Object::FreeIDList(m_itemIds); }
    ScopedIDList(const ScopedIDList&) = delete;
    ScopedIDList& operator=(const ScopedIDList&) = delete;
    LPITEMIDLIST get() const { return m_itemIds; }
    void reset(LPITEMIDLIST itemIds) {
        Bse_Shell_Object::FreeIDList(m_itemIds);
        m_itemIds = itemIds;
    }
    operator LPCITEMIDLIST() const { return m_itemIds; }

private:
    LPITEMIDLIST m_itemIds;
};

// A list in the test's own memory: each item is its data bytes, its count put in front.
class HandMadeIDList {
public:
    HandMadeIDList(std::initializer_list<std::vector<unsigned char>> items) {
        for (const auto& data : items) {
            const size_t size = data.size() + 2;
            m_bytes.push_back(static_cast<unsigned char>(size & 0xFF));
            m_bytes.push_back(static_cast<unsigned char>(size >> 8));
            m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        }
        m_bytes.push_back(0);
        m_bytes.push_back(0);
    }
    operator LPCITEMIDLIST() const { return reinterpret_cast<LPCITEMIDLIST>(m_bytes.data()); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};

inline std::string BytesOf(LPCITEMIDLIST itemIds) {
    const UINT size = Bse_Shell_Object::SizeOfIDList(itemIds);
    return std::string(reinterpret_cast<const char*>(itemIds), size);
}

// The two lists hold the same bytes.
inline ::testing::AssertionResult SameIDList(LPCITEMIDLIST expected, LPCITEMIDLIST actual) {
    if (!expected || !actual)
        return expected == actual ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << "one list is null";
    if (BytesOf(expected) != BytesOf(actual))
        return ::testing::AssertionFailure() << "lists of " << Bse_Shell_Object::SizeOfIDList(expected) << " and "
                                             << Bse_Shell_Object::SizeOfIDList(actual) << " bytes differ";
    return ::testing::AssertionSuccess();
}

// The file-system path of a list, or "" when it has none.
inline std::string PathOf(LPCITEMIDLIST itemIds) {
    char path[MAX_PATH] = "";
    return itemIds && ::SHGetPathFromIDListA(itemIds, path) ? std::string(path) : std::string();
}

}  // namespace kv_test
