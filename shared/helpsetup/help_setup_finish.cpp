/*
 * Carries out the last step for the instructions: the edit is narrowed, its text copied to the
 * clipboard, and its display lines read back for the file, the printer and the mail. The narrowing
 * has to come first, because Help_Lines takes the lines as the edit wraps them at that moment.
 * Printing and mailing go through the two functions of Help_Setup_Output, and a function that is
 * not set skips its step.
 */
#include "helpsetup/help_setup_finish.h"

#include <algorithm>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "classes/win32/services/osc_mapi.h"
#include "helpsetup/aps_help_setup.h"
#include "kv_scoped_handle.h"

namespace {

// The system allocates the message buffer, so it goes back through LocalFree, and the line end
// that system messages carry is trimmed. A code without a message falls back to its number: 12345
// gives "Error 12345."
CString SystemReason(DWORD error) {
    char* buffer = nullptr;
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    CString reason;
    if (length && buffer) reason = buffer;
    if (buffer) ::LocalFree(buffer);
    reason.TrimRight();
    if (reason.IsEmpty()) reason.Format("Error %lu.", error);
    return reason;
}

// The edit wraps at about kHelpSetupLineWidth average characters of its font.
void NarrowToLineWidth(CEdit& edit) {
    CClientDC dc(&edit);
    CFont* font = edit.GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    // Five letters measured in the edit's own font give the average: 35 pixels make 7 each, so the
    // rectangle becomes 70 * 7 = 490 pixels wide. The minimum of 1 keeps the width above zero.
    const int average = std::max(1, static_cast<int>(dc.GetTextExtent("abcde", 5).cx) / 5);
    if (old) dc.SelectObject(old);
    CRect rect;
    edit.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    rect.right = rect.left + kHelpSetupLineWidth * average;
    edit.SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&rect));
}

}  // namespace

std::vector<CString> Help_Lines(CEdit& edit) {
    std::vector<CString> lines;
    const int count = static_cast<int>(edit.SendMessage(EM_GETLINECOUNT));
    for (int line = 0; line < count; ++line) {
        // EM_LINELENGTH takes a character index, not a line number, so the line's start is looked
        // up first. An empty edit still counts one line and gives one empty string.
        const int start = static_cast<int>(edit.SendMessage(EM_LINEINDEX, line));
        const int length = start < 0 ? 0 : static_cast<int>(edit.SendMessage(EM_LINELENGTH, start));
        CString text;
        if (length > 0) {
            std::vector<char> buffer(static_cast<size_t>(length) + 2, '\0');
            *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(length + 1);
            const int copied = static_cast<int>(edit.SendMessage(EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer.data())));
            // EM_GETLINE adds no terminating null, so the string is built from the count, held
            // between 0 and the line's length.
            text = CString(buffer.data(), std::max(0, std::min(copied, length)));
        }
        lines.push_back(text);
    }
    return lines;
}

CString Help_TextAsLines(CEdit& edit) {
    CString text;
    for (const CString& line : Help_Lines(edit)) text += line + "\r\n";
    return text;
}

bool Help_SaveInstructions(const CString& path, const CString& text, CString& reason) {
    const KvScopedHandle file(
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        reason = SystemReason(::GetLastError());
        return false;
    }
    DWORD written = 0;
    if (!::WriteFile(file.Get(), static_cast<const char*>(text), static_cast<DWORD>(text.GetLength()), &written,
                     nullptr) ||
        written != static_cast<DWORD>(text.GetLength())) {
        reason = SystemReason(::GetLastError());
        return false;
    }
    return true;
}

void Help_FinishInstructions(CEdit& edit, const Aps_Help_Setup& setup, CWnd* owner, const Help_Setup_Output& output) {
    NarrowToLineWidth(edit);

    edit.SetSel(0, -1);
    edit.SendMessage(WM_COPY);
    // WM_COPY takes only what is selected, hence the selection of everything before it; a start of
    // -1 drops that selection again.
    edit.SetSel(-1, 0);
    edit.SendMessage(EM_SCROLLCARET);

    const CString lines = Help_TextAsLines(edit);
    CString reason;
    if (!Help_SaveInstructions(setup.savePath, lines, reason)) {
        CString text;
        text.Format("The instructions could not be saved in %s:\n%s\n\nThey are on the clipboard.",
                    static_cast<const char*>(setup.savePath), static_cast<const char*>(reason));
        Gui_Message_Box(text, "", MB_OK | MB_ICONEXCLAMATION).show(owner ? owner->GetSafeHwnd() : nullptr);
    }

    if (setup.print && output.print) {
        // This is a separate list, so the blank put into empty lines reaches the printer but not
        // the mailed text.
        std::vector<CString> printed = Help_Lines(edit);
        for (CString& line : printed)
            if (line.IsEmpty()) line = " ";
        output.print(kHelpSetupPrintTitle, printed);
    }
    if (setup.mail && output.mail) output.mail(setup.mailRecipient, kHelpSetupMailSubject, lines);
}

void Help_MailThroughMapi(const CString& recipient, const CString& subject, const CString& text) {
    try {
        Osc_Mapi mail;
        mail.Initialize();
        mail.SetRecipient(recipient);
        mail.SetSubject(subject);
        mail.SetNoteText(text);
        mail.Send();
    } catch (CException* e) {
        CString message;
        message.Format("The instructions could not be mailed to %s.", static_cast<const char*>(recipient));
        e->Delete();
        Gui_Message_Box(message, "", MB_OK | MB_ICONEXCLAMATION).show(static_cast<HWND>(nullptr));
    }
}
