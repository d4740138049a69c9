// Gui_Collector_Bar: the bar in which the user gathers files to deliver: a file list (a file
// management bar) with, at its left, a column of three buttons onto which files can also be
// dropped: an icon button, "&Deliver Now" and the two-state "&Queue for Pickup". Each button
// hands its drops to the record table it is given and tells the bar's parent. The program
// gives the buttons their tables and the icon button its drawer.
#pragma once

#include <afxwin.h>

#include "classes/win32/gui/lists/gui_drop_button.h"
#include "classes/win32/gui/bars/gui_file_management_bar.h"

// Paints the icon button until the program gives it a drawer of its own: a push-button frame
// with the button's icon centred in it.
class Gui_Button_Icon_Draw : public Gui_Button_Drawer {
public:
    void operator()(Gui_Button* button, DRAWITEMSTRUCT* item) override;
};

class Gui_Collector_Bar : public Gui_File_Management_Bar {
    DECLARE_DYNAMIC(Gui_Collector_Bar)
public:
    // The icon button is never shorter than this.
    static constexpr int kIconButtonMinHeight = 32;

    Gui_Collector_Bar();
    ~Gui_Collector_Bar() override;

    Gui_Drop_Button& getIconButton() { return m_iconButton; }
    Gui_Drop_Button& getDeliverButton() { return m_deliverButton; }
    Gui_State_Button& getQueueButton() { return m_queueButton; }
    // The two captions' font (8 point "MS Sans Serif" on the screen).
    CFont& getCaptionFont() { return m_captionFont; }

protected:
    // The file list's layout, then the button column at its left.
    void layoutList() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    bool createCaptionFont();

    Gui_Drop_Button m_iconButton;
    Gui_Drop_Button m_deliverButton;
    Gui_State_Button m_queueButton;
    Gui_Button_State_Draw m_deliverDrawer;
    Gui_Button_Icon_Draw m_iconDrawer;
    CFont m_captionFont;
    CRect m_iconRect;
    CRect m_deliverRect;
    CRect m_queueRect;
};
