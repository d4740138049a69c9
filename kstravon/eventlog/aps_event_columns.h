// The widths of the deliveries log's columns when the window opens.
#pragma once

class Gui_List_Control;

// Widens each column of the log that still has its first width (the width in characters that
// the event gives it; nothing the user set and the window kept) to show the texts of its rows
// whole: a date and time, an event text or a folder is longer than that width. A column grows
// to at most three times its first width, so that one long folder does not push the others
// out of sight; none gets narrower. The window keeps the widths the user set when it closes; a
// fitted width is not kept, and the next opening fits its own rows.
void Aps_FitEventColumns(Gui_List_Control& list);
