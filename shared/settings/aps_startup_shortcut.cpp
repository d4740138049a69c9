/*
 * Keeps two start-up choices as the arguments of a shortcut file and passes the taskbar choice on
 * to a running answer mode. Load and Save translate between the two booleans and the switches /a
 * and /t. Save does not touch a running program; a caller that wants the taskbar choice to take
 * effect at once calls Announce afterwards.
 */
#include "settings/aps_startup_shortcut.h"

#include <shlobj.h>

#include "classes/base/osc_platform.h"
#include "classes/win32/services/bse_shell_link.h"
#include "classes/win32/services/bse_shell_object.h"
#include "classes/win32/services/osc_sys.h"

Aps_Startup_Shortcut::Aps_Startup_Shortcut() : m_folder(Bse_Shell_Object::GetSpecialFolderPath(CSIDL_STARTUP)) {}

Aps_Startup_Shortcut::Aps_Startup_Shortcut(const CString& folder) : m_folder(folder) {}

CString Aps_Startup_Shortcut::GetPath() const {
    CString path = m_folder;
    // A folder that already ends in a backslash, such as a drive root, does not get a second one.
    if (path.IsEmpty() || path.Right(1) != "\\") path += "\\";
    return path + kFileName;
}

void Aps_Startup_Shortcut::Load(bool& waitForCalls, bool& showInTaskbar) {
    waitForCalls = false;
    showInTaskbar = false;
    Bse_Shell_Link link;
    CString arguments;
    if (!link.load(GetPath()) || !link.getArguments(arguments)) return;
    arguments.MakeLower();
    // The switches are searched for anywhere in the text, so their order does not matter: "/T /A"
    // is lowered to "/t /a" and sets both choices.
    waitForCalls = arguments.Find("/a") >= 0;
    showInTaskbar = arguments.Find("/t") >= 0;
}

bool Aps_Startup_Shortcut::Save(bool waitForCalls, bool showInTaskbar) {
    const CString path = GetPath();
    if (!waitForCalls && !showInTaskbar) {
        // The attributes are fetched only to learn whether the file exists; their value is not
        // used.
        DWORD attributes = 0;
        if (Osc_GetFileAttributes(path, attributes)) Osc_ShellDeleteFile(path, false);
        return true;
    }
    const CString program = ProgramPath();
    Bse_Shell_Link link;
    return link.create(path, program, Arguments(waitForCalls, showInTaskbar), ProgramFolder(), SW_SHOWNORMAL,
                       program, 0);
}

void Aps_Startup_Shortcut::Announce(bool showInTaskbar) {
    // A window that is found is told about both on and off. Without one, only on calls for action.
    // The message is posted, so the caller does not wait for it to be handled.
    if (HWND answerMode = FindAnswerModeWindow()) {
        ::PostMessageA(answerMode, kShowInTaskbarMessage, showInTaskbar ? 1 : 0, 0);
        return;
    }
    if (showInTaskbar) StartProgram("/t");
}

CString Aps_Startup_Shortcut::Arguments(bool waitForCalls, bool showInTaskbar) {
    CString arguments;
    if (waitForCalls) arguments = "/a";
    if (showInTaskbar) {
        if (!arguments.IsEmpty()) arguments += " ";
        arguments += "/t";
    }
    return arguments;
}

CString Aps_Startup_Shortcut::ProgramPath() {
    CString path = Osc_GetAppPath(kProgramFileName);
    if (path.IsEmpty()) Osc_GetModuleFileName(path);
    return path;
}

CString Aps_Startup_Shortcut::ProgramFolder() {
    CString folder = Osc_GetAppPathDirectory(kProgramFileName);
    if (folder.IsEmpty()) {
        folder = ProgramPath();
        const int slash = folder.ReverseFind('\\');
        // The trailing backslash is kept: C:\Apps\kvplus.exe gives C:\Apps\. A path without a
        // backslash gives an empty folder.
        folder = slash >= 0 ? folder.Left(slash + 1) : CString();
    }
    return folder;
}

HWND Aps_Startup_Shortcut::FindAnswerModeWindow() { return ::FindWindowA(kAnswerModeWindowClass, nullptr); }

void Aps_Startup_Shortcut::StartProgram(const CString& arguments) { Osc_RunProgram(kProgramFileName, arguments); }
