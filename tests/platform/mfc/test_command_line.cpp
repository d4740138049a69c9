// The framework's command line: splitting the program's arguments as the C run time does,
// what the items mean to CCommandLineInfo, and what ProcessShellCommand does with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_test_util.h"

namespace {

// Records every item as ParseParam receives it.
struct RecordingInfo : CCommandLineInfo {
    // Kept beside the normal result, so one object shows both the raw items and what they meant.
    std::vector<std::string> calls;
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override {
        // The name of a switch arrives without its leading "-" or "/", so the "switch " prefix is
        // what tells /p from a file called p.
        calls.push_back(std::string(bFlag ? "switch " : "") + pszParam + (bLast ? " (last)" : ""));
        // Passing the item on keeps the usual meaning, so the object still works as a full
        // CCommandLineInfo.
        CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    }
};

struct LineApp : CWinApp {
    LineApp() : CWinApp("KvCommandLineTest") {}
    BOOL newHandled = FALSE;
    CWnd mainWnd;
    bool makeMainWindowOnNew = false;

    // Reached through the message map when the shell command is FileNew. m_pMainWnd is set only
    // after the window was really created, so it stays null on a failed creation as well as when
    // no window was asked for.
    afx_msg void OnFileNew() {
        newHandled = TRUE;
        if (!makeMainWindowOnNew) return;
        if (mainWnd.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, kv_test::SmallRect(), nullptr, 0))
            m_pMainWnd = &mainWnd;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LineApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
END_MESSAGE_MAP()

}  // namespace

TEST(CommandLine, ItemsAreSplitAsTheRunTimeSplitsArguments) {
    struct Case {
        const char* line;
        std::vector<std::string> calls;
    };
    // The sixth line reads say\"hi\" "\\server\share\\" without the C++ escapes: \" gives a plain
    // quote, the two backslashes before the closing quote give one, and backslashes not followed
    // by a quote stay as they are. Inside quotes, "" gives one quote.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a.txt", {"a.txt (last)"}},
        {"  /p   \"C:\\My Files\\a b.txt\"  ", {"switch p", "C:\\My Files\\a b.txt (last)"}},
        {"-Embedding x", {"switch Embedding", "x (last)"}},
        {"say\\\"hi\\\" \"\\\\server\\share\\\\\"", {"say\"hi\"", "\\\\server\\share\\ (last)"}},
        {"a\\\\b \"in \"\"quotes\"\"\"", {"a\\\\b", "in \"quotes\" (last)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LineApp app;
        // The parser reads this member. The cast is needed because it is not const, yet it points
        // at a string literal, which must not be written to.
        app.m_lpCmdLine = const_cast<LPTSTR>(c.line);
        RecordingInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(c.calls, info.calls);
    }
}

TEST(CommandLine, ItemsSelectTheShellCommand) {
    struct Case {
        std::vector<std::pair<const char*, BOOL>> items;
        int command;
        const char* file;
        const char* printer;
        const char* port;
        BOOL splash;
    };
    // After pt the texts count by position: file, printer, driver, port. So "LPT1:" must land in
    // the port, past "drv". In the last case the unknown switch changes nothing and only the first
    // file name is kept.
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, "", "", "", TRUE},
        {{{"a.txt", FALSE}}, CCommandLineInfo::FileOpen, "a.txt", "", "", TRUE},
        {{{"P", TRUE}, {"a.txt", FALSE}}, CCommandLineInfo::FilePrint, "a.txt", "", "", TRUE},
        {{{"pt", TRUE}, {"a.txt", FALSE}, {"Laser", FALSE}, {"drv", FALSE}, {"LPT1:", FALSE}},
         CCommandLineInfo::FilePrintTo, "a.txt", "Laser", "LPT1:", TRUE},
        {{{"dde", TRUE}}, CCommandLineInfo::FileDDE, "", "", "", TRUE},
        {{{"Embedding", TRUE}}, CCommandLineInfo::FileNew, "", "", "", FALSE},
        {{{"unregserver", TRUE}}, CCommandLineInfo::AppUnregister, "", "", "", TRUE},
        {{{"unknown", TRUE}, {"b.txt", FALSE}, {"c.txt", FALSE}}, CCommandLineInfo::FileOpen, "b.txt", "", "", TRUE},
    };
    for (const Case& c : cases) {
        // The first case has no items[0] to name it.
        SCOPED_TRACE(c.items.empty() ? "(none)" : c.items[0].first);
        CCommandLineInfo info;
        for (size_t i = 0; i < c.items.size(); ++i)
            info.ParseParam(c.items[i].first, c.items[i].second, i + 1 == c.items.size());
        EXPECT_EQ(c.command, info.m_nShellCommand);
        EXPECT_STREQ(c.file, info.m_strFileName);
        EXPECT_STREQ(c.printer, info.m_strPrinterName);
        EXPECT_STREQ(c.port, info.m_strPortName);
        if (!c.items.empty()) {
            EXPECT_EQ(c.splash, info.m_bShowSplash);
        }
    }
}

TEST(CommandLine, ProcessShellCommand) {
    {
        // Nothing to do: the program goes on.
        LineApp app;
        CCommandLineInfo info;
        // Has to be set by hand, since a fresh object asks for FileNew.
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
        EXPECT_TRUE(app.ProcessShellCommand(info));
        EXPECT_FALSE(app.newHandled);
    }
    for (bool makesWindow : {true, false}) {
        // "New" is the application's command; without a main window afterwards the program
        // has nothing to show and should end.
        SCOPED_TRACE(makesWindow ? "with a main window" : "without");
        LineApp app;
        app.makeMainWindowOnNew = makesWindow;
        CCommandLineInfo info;
        // The untouched info still says FileNew, so this runs OnFileNew; the result then depends
        // on whether m_pMainWnd was set.
        EXPECT_EQ(makesWindow, app.ProcessShellCommand(info) != FALSE);
        EXPECT_TRUE(app.newHandled);
        // mainWnd is a member of LineApp and is destroyed before the CWinApp part, which would
        // otherwise be left with a pointer to a dead object.
        app.m_pMainWnd = nullptr;
    }
    {
        // This program opens no documents.
        LineApp app;
        CCommandLineInfo info;
        // Being the last item, the name turns the default FileNew into FileOpen, which fails
        // because LineApp registers no document template.
        info.ParseParam("a.txt", FALSE, TRUE);
        EXPECT_FALSE(app.ProcessShellCommand(info));
    }
}
