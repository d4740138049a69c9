// Gui_Contained_Base: the second base of the dialogs and pages that show records. A record
// asks it for controls of the framework's own classes in place of placeholders of the
// template; the base owns them, and they go with it.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

class Gui_Rich_Edit_Control;

class Gui_Contained_Base {
public:
    Gui_Contained_Base();
    virtual ~Gui_Contained_Base();
    Gui_Contained_Base(const Gui_Contained_Base&) = delete;
    Gui_Contained_Base& operator=(const Gui_Contained_Base&) = delete;

    // Replaces the host's control with the id by a new control of class Control (same id,
    // rectangle and style, extraStyle added), made with its Create(style, rect, parent, id)
    // and kept here. The new control, or null when there is no such placeholder or it could
    // not be made.
    template <class Control>
    Control* createControlInPlaceOf(CWnd* host, UINT id, DWORD extraStyle = 0);

    // Replaces the host's control with the id by a rich-text box (Gui_Rich_Edit_Control,
    // with a border and extraStyle added) that reports its changes (EN_CHANGE) as the edit
    // box it stands for would. The box, or null when there is no such placeholder or it
    // could not be made.
    Gui_Rich_Edit_Control* createRichEditControl(CWnd* host, UINT id, DWORD extraStyle = 0);

    int getControlCount() const { return static_cast<int>(m_controls.size()); }

protected:
    // Keeps the control when made is true, and answers it; else deletes it and answers null.
    CWnd* keepControl(std::unique_ptr<CWnd> control, bool made);

private:
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

#include "classes/win32/gui/base/gui_placeholder.h"

template <class Control>
Control* Gui_Contained_Base::createControlInPlaceOf(CWnd* host, UINT id, DWORD extraStyle) {
    std::unique_ptr<Control> control(new Control);
    Control* made = control.get();
    const bool created = Gui_ReplacePlaceholder(host, id, extraStyle, [made](DWORD style, const CRect& rect, CWnd* parent, UINT nID) {
        return made->Create(style, rect, parent, nID);
    });
    return static_cast<Control*>(keepControl(std::move(control), created));
}
