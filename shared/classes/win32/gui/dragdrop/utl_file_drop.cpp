/*
 * Decides which effect a file drop on a folder has and carries it out. GetDropEffect works from
 * the modifier keys or the volumes; Drop takes an effect, may let the menu replace it, and hands
 * the result to CarryOut, which reads the paths and either calls the shell or creates shortcuts.
 * DROPEFFECT_NONE stands alike for nothing to drop, a cancelled menu and a failure.
 */
#include "classes/win32/gui/dragdrop/utl_file_drop.h"

#include <shellapi.h>

#include <memory>
#include <string>

#include "classes/base/exc_runtime.h"
#include "classes/base/exc_base.h"
#include "classes/files/fil_name.h"
#include "classes/win32/services/bse_shell_link.h"
#include "classes/win32/files/fil_list.h"
#include "classes/win32/gui/dragdrop/utl_file_drop_ids.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"

namespace {

// Menu items and the effects they stand for.
struct MenuChoice {
    UINT command;
    DROPEFFECT effect;
};
const MenuChoice kChoices[] = {
    {ID_DROP_MOVE_HERE, DROPEFFECT_MOVE},
    {ID_DROP_COPY_HERE, DROPEFFECT_COPY},
    {ID_DROP_SHORTCUT_HERE, DROPEFFECT_LINK},
};

// The shell copies or moves every path of the list into the folder; true when it did all.
// Each source is named with its own destination (the folder and its name), which is the
// same on Windows and is the form in which Wine also moves several files at once.
bool ShellTransfer(UINT operation, const Fil_FileSystem_List& files, const CString& targetFolder) {
    // The buffer belongs to this function, and the unique_ptr frees it on every return path.
    std::unique_ptr<char[]> from(files.GetPathBuffer());
    if (!from) return false;
    CString folder = targetFolder;
    if (folder.Right(1) != "\\") folder += "\\";
    // Each destination with its own NUL, one more at the end.
    std::string to;
    for (int i = 0; i < files.GetCount(); ++i) {
        const CString name = files.GetAt(i).GetFileName();
        if (name.IsEmpty()) return false;  // a drive root has no name to take
        to.append(folder + name);
        to.push_back('\0');
    }
    // The shell reads names until it meets an empty one, so this extra zero marks the end of the
    // list.
    to.push_back('\0');
    SHFILEOPSTRUCTA request = {};
    request.hwnd = AfxGetMainWnd()->GetSafeHwnd();
    request.wFunc = operation;
    request.pFrom = from.get();
    request.pTo = to.data();
    // With FOF_MULTIDESTFILES the shell pairs source and destination by position, so the loop
    // above must add one name per source, in list order.
    request.fFlags = FOF_ALLOWUNDO | FOF_MULTIDESTFILES;
    // A zero result alone does not mean that everything was done: a cancelled operation shows in
    // fAnyOperationsAborted.
    return ::SHFileOperationA(&request) == 0 && !request.fAnyOperationsAborted;
}

bool MakeShortcuts(const Fil_FileSystem_List& files, const CString& targetFolder) {
    bool all = true;
    Bse_Shell_Link link;
    for (int i = 0; i < files.GetCount(); ++i) {
        const CString target = files.GetAt(i).GetFullPath();
        CString name;
        Bse_Shell_Link::shortcutName(targetFolder, target, name);
        // create stands to the left of &&, so it runs for every file even after one has failed;
        // the other way round, the first failure would stop the rest.
        all = link.create(name, target, CString(), CString(), SW_SHOWNORMAL, CString(), 0) && all;
    }
    return all;
}

}  // namespace

Utl_File_Drop::~Utl_File_Drop() = default;

DROPEFFECT Utl_File_Drop::GetDropEffect(Utl_Ole_Data_Object& data, DWORD keyState, const CString& targetFolder) {
    if (!data.IsDataAvailable(CF_HDROP)) return DROPEFFECT_NONE;
    const bool control = (keyState & MK_CONTROL) != 0, shift = (keyState & MK_SHIFT) != 0;
    // The pair is tested before the single keys, or Ctrl+Shift would count as a plain copy.
    if (control && shift) return DROPEFFECT_LINK;
    if (control) return DROPEFFECT_COPY;
    if (shift) return DROPEFFECT_MOVE;
    // Only the first file is compared with the target, so files from several volumes all get the
    // effect that suits the first.
    Fil_FileSystem_Object first;
    if (!data.GetFile(0, first)) return DROPEFFECT_NONE;
    try {
        const Fil_FileSystem_Object target(targetFolder);
        return first.GetVolume().CompareNoCase(target.GetVolume()) == 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    } catch (Exc_Bad_Data* e) {
        EXC_END(e);
        return DROPEFFECT_NONE;
    }
}

DROPEFFECT Utl_File_Drop::Drop(Utl_Ole_Data_Object& data, DWORD keyState, DROPEFFECT effect,
                               DROPEFFECT allowedEffects, const CString& targetFolder) {
    // keyState must still carry MK_RBUTTON for a right-button drop, or the menu is passed over.
    const DROPEFFECT chosen = effect != DROPEFFECT_LINK && !(keyState & MK_RBUTTON)
                                  ? effect
                                  : ChooseFromMenu(effect, allowedEffects);
    return CarryOut(data, chosen, targetFolder);
}

DROPEFFECT Utl_File_Drop::ChooseFromMenu(DROPEFFECT proposed, DROPEFFECT allowedEffects) {
    CMenu menu;
    if (!menu.LoadMenu(IDR_DROP_LINK_POPUP)) return DROPEFFECT_NONE;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return DROPEFFECT_NONE;
    // With copy and move allowed, for example, the shortcut item is deleted and the proposed one
    // of the other two becomes the default.
    for (const MenuChoice& choice : kChoices) {
        if (!(allowedEffects & choice.effect))
            popup->DeleteMenu(choice.command, MF_BYCOMMAND);
        else if (choice.effect == proposed)
            popup->SetDefaultItem(choice.command);
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CWnd* owner = AfxGetMainWnd();
    if (!owner) owner = CWnd::GetActiveWindow();
    const UINT command = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, cursor.x, cursor.y, owner));
    // A dismissed menu returns 0, which matches no row, so the function falls through to
    // DROPEFFECT_NONE.
    for (const MenuChoice& choice : kChoices)
        if (choice.command == command && (allowedEffects & choice.effect)) return choice.effect;
    return DROPEFFECT_NONE;
}

DROPEFFECT Utl_File_Drop::CarryOut(Utl_Ole_Data_Object& data, DROPEFFECT effect, const CString& targetFolder) {
    // Exactly one effect is accepted: a mask such as copy and move together (1 | 2 = 3) ends here.
    if (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE && effect != DROPEFFECT_LINK) return DROPEFFECT_NONE;
    Fil_FileSystem_List files;
    // Folders are not expanded, so each stays one entry and the shell takes it whole.
    if (data.GetFiles(files, false) == 0) return DROPEFFECT_NONE;
    bool done = false;
    switch (effect) {
    case DROPEFFECT_COPY: done = ShellTransfer(FO_COPY, files, targetFolder); break;
    case DROPEFFECT_MOVE: done = ShellTransfer(FO_MOVE, files, targetFolder); break;
    default: done = MakeShortcuts(files, targetFolder); break;
    }
    return done ? effect : DROPEFFECT_NONE;
}
