// Osc_Shell_List<T>: the children of one shell folder (the files of a folder, the drives of
// My Computer) as items of type T, in the order the shell enumerates them.
//
// T is default-constructible and assignable and fills itself from one enumerated child:
//   void SetFromShellData(const Osc_Shell_Data& child);
// (attributes, absolute item-id list, display name and find data; the list is the
// enumeration's and must be copied).
#pragma once

#include <functional>

#include "classes/base/gfclist.h"
#include "classes/win32/services/osc_shell_data.h"

// Calls add for every child of the folder whose shell attributes share a bit with mode;
// returns how many were added. A folder the shell cannot open gives none; a failing shell
// call ends the enumeration quietly with the children added so far, except a child's find
// data, which some shells do not give (drive roots; every item under Wine): that child is
// added with zeroed find data. An empty list is the desktop itself.
int Osc_EnumerateShellFolder(LPCITEMIDLIST folder, ULONG mode, const std::function<void(const Osc_Shell_Data&)>& add);

template <class T>
class Osc_Shell_List {
public:
    Osc_Shell_List() = default;
    virtual ~Osc_Shell_List() = default;
    Osc_Shell_List(const Osc_Shell_List&) = delete;
    Osc_Shell_List& operator=(const Osc_Shell_List&) = delete;

    // Appends the folder's children that the mode selects; returns how many.
    int Enumerate(LPCITEMIDLIST folder, ULONG mode) {
        return Osc_EnumerateShellFolder(folder, mode, [this](const Osc_Shell_Data& child) {
            T item;
            item.SetFromShellData(child);
            m_items.AddTail(item);
        });
    }

    Gfc_Link_List<T>& Items() { return m_items; }

private:
    Gfc_Link_List<T> m_items;
};
