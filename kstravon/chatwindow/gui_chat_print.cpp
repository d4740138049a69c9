/*
 * Turns the history text into lines that fit the page and hands them to the line printer.
 * Chat_PrintHistory gives Gfc_PrintLines a callback that takes the width from the print job and
 * calls Chat_PrintedLines, which splits the text at its breaks and passes each piece to
 * AddWrapped. A reason that comes back non-empty ends in a message box.
 */
#include "chatwindow/gui_chat_print.h"

#include <algorithm>

#include "classes/win32/gui/printing/gfc_print.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/printing/gfc_print_lines.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"

namespace {

void ReportPrintFailure(const CString& reason, CWnd* owner) {
    CString text;
    text.Format("The chat history could not be printed:\n%s", static_cast<const char*>(reason));
    Gui_Message_Box(text, "", MB_OK | MB_ICONEXCLAMATION).show(owner);
}

void AddWrapped(std::vector<CString>& lines, CString paragraph, int width) {
    if (paragraph.IsEmpty()) {
        // An empty line still takes its place on the page.
        lines.push_back(" ");
        return;
    }
    while (paragraph.GetLength() > width) {
        int cut = -1;
        // The scan starts at index width, one past the last character that fits, so a blank there
        // still gives a full line: at width 5, "abcde fgh" becomes "abcde" and "fgh". Index 0 is
        // left out because a cut there would give an empty line.
        for (int i = width; i > 0; --i)
            if (paragraph[i] == ' ') {
                cut = i;
                break;
            }
        if (cut > 0) {
            lines.push_back(paragraph.Left(cut));
            paragraph = paragraph.Mid(cut + 1);
        } else {
            lines.push_back(paragraph.Left(width));
            paragraph = paragraph.Mid(width);
        }
    }
    if (!paragraph.IsEmpty()) lines.push_back(paragraph);
}

}  // namespace

std::vector<CString> Chat_PrintedLines(const CString& history, int width) {
    // At width 0 AddWrapped would cut nothing off a paragraph and loop forever.
    width = std::max(1, width);
    // Every line the history shows starts with a line break: the text before the first and
    // after the last is no line of its own.
    int begin = 0;
    int end = history.GetLength();
    while (begin < end && (history[begin] == '\r' || history[begin] == '\n')) ++begin;
    while (end > begin && (history[end - 1] == '\r' || history[end - 1] == '\n')) --end;
    std::vector<CString> lines;
    if (begin == end) return lines;
    int start = begin;
    // i goes as far as end itself, so that the last line, which has no break after it, is added
    // too.
    for (int i = begin; i <= end; ++i) {
        if (i < end && history[i] != '\r' && history[i] != '\n') continue;
        AddWrapped(lines, history.Mid(start, i - start), width);
        // The LF of a CR LF pair is skipped, or it would count as an extra empty line.
        if (i < end && history[i] == '\r' && i + 1 < end && history[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

void Chat_PrintHistory(Gfc_Print_Parent_Interface& document, const CString& history, CWnd* dialogParent) {
    const CString reason = Gfc_PrintLines(document.getTitle(), dialogParent, [&](Gfc_Print& job) {
        document.preparePrinting(job);
        std::vector<CString> lines = Chat_PrintedLines(history, job.charactersPerLine());
        // An empty history still prints its page with the title.
        if (lines.empty()) lines.push_back(" ");
        return lines;
    });
    if (!reason.IsEmpty()) ReportPrintFailure(reason, dialogParent);
}
