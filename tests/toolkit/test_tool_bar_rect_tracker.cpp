// The toolbar's rectangle tracker draws its outline as a drag rectangle that each drawing
// replaces: an erase between two drawings draws nothing, the end erases the last outline, and
// the outline is a handle size less one thick (at least 1). Checked by the pixels of a white
// memory bitmap.
#include <gtest/gtest.h>

#include "dtk_tool_bar_rect_tracker.h"

namespace {

// Opens the tracker's erase flags to the test.
class OpenTracker : public DTKToolBarRectTracker {
public:
    void Draw(CDC* pDC, const CRect& rect) { DrawTrackerRect(&rect, nullptr, pDC, nullptr); }
    void Erase(CDC* pDC, const CRect& rect) {
        m_bErase = TRUE;
        DrawTrackerRect(&rect, nullptr, pDC, nullptr);
        m_bErase = FALSE;
    }
    void FinalErase(CDC* pDC, const CRect& rect) {
        m_bFinalErase = TRUE;
        DrawTrackerRect(&rect, nullptr, pDC, nullptr);
        m_bFinalErase = FALSE;
    }
};

struct WhiteBitmap {
    CDC dc;
    CBitmap bitmap;
    CBitmap* pOld = nullptr;
    bool Create() {
        CClientDC screen(nullptr);
        if (!dc.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(&screen, 100, 100)) return false;
        pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
        return true;
    }
    ~WhiteBitmap() {
        if (pOld) dc.SelectObject(pOld);
    }
    // Whether any pixel of the rectangle (inclusive) is not white.
    bool Marked(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (dc.GetPixel(x, y) != RGB(255, 255, 255)) return true;
        return false;
    }
};

}  // namespace

TEST(ToolkitToolBarRectTracker, EachOutlineReplacesTheLastAndTheEndErasesIt) {
    WhiteBitmap white;
    ASSERT_TRUE(white.Create());
    OpenTracker tracker;
    tracker.m_nHandleSize = 4;
    tracker.Draw(&white.dc, CRect(10, 10, 50, 50));
    EXPECT_TRUE(white.Marked(10, 10, 12, 12)) << "the outline is 3 pixels thick";
    EXPECT_FALSE(white.Marked(13, 13, 46, 46)) << "inside the outline";
    EXPECT_EQ(CRect(10, 10, 50, 50), tracker.m_rectLast);
    EXPECT_EQ(CSize(3, 3), tracker.m_sizeLast);

    tracker.Erase(&white.dc, CRect(10, 10, 50, 50));
    EXPECT_TRUE(white.Marked(10, 10, 12, 12)) << "an erase between two drawings draws nothing";

    tracker.Draw(&white.dc, CRect(60, 60, 90, 90));
    EXPECT_FALSE(white.Marked(0, 0, 59, 59)) << "the next outline erased the last";
    EXPECT_TRUE(white.Marked(60, 60, 62, 62));

    tracker.FinalErase(&white.dc, CRect(60, 60, 90, 90));
    EXPECT_FALSE(white.Marked(0, 0, 99, 99)) << "the end erases the last outline";
    EXPECT_TRUE(tracker.m_rectLast.IsRectEmpty());
}

TEST(ToolkitToolBarRectTracker, ASmallHandleSizeStillDrawsAOnePixelOutline) {
    for (int nHandle : {0, 1, 2}) {
        SCOPED_TRACE(nHandle);
        WhiteBitmap white;
        ASSERT_TRUE(white.Create());
        OpenTracker tracker;
        tracker.m_nHandleSize = nHandle;
        tracker.Draw(&white.dc, CRect(10, 10, 50, 50));
        EXPECT_EQ(CSize(1, 1), tracker.m_sizeLast);
        EXPECT_TRUE(white.Marked(10, 10, 11, 10));
        EXPECT_FALSE(white.Marked(11, 11, 48, 48));
    }
}
