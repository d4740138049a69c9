// What Finish does with the instructions a user wrote for somebody else, in this order:
// formats the edit's lines to about 70 characters, copies the whole text to the clipboard,
// saves it as lines in the save path, prints it when asked, and mails it when asked. A save
// that cannot open its file tells the user (naming the file and the system's reason) and the
// other steps still run: the text is on the clipboard and may still be printed or mailed.
#pragma once

#include <afxwin.h>

#include <functional>
#include <vector>

class Aps_Help_Setup;

struct Help_Setup_Output {
    // Prints the lines under the title (the printing service, after its print dialog).
    std::function<void(const CString& title, const std::vector<CString>& lines)> print;
    // Mails the text to the recipient under the subject; failures are the mail service's to
    // report.
    std::function<void(const CString& recipient, const CString& subject, const CString& text)> mail;
};

// The print title and the mail subject.
constexpr const char* kHelpSetupPrintTitle = "Help Someone Else Get Set Up Instructions";
constexpr const char* kHelpSetupMailSubject = "Kestravon+ Setup Instructions";
// The width the saved and mailed lines wrap at, in average characters of the edit's font.
constexpr int kHelpSetupLineWidth = 70;

// The edit's display lines (its soft line breaks are on), each followed by CR LF.
CString Help_TextAsLines(CEdit& edit);
std::vector<CString> Help_Lines(CEdit& edit);

// Creates (or truncates) the file and writes the text; false, with the system's reason, when
// the file cannot be opened or written.
bool Help_SaveInstructions(const CString& path, const CString& text, CString& reason);

// Finish, over the instructions edit; the boxes are owned by owner.
void Help_FinishInstructions(CEdit& edit, const Aps_Help_Setup& setup, CWnd* owner, const Help_Setup_Output& output);

// The mail through Simple MAPI, reporting a failure in a box that names the recipient.
void Help_MailThroughMapi(const CString& recipient, const CString& subject, const CString& text);
