// A view's print and preview commands: the view prepares the job, the print service finds
// the printer and runs the job. Without any printer set up (as here), the layer's own service
// says so in a box and nothing is printed; a service put in its place gets the prepared job,
// a preview marked as one.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>
#include <vector>

#include "support/frame_test_bars.h"
#include "support/message_box_recorder.h"

using namespace kv_test;

namespace {

std::vector<std::string> g_steps;

class Printing_View : public CView {
    DECLARE_DYNCREATE(Printing_View)
public:
    void OnDraw(CDC*) override { g_steps.push_back("draw"); }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        g_steps.push_back(pInfo->m_bPreview ? "prepare preview" : "prepare print");
        pInfo->SetMaxPage(3);
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { g_steps.push_back("begin"); }
    void OnEndPrinting(CDC*, CPrintInfo*) override { g_steps.push_back("end"); }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(Printing_View, CView)

BEGIN_MESSAGE_MAP(Printing_View, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

// A service that keeps what it was asked: chooses a printer (or refuses), then runs the job.
class Recording_Service : public KvPrintService {
public:
    BOOL ChoosePrinter(CView*, CPrintInfo* pInfo) override {
        g_steps.push_back("choose, max page " + std::to_string(pInfo->GetMaxPage()));
        return choose;
    }
    BOOL RunJob(CView* pView, CPrintInfo* pInfo) override {
        g_steps.push_back(pInfo->m_bPreview ? "run preview" : "run print");
        view = pView;
        return TRUE;
    }
    BOOL choose = TRUE;
    CView* view = nullptr;
};

class ScopedService {
public:
    explicit ScopedService(KvPrintService* pService) : m_pOld(KvSetPrintService(pService)) {}
    ~ScopedService() { KvSetPrintService(m_pOld); }

private:
    KvPrintService* m_pOld;
};

class ViewPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create());
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(Printing_View);
        view = static_cast<Printing_View*>(frame->CreateView(&context));
        ASSERT_NE(nullptr, view);
        frame->SetActiveView(view, FALSE);
        g_steps.clear();
        TakeRecordedBoxes();
    }
    FrameTestApp app{"ViewPrinting"};
    ScopedFrame<CFrameWnd> frame;
    Printing_View* view = nullptr;
};

}  // namespace

TEST_F(ViewPrinting, WithoutAPrinterTheUserIsToldAndNothingIsPrinted) {
    for (UINT command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) {
        SCOPED_TRACE(command);
        g_steps.clear();
        frame->SendMessage(WM_COMMAND, command);
        ASSERT_EQ(1u, g_steps.size());
        EXPECT_EQ(0u, g_steps[0].find("prepare"));
        const std::vector<RecordedBox> boxes = TakeRecordedBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(0u, boxes[0].text.find("No printer is set up")) << boxes[0].text;
        EXPECT_EQ(static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION), boxes[0].type);
    }
}

TEST_F(ViewPrinting, TheServiceInItsPlaceGetsThePreparedJob) {
    Recording_Service service;
    ScopedService installed(&service);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ((std::vector<std::string>{"prepare print", "choose, max page 3", "run print", "prepare preview",
                                        "choose, max page 3", "run preview"}),
              g_steps);
    EXPECT_EQ(view, service.view);
    // A printer the user did not choose: no job.
    service.choose = FALSE;
    g_steps.clear();
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ((std::vector<std::string>{"prepare print", "choose, max page 3"}), g_steps);
    EXPECT_TRUE(TakeRecordedBoxes().empty());
}
