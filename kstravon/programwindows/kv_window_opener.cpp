/*
 * Forwards a request for a program window to an installable function, and reports false while none
 * is installed.
 */
#include "programwindows/kv_window_opener.h"

namespace {

Osc_Hook<Kv_Window_Opener> g_opener;

}  // namespace

Osc_Hook<Kv_Window_Opener>& Kv_WindowOpenerHook() { return g_opener; }

bool Kv_OpenProgramWindow(Kv_Program_Window window, const CString& entryName) {
    const Kv_Window_Opener open = g_opener.Get();
    return open && open(window, entryName);
}
