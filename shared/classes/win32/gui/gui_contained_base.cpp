/*
 * Owns heap-made controls in a list so that they outlive the call, and destroys one whose creation
 * failed.
 */
#include "classes/win32/gui/gui_contained_base.h"

Gui_Contained_Base::Gui_Contained_Base() = default;

Gui_Contained_Base::~Gui_Contained_Base() = default;

CWnd* Gui_Contained_Base::keepControl(std::unique_ptr<CWnd> control, bool made) {
    if (!made) return nullptr;
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}
