// Printing the chat history: the bar's Print and Print Preview reach the history through the
// frame's print commands, and the pane with the focus runs the job with the history's rich
// edit as its body (its formats, a chosen selection or all) under the frame's text followed by
// " - Chat History", its page set-up kept as "Chat History"; the frame's print commands are
// the history's only while the user is in the bar. The printer's choice is recorded here and
// refused, so nothing prints; the rich edit's printing itself is tested on the real driver.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>
#include <vector>

#include "chat/request_chat.h"
#include "chat_bar_fixture.h"
#include "chatwindow/gui_chat_ids.h"
#include "chatwindow/gui_chat_rich_edit_view.h"
#include "classes/win32/gui/base/gui_command_ids.h"
#include "classes/win32/gui/printing/recording_printer.h"
#include "support/message_pump.h"

using kv_test::Recording_Printer;

namespace {

const char kFrameText[] = "Kestravon+ to Bob";
const char kPrintTitle[] = "Kestravon+ to Bob - Chat History";

// The print service: keeps which view asked for a printer, for a preview or not, and what
// the print dialog was offered; the user then cancels.
class Watching_Service : public KvPrintService {
public:
    Watching_Service() : m_old(KvSetPrintService(this)) {}
    ~Watching_Service() override { KvSetPrintService(m_old); }
    Watching_Service(const Watching_Service&) = delete;
    Watching_Service& operator=(const Watching_Service&) = delete;

    BOOL ChoosePrinter(CView* pView, CPrintInfo* pInfo) override {
        views.push_back(pView);
        previews.push_back(pInfo->m_bPreview != FALSE);
        offeredFlags = pInfo->m_pPD->m_pd.Flags;
        return FALSE;
    }
    BOOL RunJob(CView*, CPrintInfo*) override { return FALSE; }

    std::vector<CView*> views;
    std::vector<bool> previews;
    DWORD offeredFlags = 0;

private:
    KvPrintService* m_old;
};

class ChatPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        chat.frame->SetWindowText(kFrameText);
        chat.app.m_hDevNames = kv_test::PrinterNames("Test Printer");
        other.Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), chat.frame, 0xE900);
    }

    void Arrive(const std::string& text) {
        chat.bar->ShowChatRequest(Request_Chat(Request_Chat::Line, text.c_str()));
        kv_test::PumpPending();
    }

    // A button of the bar, while the focus is somewhere else in the window.
    void Click(UINT button) {
        other.SetFocus();
        chat.bar->SendMessage(WM_COMMAND, button);
        kv_test::PumpPending();
    }

    Gui_Chat_Rich_Edit_View* Pane(Gui_Chat_Bar::Pane pane) { return chat.bar->getPane(pane); }

    kv_test::Chat_Bar_Frame chat{"ChatPrinting", true};
    Recording_Printer printer;
    Watching_Service service;
    CWnd other;
};

}  // namespace

// Wherever the user is in the bar, the job's parent is the pane with the focus (the view
// that runs it) and its body the history's rich edit, titled and set up as the bar's.
TEST_F(ChatPrinting, EitherPanePrintsTheHistorysRichEditUnderTheBarsTitleAndPageSetup) {
    for (Gui_Chat_Bar::Pane pane : {Gui_Chat_Bar::HistoryPane, Gui_Chat_Bar::InputPane}) {
        SCOPED_TRACE(pane);
        chat.bar->getPaneControl(pane)->SetFocus();
        Gfc_Print_Parent_Interface* document = Pane(pane)->findPrintParent();
        ASSERT_EQ(static_cast<Gfc_Print_Parent_Interface*>(Pane(pane)), document);
        EXPECT_EQ(static_cast<Gfc_Print_Child_Interface*>(chat.bar->getPaneControl(Gui_Chat_Bar::HistoryPane)),
                  document->getPrintChild());
        EXPECT_STREQ(kPrintTitle, document->getTitle());
        EXPECT_STREQ("Chat History", document->getPageSetupName());
    }
}

// Print and Print Preview run the history pane's job; a selection of the history is offered
// in the print dialog (the rich edit's, which the plain text never offered).
TEST_F(ChatPrinting, TheBarsPrintAndPreviewRunTheHistoryPanesJobOfferingItsSelection) {
    Arrive("hello there");
    Arrive("how are you");
    chat.bar->getPaneControl(Gui_Chat_Bar::HistoryPane)->SetSel(2, 9);
    Click(ID_CHAT_PRINT);
    Click(ID_CHAT_PREVIEW);
    CView* history = Pane(Gui_Chat_Bar::HistoryPane);
    EXPECT_EQ((std::vector<CView*>{history, history}), service.views);
    EXPECT_EQ((std::vector<bool>{false, true}), service.previews);
    EXPECT_EQ(0u, service.offeredFlags & PD_NOSELECTION) << "the selection is offered";
    EXPECT_TRUE(kv_test::Box_Record::texts.empty()) << "no \"not available\" any more";
    EXPECT_TRUE(printer.events.empty()) << "nothing printed: the user cancelled";
}

TEST_F(ChatPrinting, TheFramesPrintCommandPrintsTheHistoryOnlyWhileTheUserIsInTheBar) {
    Arrive("hello");
    other.SetFocus();
    chat.frame->SendMessage(WM_COMMAND, ID_GUI_FILE_PRINT);
    EXPECT_TRUE(service.views.empty()) << "the user is elsewhere: not the history's print";

    chat.bar->getPaneControl(Gui_Chat_Bar::InputPane)->SetFocus();
    chat.frame->SendMessage(WM_COMMAND, ID_GUI_FILE_PRINT);
    EXPECT_EQ((std::vector<CView*>{Pane(Gui_Chat_Bar::InputPane)}), service.views);
}
