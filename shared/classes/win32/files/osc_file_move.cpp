#include "classes/win32/files/osc_file_move.h"

#include "classes/base/exc_runtime.h"
#include "classes/win32/files/osc_file.h"

Osc_Move_Steps::~Osc_Move_Steps() = default;

UINT Osc_Move_Steps::MakeTemporaryName(const char* directory, const char* prefix, CString& name) {
    char buffer[MAX_PATH] = {};
    const UINT number = ::GetTempFileNameA(directory, prefix, 0, buffer);
    if (number != 0) name = buffer;
    return number;
}

bool Osc_Move_Steps::Delete(const char* path) {
    try {
        Osc_ShellDeleteFile(path, false);
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

BOOL Osc_Move_Steps::Move(const char* from, const char* to) { return ::MoveFileA(from, to); }

HANDLE Osc_Move_Steps::CreatePlaceholder(const char* path) {
    return CreateFileA(path, 0, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL Osc_Move_Steps::Close(HANDLE handle) { return ::CloseHandle(handle); }

namespace {

bool Exists(const char* path) {
    DWORD attributes = 0;
    return Osc_GetFileAttributes(path, attributes);
}

[[noreturn]] void ThrowStepError(DWORD error, DWORD undoError, const char* file, int line) {
    Exc_Throw(new Exc_Bad_System_Call(static_cast<long>(error), static_cast<long>(undoError)), file, line);
}
#define THROW_STEP_ERROR(error, undoError) ThrowStepError((error), (undoError), __FILE__, __LINE__)

// Puts the data from the temporary name back under the source's name; the error of that
// move, or 0 when the data is back.
DWORD MoveBack(Osc_Move_Steps& steps, const CString& temporary, const char* source) {
    if (steps.Move(temporary, source)) return 0;
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

}  // namespace

void Osc_MoveFile(const char* source, const char* destination, Osc_Move_Steps& steps) {
    CString drive, directory, name, extension;
    Osc_SplitPath(source, drive, directory, name, extension);
    CString folder = drive + directory;
    if (folder.IsEmpty()) folder = ".";

    CString temporary;
    if (steps.MakeTemporaryName(folder, "VXQ", temporary) == 0) THROW_STEP_ERROR(GetLastError(), 0);
    if (!steps.Delete(temporary)) EXC_THROW(new Exc_Bad_System_Call);
    if (!steps.Move(source, temporary)) THROW_STEP_ERROR(GetLastError(), 0);

    HANDLE placeholder = steps.CreatePlaceholder(source);
    if (placeholder == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        THROW_STEP_ERROR(error, MoveBack(steps, temporary, source));
    }

    const bool destinationWasThere = Exists(destination);
    if (!steps.Move(temporary, destination)) {
        const DWORD error = GetLastError();
        steps.Close(placeholder);
        steps.Delete(source);
        // A copy to another volume that broke off may have left part of the data at the
        // destination; it is ours only when nothing was there before and the whole data
        // still lies under the temporary name.
        if (!destinationWasThere && Exists(destination) && Exists(temporary)) steps.Delete(destination);
        THROW_STEP_ERROR(error, MoveBack(steps, temporary, source));
    }

    steps.Close(placeholder);
    if (!steps.Delete(source)) EXC_THROW(new Exc_Bad_System_Call);
}

void Osc_MoveFile(const char* source, const char* destination) {
    Osc_Move_Steps steps;
    Osc_MoveFile(source, destination, steps);
}
