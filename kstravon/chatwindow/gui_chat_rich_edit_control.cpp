/*
 * Catches two keys before the rich edit acts on them: Escape is swallowed, and Enter becomes the
 * bar's send command when the settings ask for it.
 */
#include "chatwindow/gui_chat_rich_edit_control.h"

#include "chatwindow/gui_chat_bar.h"
#include "chatwindow/gui_chat_ids.h"
#include "classes/base/exc_logic.h"

IMPLEMENT_DYNAMIC(Gui_Chat_Rich_Edit_Control, Gui_Rich_Edit_Control)

BEGIN_MESSAGE_MAP(Gui_Chat_Rich_Edit_Control, Gui_Rich_Edit_Control)
    ON_WM_CHAR()
END_MESSAGE_MAP()

void Gui_Chat_Rich_Edit_Control::SetChatBar(Gui_Chat_Bar* bar) {
    if (!bar) EXC_THROW(new Exc_Bad_Parameter("Gui_Chat_Rich_Edit_Control", "SetChatBar", "pChatBar", "NULL"));
    m_bar = bar;
}

BOOL Gui_Chat_Rich_Edit_Control::PreTranslateMessage(MSG* pMsg) {
    // TRUE ends the message here, so it is neither translated nor dispatched.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
    return Gui_Rich_Edit_Control::PreTranslateMessage(pMsg);
}

void Gui_Chat_Rich_Edit_Control::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // Returning without the base call keeps Enter's line break out of the text.
    if (nChar == VK_RETURN && m_bar && m_bar->getSettings().sendsOnEnter()) {
        m_bar->SendMessage(WM_COMMAND, ID_CHAT_SEND);
        return;
    }
    Gui_Rich_Edit_Control::OnChar(nChar, nRepCnt, nFlags);
}
