#include "eventlog/aps_event_columns.h"

#include <algorithm>

#include "classes/win32/gui/lists/gui_list_control.h"
#include "events/aps_event.h"

void Aps_FitEventColumns(Gui_List_Control& list) {
    if (!list.GetSafeHwnd()) return;
    // The first width of a column is the one the list gave it: "Www" a third at a time.
    int perCharacter = 0;
    {
        CClientDC dc(&list);
        CFont* font = list.GetFont();
        CFont* previous = font ? dc.SelectObject(font) : nullptr;
        perCharacter = dc.GetTextExtent("Www").cx / 3;
        if (previous) dc.SelectObject(previous);
    }
    for (int column = 0; column < Aps_Event::kColumnCount; ++column) {
        const int first = perCharacter * Aps_Event::ColumnWidthInChars(column);
        if (first <= 0 || list.GetColumnWidth(column) != first) continue;
        list.SetColumnWidth(column, LVSCW_AUTOSIZE);
        const int fitted = list.GetColumnWidth(column);
        list.fitColumn(column, first, std::max(first, std::min(fitted, 3 * first)));
    }
}
