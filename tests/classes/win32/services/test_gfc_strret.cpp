#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "classes/win32/services/gfc_strret.h"

TEST(GfcStrRet, EachKindOfResult) {
    CString text("old");

    STRRET held = {};
    held.uType = STRRET_CSTR;
    std::strcpy(held.cStr, "Held Here");
    Gfc_AssignFromStrRet(text, held, nullptr);
    EXPECT_EQ(CString("Held Here"), text);

    // Text at an offset into the item-id list.
    std::vector<char> list(32, '\0');
    std::strcpy(&list[10], "In The List");
    STRRET offset = {};
    offset.uType = STRRET_OFFSET;
    offset.uOffset = 10;
    Gfc_AssignFromStrRet(text, offset, reinterpret_cast<LPCITEMIDLIST>(list.data()));
    EXPECT_EQ(CString("In The List"), text);

    // A wide string is converted, and freed with the task allocator.
    const wchar_t wide[] = L"Wide Name";
    STRRET owned = {};
    owned.uType = STRRET_WSTR;
    owned.pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof wide));
    std::memcpy(owned.pOleStr, wide, sizeof wide);
    Gfc_AssignFromStrRet(text, owned, nullptr);
    EXPECT_EQ(CString("Wide Name"), text);
    EXPECT_EQ(static_cast<UINT>(STRRET_CSTR), owned.uType);
    // Passed again, the result gives its own empty text instead of the freed string.
    Gfc_AssignFromStrRet(text, owned, nullptr);
    EXPECT_TRUE(text.IsEmpty());

    STRRET unknown = {};
    unknown.uType = 77;
    text = "old";
    Gfc_AssignFromStrRet(text, unknown, nullptr);
    EXPECT_TRUE(text.IsEmpty());
}
