// The windows that show entries, as other threads and processes find them: an entry's own
// window (top-level frame of class "Kestravon_Entry:" + the entry's name) and the phonebook window
// (class "KestravonPhonebookFrameClass"). When an entry changes, the entry table nudges them
// with the posted command 40011 ("an entry changed"); an entry's window also gets the entry's
// new icon (WM_SETICON, ICON_BIG; the window owns the icon it is given).
#pragma once

#include <windows.h>

#include <afx.h>

// Every window class of the program begins with "Kestravon_" (other processes look for it to
// learn that the program runs). An entry's class has a marker after it that no class of the
// program's own windows has ("Kestravon_Doorman", "Kestravon_Entry_Notes" ...), so no entry
// name meets one of them; the ':' can be in no entry name either.
constexpr const char* Aps_Program_Window_Class_Prefix = "Kestravon_";
constexpr const char* Aps_Entry_Window_Class_Prefix = "Kestravon_Entry:";
constexpr const char* Aps_Phonebook_Window_Class = "KestravonPhonebookFrameClass";
// WM_COMMAND posted to an entry's window or the phonebook: an entry changed.
constexpr UINT Aps_Cmd_Entry_Changed = 40011;
// Posted to an entry's window (WPARAM 0, LPARAM 0): end the connection with the entry.
constexpr UINT Aps_Entry_Disconnect_Message = 0x503;
// How long the table waits for an entry's window to take its new icon: a window that does not
// answer (a hung program) must not hang the thread that changed the entry.
constexpr UINT Aps_Icon_Send_Timeout_Ms = 5000;

// "Kestravon_Entry:" + name: the one place the class is built, for registering and finding.
CString Aps_EntryWindowClass(const CString& entryName);
// The entry's window, or null when none is open.
HWND Aps_FindEntryWindow(const CString& entryName);
// Posts 40011 to the entry's window and gives it the icon (taken over by the window; destroyed
// here when there is no window or it did not take it). False when no window is open.
bool Aps_NotifyEntryWindow(const CString& entryName, HICON bigIcon);
// Posts 40011 to the phonebook window, unless none is open or it belongs to the calling thread
// (which already knows). True when posted.
bool Aps_NotifyPhonebookWindow();
