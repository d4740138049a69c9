// The splash window: centred with its bitmap's size, drawn from 4-, 8-, 16- and 24-bit
// pictures with the palette they need, ended by its timer, a key or a click (which it takes),
// and refusing pictures whose header does not match what the resource holds.
#include <gtest/gtest.h>

#include <functional>

#include "dtk_splash_wnd.h"
#include "support/frame_test_bars.h"
#include "toolkit_test_resources.h"
#include <afx_window_handles.h>

using namespace kv_test;

namespace {

const DWORD kLong = 600000;  // a display time no test waits for

// The splash window on the screen, null when there is none.
HWND FindSplash() { return ::FindWindowA(nullptr, "DTKSplashWnd"); }

// Pumps the thread's messages as its message loop does (each first offered to the windows'
// PreTranslateMessage) until done() holds or the patience runs out; counts the key messages
// that were dispatched. Every message goes this way, none past it (a timer's included).
bool PumpAsTheLoopDoes(const std::function<bool()>& done, int* pnKeysDispatched = nullptr) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
            if (msg.message == WM_KEYDOWN && pnKeysDispatched) ++*pnKeysDispatched;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (done()) return true;
        if (::GetTickCount() - start > kPatienceMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// A 24-bit picture a splash window draws into.
class Picture {
public:
    Picture(int cx, int cy) : m_cx(cx) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        m_dc.CreateCompatibleDC(nullptr);
        m_hbm = ::CreateDIBSection(m_dc.GetSafeHdc(), &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_pBits), nullptr, 0);
        m_hOld = ::SelectObject(m_dc.GetSafeHdc(), m_hbm);
    }
    ~Picture() {
        ::SelectObject(m_dc.GetSafeHdc(), m_hOld);
        ::DeleteObject(m_hbm);
    }
    CDC* DC() { return &m_dc; }
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        const DWORD v = m_pBits[y * m_cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    int m_cx;
    CDC m_dc;
    HBITMAP m_hbm = nullptr;
    HGDIOBJ m_hOld = nullptr;
    DWORD* m_pBits = nullptr;
};

}  // namespace

TEST(ToolkitSplashWnd, ItIsCentredWithItsBitmapsSizeAndDrawsEveryDepth) {
    struct Case {
        const char* name;
        UINT nID;
        CSize size;
        UINT nPaletteColours;  // 0: no palette
    };
    const Case cases[] = {
        {"4-bit", IDB_TEST_SPLASH_4BIT, CSize(41, 31), 16},
        // Colours used larger than the palette: the palette keeps its 16.
        {"4-bit, 20 colours", IDB_TEST_SPLASH_4BIT_20_COLOURS, CSize(40, 30), 16},
        {"8-bit", IDB_TEST_SPLASH_8BIT, CSize(40, 30), 256},
        {"16-bit", IDB_TEST_SPLASH_16BIT, CSize(40, 30), 0},
        {"24-bit", IDB_TEST_SPLASH_24BIT, CSize(40, 30), 0},
    };
    ASSERT_EQ(1024, ::GetSystemMetrics(SM_CXSCREEN));
    ASSERT_EQ(768, ::GetSystemMetrics(SM_CYSCREEN));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* pSplash = new DTKSplashWnd(c.nID, kLong);
        ASSERT_TRUE(pSplash->Create());
        HWND hWnd = pSplash->m_hWnd;
        CRect rect;
        ::GetWindowRect(hWnd, &rect);
        // Halves truncated: (1024 - 41) / 2 = 491.
        EXPECT_EQ(CRect(CPoint((1024 - c.size.cx) / 2, (768 - c.size.cy) / 2), c.size), rect);
        EXPECT_EQ(c.nPaletteColours, c.nPaletteColours ? static_cast<UINT>(pSplash->m_palette.GetEntryCount()) : 0u);
        EXPECT_EQ(c.nPaletteColours == 0, pSplash->m_palette.GetSafeHandle() == nullptr);
        if (c.nPaletteColours) {
            // The picture's table: the 16 standard colours first (9 red, 14 aqua).
            PALETTEENTRY entries[16] = {};
            ASSERT_EQ(16u, pSplash->m_palette.GetPaletteEntries(0, 16, entries));
            EXPECT_EQ(255, entries[9].peRed);
            EXPECT_EQ(0, entries[9].peGreen);
            EXPECT_EQ(255, entries[14].peBlue);
            EXPECT_EQ(255, entries[14].peGreen);
            EXPECT_EQ(0, entries[14].peRed);
        }

        // The picture's four quarters where they belong.
        Picture picture(c.size.cx, c.size.cy);
        pSplash->DrawPicture(picture.DC());
        EXPECT_EQ(RGB(255, 0, 0), picture.At(1, 1));
        EXPECT_EQ(RGB(0, 255, 0), picture.At(c.size.cx - 2, 1));
        EXPECT_EQ(RGB(0, 0, 255), picture.At(1, c.size.cy - 2));
        EXPECT_EQ(RGB(255, 255, 0), picture.At(c.size.cx - 2, c.size.cy - 2));

        // A key ends it (the object goes with it).
        ::PostMessageA(hWnd, WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_TRUE(PumpAsTheLoopDoes([&] { return !::IsWindow(hWnd); }));
    }
}

