// Gui_How_To_Begin_Dialog: the first-steps box, chosen by its template: 669 from answer mode's
// tray menu while the phonebook is empty (shown modeless beside the menu), 673 after the first
// entry was made, 143 "How to Begin" when the phonebook opens empty. Each joins its strings
// into one text under the program's picture, which stands centred across the box.
#pragma once

#include <afxdlgs.h>

#include "firststeps/first_steps_ids.h"

class Gui_How_To_Begin_Dialog : public CDialog {
public:
    static constexpr UINT kTrayTemplate = IDD_FIRST_STEPS_TRAY;
    static constexpr UINT kFirstEntryTemplate = IDD_FIRST_STEPS_FIRST_ENTRY;
    static constexpr UINT kHowToBeginTemplate = IDD_FIRST_STEPS_HOW_TO_BEGIN;

    explicit Gui_How_To_Begin_Dialog(UINT templateId, CWnd* parent = nullptr);

    // The box's text for the template: its strings joined (for 143 with a blank between).
    static CString TextOf(UINT templateId);
    UINT templateId() const { return m_templateId; }

    // Where the tray's box (of that size) goes beside the tray menu opened at the point: within
    // an area of 640 x 480 pixels (800 x 600 on a screen of 120 pixels an inch or more) held
    // against the screen's corner nearest the point. A point on a centre line counts to the
    // left, respectively the lower half. The box's top left corner.
    static POINT TrayPlace(POINT at, SIZE screen, SIZE box, int pixelsPerInch);
    // Shows the tray's box modeless beside the menu opened at the point, not activated.
    bool ShowBesideTrayMenu(POINT at, CWnd* parent);

protected:
    BOOL OnInitDialog() override;

private:
    UINT m_templateId;
    CBitmap m_picture;
};
