/*
 * Owns the controls made for a host window: keepControl stores one that was created and lets a
 * failed one be deleted on return.
 */
#include "classes/win32/gui/dialogs/gui_contained_base.h"

#include "classes/win32/gui/frames/gui_rich_edit_control.h"

Gui_Contained_Base::Gui_Contained_Base() = default;

Gui_Contained_Base::~Gui_Contained_Base() = default;

CWnd* Gui_Contained_Base::keepControl(std::unique_ptr<CWnd> control, bool made) {
    if (!made) return nullptr;
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}

Gui_Rich_Edit_Control* Gui_Contained_Base::createRichEditControl(CWnd* host, UINT id, DWORD extraStyle) {
    std::unique_ptr<Gui_Rich_Edit_Control> control(new Gui_Rich_Edit_Control(false));
    Gui_Rich_Edit_Control* made = control.get();
    if (!keepControl(std::move(control), made->replaceDialogControl(id, host, extraStyle))) return nullptr;
    // A rich edit control sends EN_CHANGE only with this flag set; the rest of its event mask is
    // kept.
    made->SetEventMask(made->GetEventMask() | ENM_CHANGE);
    return made;
}
