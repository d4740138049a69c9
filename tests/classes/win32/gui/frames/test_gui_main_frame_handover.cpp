// A second start of the program hands its command line to the running copy's main frame:
// another process finds the frame by its window class and posts message 0x83FF with a global
// atom; the frame's receiver gets the text, and the atom is gone afterwards.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>
#include <vector>

#include "classes/win32/gui/base/app_gui.h"
#include "classes/win32/gui/base/app_messages.h"
#include "classes/win32/gui/frames/gui_main_frame.h"
#include "support/message_pump.h"
#include "support/peer_process.h"

namespace {

const char kFrameClassVariable[] = "KV_TEST_MAIN_FRAME_CLASS";
const char kLineVariable[] = "KV_TEST_MAIN_FRAME_LINE";

class Running_App : public App_GUI {
public:
    Running_App() : App_GUI("KvRunningCopy") {}
    Gfc_Contained* GetConfiguration() override { return nullptr; }
    LRESULT ActivateWindow(const char* commandLine, CWnd* frame) override {
        lines.push_back(commandLine);
        frames.push_back(frame);
        return 0;
    }
    std::vector<std::string> lines;
    std::vector<CWnd*> frames;
};

}  // namespace

// The second start: posts the line in an atom to the frame of the class it was given.
TEST(MainFrameHandOverPeer, DISABLED_PostsTheLineInAnAtom) {
    const std::string frameClass = kv_test::EnvironmentValue(kFrameClassVariable);
    const std::string line = kv_test::EnvironmentValue(kLineVariable);
    const HWND frame = ::FindWindowA(frameClass.c_str(), nullptr);
    ASSERT_NE(nullptr, frame);
    const ATOM atom = ::GlobalAddAtomA(line.c_str());
    ASSERT_NE(0, atom);
    ASSERT_TRUE(::PostMessageA(frame, WM_KV_FORWARDED_COMMAND_LINE, atom, 0));
}

TEST(MainFrameHandOver, TheFrameTakesTheLineOfAnotherProcessAndTheAtomGoes) {
    Running_App app;
    char frameClass[64];
    std::snprintf(frameClass, sizeof frameClass, "KvMainFrameTest%lu", ::GetCurrentProcessId());
    ASSERT_TRUE(app.RegisterWindowClass(frameClass, static_cast<HICON>(nullptr)));
    auto* frame = new Gui_MainFrame(true);
    ASSERT_TRUE(frame->Create(nullptr, "Kestravon", WS_OVERLAPPEDWINDOW));
    char className[64] = "";
    ::GetClassNameA(frame->m_hWnd, className, sizeof className);
    EXPECT_STREQ(frameClass, className) << "the class the thread registered for its frames";

    const std::string line = "-eAnn Hand Over /s";
    ASSERT_EQ(0, ::GlobalFindAtomA(line.c_str()));
    kv_test::PeerProcess second("MainFrameHandOverPeer.DISABLED_PostsTheLineInAnAtom",
                                {{kFrameClassVariable, frameClass}, {kLineVariable, line}});
    ASSERT_TRUE(second.Started()) << "error " << second.StartError();
    long exitCode = -1;
    kv_test::PumpUntil([&] { return (exitCode = second.Wait(0)) != -1 && !app.lines.empty(); });
    EXPECT_EQ(0, exitCode) << second.Output();
    ASSERT_EQ(1u, app.lines.size());
    EXPECT_EQ(line, app.lines[0]);
    EXPECT_EQ(frame, app.frames[0]);
    EXPECT_EQ(0, ::GlobalFindAtomA(line.c_str()));
    frame->DestroyWindow();
}
