/*
 * Builds numbered menu texts from entry names and takes a name back out of such a text, so both
 * functions must keep to the same "&<n> " layout.
 */
#include "entrywindow/entry_window_list.h"

std::vector<Kv_Window_Menu_Item> Kv_WindowMenuItems(const std::vector<CString>& names, const CString& prefix,
                                                    const CString& moreText) {
    std::vector<Kv_Window_Menu_Item> items;
    for (size_t i = 0; i < names.size(); ++i) {
        if (static_cast<int>(i) == Kv_Most_Window_Items) {
            items.push_back({Kv_More_Windows_Item, moreText});
            break;
        }
        CString text;
        text.Format("&%d %s%s", static_cast<int>(i) + 1, static_cast<const char*>(prefix),
                    static_cast<const char*>(names[i]));
        items.push_back({Kv_First_Window_Item + static_cast<UINT>(i), text});
    }
    return items;
}

CString Kv_EntryNameOfWindowItem(const CString& text, const CString& prefix) {
    // One digit is enough because numbering stops at nine: "&3 " passes, while "&10 " fails at its
    // third character.
    if (text.GetLength() < 3 || text[0] != '&' || text[1] < '1' || text[1] > '9' || text[2] != ' ') return CString();
    const CString rest = text.Mid(3);
    if (rest.Left(prefix.GetLength()) != prefix) return CString();
    return rest.Mid(prefix.GetLength());
}
