// Text of a shell display-name result (the STRRET that IShellFolder::GetDisplayNameOf fills).
#pragma once

#include <afx.h>
#include <shlobj.h>

// Sets text from the result by its kind: a wide string (converted with the ANSI code page),
// text at an offset into the item-id list, or the characters held in the result itself.
// A wide string belongs to whoever received the result; it is freed here (with the task
// allocator, as the shell requires) and the result then holds an empty text of its own, so
// the result may be passed again without harm. An unknown kind gives an empty text.
void Gfc_AssignFromStrRet(CString& text, STRRET& result, LPCITEMIDLIST itemIds);
