// The shell's "open" of a file, of a shell item, and of desktop items found by name.
#include "classes/win32/services/osc_sys.h"

#include <shellapi.h>

#include "classes/base/exc_runtime.h"
#include "classes/win32/services/gfc_strret.h"
#include "kv_scoped_handle.h"

namespace {

// Runs the prepared request; the shell's own error box is left out, since the failure is
// reported by the exception.
bool Execute(SHELLEXECUTEINFOA& info, const CString& verb, const CString& parameters) {
    info.cbSize = sizeof info;
    // The flags are added to those of the caller, since Osc_ShellExecuteItem has already set
    // SEE_MASK_IDLIST. SEE_MASK_NOCLOSEPROCESS makes the shell hand over a process handle, which
    // then has to be closed here.
    info.fMask |= SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = ::GetDesktopWindow();
    info.lpVerb = verb.IsEmpty() ? nullptr : static_cast<LPCSTR>(verb);
    info.lpParameters = parameters.IsEmpty() ? nullptr : static_cast<LPCSTR>(parameters);
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExA(&info)) EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(::GetLastError()), 0));
    // Nobody waits for the started program.
    const KvScopedHandle started(info.hProcess);
    return true;
}

}  // namespace

bool Osc_ShellExecute(const CString& file, const CString& verb, const CString& parameters) {
    SHELLEXECUTEINFOA info = {};
    info.lpFile = file;
    return Execute(info, verb, parameters);
}

bool Osc_ShellExecuteItem(LPCITEMIDLIST itemIds, const CString& verb, const CString& parameters) {
    SHELLEXECUTEINFOA info = {};
    // With this flag the shell takes the item from lpIDList and ignores lpFile, which stays null.
    info.fMask = SEE_MASK_IDLIST;
    info.lpIDList = const_cast<LPITEMIDLIST>(itemIds);
    return Execute(info, verb, parameters);
}

// Walks the desktop folder with the shell's enumerator. Item ids relative to the desktop are
// already full id lists, so each can go to Osc_ShellExecuteItem as it is.
void Osc_OpenDesktopItem(const CString& displayName) {
    IMalloc* allocator = nullptr;
    if (FAILED(::SHGetMalloc(&allocator)) || !allocator) return;
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop)) || !desktop) {
        allocator->Release();
        return;
    }
    IEnumIDList* items = nullptr;
    // A folder without items may answer S_FALSE and give no enumerator, which a SUCCEEDED test
    // would let through.
    if (desktop->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) == S_OK && items) {
        LPITEMIDLIST item = nullptr;
        ULONG fetched = 0;
        while (items->Next(1, &item, &fetched) == S_OK && item) {
            STRRET result;
            CString name;
            if (SUCCEEDED(desktop->GetDisplayNameOf(item, SHGDN_NORMAL, &result)))
                Gfc_AssignFromStrRet(name, result, item);
            // A name that could not be read is still empty here and matches nothing, not even an
            // empty displayName.
            if (!name.IsEmpty() && name.CompareNoCase(displayName) == 0) {
                // Caught inside the loop, so that one failure neither skips the releases below nor
                // keeps later items of the same name from being opened.
                try {
                    Osc_ShellExecuteItem(item, CString(), CString());
                } catch (Exc_Exception* e) {
                    EXC_END(e);
                }
            }
            // The enumerator hands over ownership of each id list. It is freed only now because
            // the name conversion and the start both use it.
            allocator->Free(item);
            item = nullptr;
        }
        items->Release();
    }
    desktop->Release();
    allocator->Release();
}
