#include "helpsetup/help_setup_print.h"

#include "classes/win32/gui/printing/gfc_print.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"
#include "classes/win32/gui/printing/gfc_print_lines.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"

namespace {

// Half an inch, in the thousandths of an inch the print job's margins take.
constexpr int kMargin = 500;

// The instructions as a printed document of the program's: the standard page of a print
// parent under the instructions' title. The lines are printed here, not by a control, so the
// body has nothing of its own to prepare; it only asks for the rule and the empty line that
// separate the headers from it.
class Instructions_Document : public Gfc_Print_Parent_Interface {
public:
    explicit Instructions_Document(const CString& title) : m_title(title) {}
    CString getTitle() override { return m_title; }
    CString getPageSetupName() override { return m_title; }
    Gfc_Print_Child_Interface* getPrintChild() override { return &m_body; }

private:
    CString m_title;
    Gfc_Print_Child_Interface m_body;
};

void Report(const CString& reason, HWND owner) {
    CString text;
    text.Format("The instructions could not be printed:\n%s\n\nThey are on the clipboard.",
                static_cast<const char*>(reason));
    Gui_Message_Box(text, "", MB_OK | MB_ICONEXCLAMATION).show(owner);
}

}  // namespace

void Help_PrintInstructions(const CString& title, const std::vector<CString>& lines, HWND owner) {
    Instructions_Document document(title);
    const CString reason = Gfc_PrintLines(title, nullptr, [&](Gfc_Print& job) {
        document.preparePrinting(job);
        job.setMargins(kMargin, kMargin, kMargin, kMargin);
        return lines;
    });
    if (!reason.IsEmpty()) Report(reason, owner);
}
