// The top-level windows by which a running copy of the program is known: an entry's window
// ("Kestravon_Entry:" + the entry's name), answer mode's ("Kestravon_Doorman"), the phonebook's
// ("KestravonPhonebookFrameClass") and the deliveries log's ("EventLogger"). A second start
// hands its command line to the first of them it finds; the program counts them to learn
// whether another copy already shows windows. Whether answer mode listens is known by a
// named semaphore of its own (program/aps_answer_mode.h, where its window class is named too).
//
// A class is the program's only when it is one of these exactly (an entry window's name
// part must be a name an entry can have): a foreign window whose class merely begins with
// one of them ("EventLoggerX") is never taken for ours.
#pragma once

#include <windows.h>

#include <afx.h>

#include "program/aps_answer_mode.h"

constexpr const char* Kv_Frame_Window_Class = "KestravonFrameClass";
constexpr UINT Kv_Frame_Icon_Resource = 130;
constexpr const char* Kv_Deliveries_Log_Window_Class = "EventLogger";
// The longest class name read from a window.
constexpr int Kv_Longest_Window_Class = 128;

// Registers a frame class of the program with the icon (the application's registration when
// there is an application, else the class library's); true when it is registered.
bool Kv_RegisterFrameClass(const char* className, HICON icon);
// Whether the class name is one of the program's window classes.
bool Kv_IsProgramWindowClass(const char* className);
// Whether the window is one of the program's: its class is, and the process that owns it
// runs a program file of the same name as the calling process's.
bool Kv_IsProgramWindow(HWND window);
// The first top-level window of the program in the system's order, or null.
HWND Kv_FindProgramWindow();
// The number of the program's top-level windows.
int Kv_CountProgramWindows();
