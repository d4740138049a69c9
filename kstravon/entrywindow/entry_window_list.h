// The Window menu of an entry window: the open entry windows, numbered, nine at most and then
// "&More Windows...", and back from a chosen item to the entry's name.
#pragma once

#include <windows.h>

#include <afx.h>

#include <vector>

struct Kv_Window_Menu_Item {
    UINT id;
    CString text;
};

constexpr UINT Kv_First_Window_Item = 32817;
constexpr UINT Kv_More_Windows_Item = 32826;
constexpr int Kv_Most_Window_Items = 9;

// The items for the entry names in order: "&<n> <prefix><name>" as 32817 + index; with more
// than nine names, the tenth item is "&More Windows..." (moreText) as 32826.
std::vector<Kv_Window_Menu_Item> Kv_WindowMenuItems(const std::vector<CString>& names, const CString& prefix,
                                                    const CString& moreText);
// The entry's name from an item's text: the "&<n> " and the prefix removed (empty when the
// text is not such an item).
CString Kv_EntryNameOfWindowItem(const CString& text, const CString& prefix);