TEST(ToolkitSplashWnd, ItEndsOnItsTimerOnAKeyAndOnAClickAndTakesTheInput) {
    struct Case {
        const char* name;
        UINT nMessage;
        DWORD nDisplayTime;
    };
    const Case cases[] = {
        {"timer", 0, 50},
        {"key", WM_KEYDOWN, kLong},
        {"system key", WM_SYSKEYDOWN, kLong},
        {"left click", WM_LBUTTONDOWN, kLong},
        {"right click", WM_RBUTTONDOWN, kLong},
        {"click on the frame", WM_NCLBUTTONDOWN, kLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* pSplash = new DTKSplashWnd(IDB_TEST_SPLASH_24BIT, c.nDisplayTime);
        ASSERT_TRUE(pSplash->Create());
        HWND hWnd = pSplash->m_hWnd;
        ASSERT_EQ(hWnd, FindSplash());
        if (c.nMessage) ::PostMessageA(hWnd, c.nMessage, 0, 0);
        int nKeysDispatched = 0;
        EXPECT_TRUE(PumpAsTheLoopDoes([&] { return !::IsWindow(hWnd); }, &nKeysDispatched));
        EXPECT_EQ(0, nKeysDispatched);  // the key went no further
        EXPECT_EQ(nullptr, FindSplash());
    }
}

TEST(ToolkitSplashWnd, ATimerOfAnotherIdAndOtherMessagesLeaveItShown) {
    auto* pSplash = new DTKSplashWnd(IDB_TEST_SPLASH_24BIT, kLong);
    ASSERT_TRUE(pSplash->Create());
    HWND hWnd = pSplash->m_hWnd;
    ::PostMessageA(hWnd, WM_TIMER, 7, 0);
    ::PostMessageA(hWnd, WM_MOUSEMOVE, 0, 0);
    ::PostMessageA(hWnd, WM_KEYUP, VK_SPACE, 0);
    // Once a message posted after them has come through, they have too.
    const UINT nMarker = WM_APP + 17;
    bool bMarkerSeen = false;
    ::PostMessageA(hWnd, nMarker, 0, 0);
    const DWORD start = ::GetTickCount();
    while (!bMarkerSeen && ::GetTickCount() - start < kPatienceMs) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == nMarker) bMarkerSeen = true;
            if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
            ::DispatchMessageA(&msg);
        }
        if (!bMarkerSeen) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    ASSERT_TRUE(bMarkerSeen);
    EXPECT_TRUE(::IsWindow(hWnd));
    ::PostMessageA(hWnd, WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(PumpAsTheLoopDoes([&] { return !::IsWindow(hWnd); }));
}

TEST(ToolkitSplashWnd, WithoutAMainWindowItIsAToolWindowWithoutAParent) {
    auto* pSplash = new DTKSplashWnd(IDB_TEST_SPLASH_24BIT, kLong);
    ASSERT_TRUE(pSplash->Create());
    HWND hWnd = pSplash->m_hWnd;
    EXPECT_EQ(static_cast<DWORD>(WS_EX_TOOLWINDOW), static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(nullptr, KvGetWindow(hWnd, GW_OWNER));
    ::PostMessageA(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpAsTheLoopDoes([&] { return !::IsWindow(hWnd); }));

    // With one, it belongs to the main window and is no tool window.
    FrameTestApp app;
    ScopedFrame<CFrameWnd> frame;
    ASSERT_TRUE(frame.Create());
    app.m_pMainWnd = frame.get();
    pSplash = new DTKSplashWnd(IDB_TEST_SPLASH_24BIT, kLong);
    ASSERT_TRUE(pSplash->Create());
    hWnd = pSplash->m_hWnd;
    EXPECT_EQ(0u, static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(frame->m_hWnd, KvGetWindow(hWnd, GW_OWNER));
    ::PostMessageA(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpAsTheLoopDoes([&] { return !::IsWindow(hWnd); }));
}

TEST(ToolkitSplashWnd, APictureWhoseHeaderReachesPastTheResourceIsRefused) {
    struct Case {
        const char* name;
        UINT nID;
    };
    const Case cases[] = {
        // 1000 colours claimed: the table (256 entries at most) is longer than the resource.
        {"colours used", IDB_TEST_SPLASH_COLOURS_USED_TOO_LARGE},
        // 300 rows claimed, 30 stored.
        {"height", IDB_TEST_SPLASH_HEIGHT_OVERRUN},
        {"missing", 4711},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* pSplash = new DTKSplashWnd(c.nID, kLong);
        EXPECT_FALSE(pSplash->Create());
        EXPECT_EQ(nullptr, pSplash->m_hWnd);
        EXPECT_EQ(nullptr, FindSplash());
        delete pSplash;
    }
}
