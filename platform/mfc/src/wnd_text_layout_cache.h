// The text-layout cache of each font the program's windows are given, held for the life of
// the process.
//
// Edit controls lay their text out through the system's script functions, which keep one
// cache per font, shared by every user of that font in the process and freed when the last
// one lets go. Wine's script functions make such a cache wrongly when two threads make one for
// the same font at the same moment: the loser frees its own cache but leaves it in the shared
// list, and the next lookup of any font reads freed memory (a crash some calls later, in the
// middle of an unrelated text layout). Two entry windows each showing a progress dialog on
// its own thread did exactly that. A cache held from the moment a window of ours is given the
// font is found by every later user, so none of them makes one; it is filled with what Latin
// text needs before it is shared, since Wine fills a shared cache's tables without a lock.
#pragma once

#include <windows.h>

// Makes and keeps the cache of the font unless one is held already. Called for every font a
// window of ours is given (a dialog is given its font before its controls are made) and by
// CWnd::SetFont before the window has the font, so the cache is there before the first layout.
void KvHoldTextLayoutCache(HFONT hFont);
