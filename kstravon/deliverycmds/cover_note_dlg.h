// CoverNote_Dlg: the dialog in which the user writes a note for an entry ("Cover Note to Ann",
// "Note to Ann"), and in which a note received from the entry is read ("Cover Note from Ann").
// The note's content is rich text; writing more than the note may hold is refused with a
// message and the dialog stays open.
#pragma once

#include <afxwin.h>

#include "classes/win32/gui/dialogs/gui_dialog.h"
#include "classes/win32/gui/frames/gui_rich_edit_control.h"
#include "deliverycmds/delivery_cmds_ids.h"
#include "settings/aps_cover_note.h"

class CoverNote_Dlg : public Gui_Dialog {
public:
    // The editor's default character format.
    static constexpr const char* kNoteFontFace = "MS Sans Serif";
    static constexpr LONG kNoteFontTwips = 160;  // 8 points

    CoverNote_Dlg(Aps_Cover_Note& note, const CString& entryName, CWnd* parent);

    // Edits the note in the dialog, owned by the window; IDOK (the note then holds the new
    // content) or IDCANCEL (unchanged).
    static int Edit(Aps_Cover_Note& note, const CString& entryName, HWND owner);

    Gui_Rich_Edit_Control& getEditor() { return m_editor; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    Aps_Cover_Note& m_note;
    CString m_entryName;
    Gui_Rich_Edit_Control m_editor;
};
