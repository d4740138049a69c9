// Gui_Caption_Bar: the caption strip a docked bar shows along its top: its text in a bold
// italic font on the caption colours of the system, active or inactive. At most one caption
// of the whole process looks active, the one of the bar the user last worked in (even across
// the frames of several user-interface threads). Mouse input on the strip goes on to the bar,
// so that the bar can be dragged by its caption. With hot tracking on, the text lights up
// while the mouse is over the strip.
#pragma once

#include <afxwin.h>

#include "classes/base/osc_sync.h"

class Gui_Caption_Bar : public CWnd {
    DECLARE_DYNAMIC(Gui_Caption_Bar)
public:
    // The timer that watches whether the mouse has left a hot caption.
    static constexpr UINT_PTR kHotTimer = 100;
    static constexpr UINT kHotTimerMs = 20;

    Gui_Caption_Bar() = default;
    ~Gui_Caption_Bar() override;

    // The strip as a child of the bar (id 0xFFFF, empty text), placed by the bar.
    BOOL Create(CWnd* parent);

    // The strip's height: the height of "W" in its font, times 1.3.
    int getHeight();
    // The width of its text with two blanks after it.
    int getTextWidth();

    void enableHotTrack(bool enable) { m_hotTrackEnabled = enable; }
    // Captions in inverted colours (the caption text colours as background).
    void setInvertedColours(bool inverted);
    bool isActive() const { return m_active; }
    bool isHot() const { return m_hot; }

    // ---- The process's active caption -----------------------------------------------------------
    // Makes the caption the active one; the one before stops looking active. Any thread.
    static void makeActive(Gui_Caption_Bar* caption);
    // No caption looks active any more. Any thread.
    static void clearActive();
    // The active caption's window, or null.
    static HWND activeCaption();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnActivation(WPARAM wParam, LPARAM lParam);
    // Mouse messages go on to the bar, in the bar's coordinates.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    // The size of a text in the caption font.
    CSize textExtent(const CString& text);
    // The first mouse message over the strip of a frame the user works in lights it up.
    void beginHot();

    CFont m_font;
    bool m_hot = false;
    bool m_hotTrackEnabled = false;
    bool m_active = false;
    bool m_inverted = false;
    CSize m_textSize;  // of the text as last measured
};
