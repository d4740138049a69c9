// A second start of the program hands its command line to the running copy.
//
// The line travels in a global atom posted with WM_KV_FORWARDED_COMMAND_LINE, as every copy
// of the program expects. An atom holds at most 255 characters and ignores case when it
// finds an existing atom of the same text, so a line the atom would lose or alter goes in a
// WM_COPYDATA to the same window instead; the running copy keeps it and posts itself the
// usual message with the line's ticket, so that the second start is answered at once and the
// line is carried out from the running copy's own message loop.
#include <cstring>

#include "classes/win32/gui/base/app_gui.h"
#include "classes/win32/gui/base/app_messages.h"

namespace {

// At most this many long lines wait to be carried out; a flood beyond is refused.
const size_t kMostWaitingLines = 16;

// An atom whose text is exactly the line, or 0.
ATOM AddExactAtom(const char* line) {
    const ATOM atom = ::GlobalAddAtomA(line);
    if (!atom) return 0;
    char text[256] = "";
    const UINT length = ::GlobalGetAtomNameA(atom, text, sizeof text);
    if (length == std::strlen(line) && std::strcmp(text, line) == 0) return atom;
    ::GlobalDeleteAtom(atom);
    return 0;
}

bool PostLine(HWND hWnd, WPARAM atom) { return ::PostMessageA(hWnd, WM_KV_FORWARDED_COMMAND_LINE, atom, 0) != FALSE; }

// Hands a long line over in a WM_COPYDATA; false when the running copy did not take it in
// time.
bool SendLine(HWND hWnd, const char* line) {
    COPYDATASTRUCT data = {};
    data.dwData = KV_COPYDATA_COMMAND_LINE;
    data.cbData = static_cast<DWORD>(std::strlen(line) + 1);
    data.lpData = const_cast<char*>(line);
    DWORD_PTR taken = 0;
    return ::SendMessageTimeoutA(hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                 App_GUI::kForwardTimeoutMs, &taken) &&
           taken == TRUE;
}

}  // namespace

BOOL App_GUI::FindPreviousInstance() {
    HWND hWnd = ::FindWindowA(GetWindowClassName(), nullptr);
    if (!hWnd) return FALSE;
    HandCommandLineTo(hWnd);
    return TRUE;
}

bool App_GUI::HandCommandLineTo(HWND hWnd) {
    const char* line = m_lpCmdLine ? m_lpCmdLine : "";
    if (!*line) {
        // The atom table refuses an empty text: no atom stands for the empty line.
        return PostLine(hWnd, 0);
    }
    if (const ATOM atom = AddExactAtom(line)) {
        if (PostLine(hWnd, atom)) return true;
        ::GlobalDeleteAtom(atom);
        return false;
    }
    if (std::strlen(line) <= static_cast<size_t>(kLongestForwardedLine) && SendLine(hWnd, line)) return true;
    // Lost in the hand-over, the line at least brings the running copy forward.
    PostLine(hWnd, 0);
    return false;
}

BOOL App_GUI::ReceiveForwardedCopyData(CWnd* frame, const COPYDATASTRUCT* data) {
    if (!frame || !data || data->dwData != KV_COPYDATA_COMMAND_LINE) return FALSE;
    if (data->cbData > static_cast<DWORD>(kLongestForwardedLine) + 1 || (data->cbData && !data->lpData)) return FALSE;
    // The sender's bytes up to their first zero, whether it sent one or not.
    const char* bytes = static_cast<const char*>(data->lpData);
    const size_t length = data->cbData ? strnlen(bytes, data->cbData) : 0;
    LPARAM ticket;
    {
        Osc_Lock lock(m_forwardLock);
        if (m_forwardedLines.size() >= kMostWaitingLines) return FALSE;
        ticket = m_nextTicket++;
        if (m_nextTicket <= 0) m_nextTicket = 1;
        m_forwardedLines[ticket] = CString(bytes, static_cast<int>(length));
    }
    if (!frame->PostMessage(WM_KV_FORWARDED_COMMAND_LINE, 0, ticket)) {
        Osc_Lock lock(m_forwardLock);
        m_forwardedLines.erase(ticket);
        return FALSE;
    }
    return TRUE;
}

LRESULT App_GUI::ReceiveForwardedCommandLine(WPARAM wParam, LPARAM lParam, CWnd* frame) {
    CString line;
    if (wParam) {
        const ATOM atom = static_cast<ATOM>(wParam);
        char text[512] = "";
        if (::GlobalGetAtomNameA(atom, text, sizeof text)) {
            ::GlobalDeleteAtom(atom);
            line = text;
        }
    } else if (lParam) {
        Osc_Lock lock(m_forwardLock);
        const auto found = m_forwardedLines.find(lParam);
        if (found != m_forwardedLines.end()) {
            line = found->second;
            m_forwardedLines.erase(found);
        }
    }
    ActivateWindow(line, frame);
    return 0;
}
