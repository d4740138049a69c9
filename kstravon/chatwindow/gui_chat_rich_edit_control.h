// Gui_Chat_Rich_Edit_Control: the rich-text box of a chat pane. In the input pane Enter sends
// the line (when the user's chat settings say so) and Escape does nothing, so that a chat
// line is never lost to a key that closes or clears.
#pragma once

#include "classes/win32/gui/frames/gui_rich_edit_control.h"

class Gui_Chat_Bar;

class Gui_Chat_Rich_Edit_Control : public Gui_Rich_Edit_Control {
    DECLARE_DYNAMIC(Gui_Chat_Rich_Edit_Control)
public:
    explicit Gui_Chat_Rich_Edit_Control(bool selfDeleting = false) : Gui_Rich_Edit_Control(selfDeleting) {}

    // The bar whose send command Enter gives; a null bar is refused (Exc_Bad_Parameter).
    void SetChatBar(Gui_Chat_Bar* bar);
    Gui_Chat_Bar* GetChatBar() const { return m_bar; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    Gui_Chat_Bar* m_bar = nullptr;  // not owned
};
