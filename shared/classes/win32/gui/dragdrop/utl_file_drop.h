// Utl_File_Drop: what dropping files on a folder does, and doing it: the shell copies or
// moves them there, or shortcuts to them are made there. A drop made with the right mouse
// button, and any drop that would link, asks first with the menu of utl_file_drop_menu.rc
// (through CMenu::TrackPopupMenu, so its handler can answer).
#pragma once

#include <afxole.h>

class Utl_Ole_Data_Object;

class Utl_File_Drop {
public:
    Utl_File_Drop() = default;
    virtual ~Utl_File_Drop();

    // None without a file list; Ctrl+Shift link, Ctrl copy, Shift move; no modifier: move
    // when the first dropped file lies on the target folder's volume (ignoring case), else
    // copy.
    virtual DROPEFFECT GetDropEffect(Utl_Ole_Data_Object& data, DWORD keyState, const CString& targetFolder);
    // Carries out the drop into the target folder and returns the effect done: the given
    // effect at once, or (right button, or link) the one chosen from the menu, which offers
    // only the allowed effects, the given one as default. None when cancelled, when the menu
    // is missing, or when the shell did not complete the copy or move.
    virtual DROPEFFECT Drop(Utl_Ole_Data_Object& data, DWORD keyState, DROPEFFECT effect, DROPEFFECT allowedEffects,
                            const CString& targetFolder);

private:
    DROPEFFECT ChooseFromMenu(DROPEFFECT proposed, DROPEFFECT allowedEffects);
    DROPEFFECT CarryOut(Utl_Ole_Data_Object& data, DROPEFFECT effect, const CString& targetFolder);
};
