// System services: free operations over the Windows shell, process and registry services
// that the rest of the system needs.
//
// The texts are returned by value: a text shared by the whole process could be overwritten
// by another thread before the caller had copied it.
#pragma once

#include <afx.h>
#include <shlobj.h>

#include <ctime>

class Fil_FileSystem_Name;

#include "classes/base/osc_platform.h"
#include "classes/win32/base/osc_interlocked_count.h"
#include "classes/win32/services/osc_shell_data.h"

// Osc_GetSystemErrorText: in classes/base/osc_platform.h (classes/win32/platform/).

// --- Paths of the running program and of the system ---
// Full path of the running program's file.
void Osc_GetModuleFileName(CString& path);
// The folder of that file, with its trailing backslash.
void Osc_GetModuleDirectory(CString& directory);
void Osc_GetWindowsDirectory(CString& directory);
// The framework's application name; empty when there is no application object.
CString Osc_GetApplicationName();

// --- Registered program locations ("App Paths" under HKEY_LOCAL_MACHINE) ---
// The registered full path of the program file (name and extension, such as "kv.exe");
// empty when it is not registered. Only reads: a look-up leaves nothing behind.
CString Osc_GetAppPath(const CString& programFileName);
// The registered folder ("Path") of the program file; empty when not registered.
CString Osc_GetAppPathDirectory(const CString& programFileName);
// Registers the program file under its file name (name and extension): its full path and
// its folder with the trailing backslash. Throws Exc_Bad_Parameter for a name without a
// file name, and Exc_Bad_System_Call with the registry's code when the entry cannot be
// written (an account without the right to change the machine's settings, for one);
// callers that register at every start catch it.
void Osc_RegisterAppPath(const Fil_FileSystem_Name& program);

// --- Starting programs ---
// The command line that starts a program: the program path (quoted when it holds a blank
// and is not quoted yet, so a folder such as "Program Files" is not split), one blank and
// the arguments (even when they are empty).
CString Osc_MakeCommandLine(const CString& programPath, const CString& arguments);
// Starts the command line as a detached process of normal priority, in this process's
// environment and folder. The process handle goes to *process (the caller closes it), or
// is closed when process is null. Throws Exc_Bad_System_Call with the system's code.
bool Osc_CreateProcess(const CString& commandLine, HANDLE* process = nullptr);
// Starts the program by its registered full path (its bare file name when it is not
// registered) with the arguments; see Osc_MakeCommandLine and Osc_CreateProcess.
bool Osc_RunProgram(const CString& programFileName, const CString& arguments, HANDLE* process = nullptr);

// --- The shell ---
// Opens the file with its program, shown normally, the desktop window as owner. An empty
// verb takes the file's default action; empty parameters are passed as none. Throws
// Exc_Bad_System_Call with the system's code; the shell shows no box of its own.
bool Osc_ShellExecute(const CString& file, const CString& verb, const CString& parameters);
// The same for a shell item given by its full item id list.
bool Osc_ShellExecuteItem(LPCITEMIDLIST itemIds, const CString& verb, const CString& parameters);
// Opens every desktop item whose display name equals the given one, ignoring case. Nothing
// is reported: an item that does not open is passed over (and logged).
void Osc_OpenDesktopItem(const CString& displayName);

// --- One-time start at the next log-on ("RunOnce" under HKEY_CURRENT_USER) ---
// Writes the command under the value name. Throws Exc_Runtime_Error when it cannot.
void Osc_SetRunOnce(const CString& valueName, const CString& command);
// Deletes that value; errors are ignored.
void Osc_DeleteRunOnce(const CString& valueName);
// The command under the value name; empty when there is none.
CString Osc_GetRunOnce(const CString& valueName);

// --- The desktop and the clock ---
// The taskbar's screen rectangle (all zero when the shell does not answer); the result of
// copying it.
BOOL Osc_GetTaskbarRect(LPRECT rect);
// The moment the system was started, in seconds since 1 January 1970 UTC.
time_t Osc_GetSystemStartTime();
