#include "classes/win32/gui/dialogs/gui_message_box.h"

#include "classes/base/exc_runtime.h"

namespace {

// Null while the system's own call is in force; any thread may show a box or swap the call.
Osc_Hook<Gui_Message_Box::System_Call> g_messageBoxCall;

int WINAPI SystemMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, WORD language) {
    return ::MessageBoxExA(owner, text, caption, style, language);
}

// The string resource's text; a string that cannot be loaded is the system's failure.
CString LoadOrThrow(UINT id) {
    CString text;
    if (!text.LoadString(id)) EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(::GetLastError()), 0));
    return text;
}

}  // namespace

Gui_Message_Box::Gui_Message_Box(const CString& text, const CString& caption, UINT style, DWORD language)
    : m_text(text), m_caption(caption), m_style(style), m_language(language) {}

Gui_Message_Box::Gui_Message_Box(UINT textId, UINT captionId, UINT style, DWORD language)
    : m_style(style), m_language(language) {
    m_text = LoadOrThrow(textId);
    if (captionId == 0) {
        LPCTSTR lpszAppName = AfxGetAppName();
        m_caption = lpszAppName ? lpszAppName : "";
    } else {
        m_caption = LoadOrThrow(captionId);
    }
}

int Gui_Message_Box::show(HWND owner) const {
    System_Call call = g_messageBoxCall.Get();
    if (!call) call = &SystemMessageBox;
    const int result = call(owner, m_text, m_caption, m_style, static_cast<WORD>(m_language));
    if (result == 0) EXC_THROW(new Exc_Bad_System_Call(static_cast<long>(::GetLastError()), 0));
    return result;
}

Gui_Message_Box::System_Call Gui_Message_Box::setSystemCall(System_Call call) {
    System_Call previous = g_messageBoxCall.Set(call);
    return previous ? previous : &SystemMessageBox;
}

Osc_Hook<Gui_Message_Box::System_Call>& Gui_Message_Box::systemCallHook() { return g_messageBoxCall; }
