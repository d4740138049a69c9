// The painted statics of wizard pages: Gui_Wizard_Icon draws its icon on a background of its
// colour, Gui_Wizard_Text its text centred on its top row in the default GUI font.
#pragma once

#include "classes/gui/gui_static.h"

class Gui_Wizard_Static : public Gui_Static {
    DECLARE_DYNAMIC(Gui_Wizard_Static)
public:
    explicit Gui_Wizard_Static(COLORREF background) : m_background(background) {}
    COLORREF getBackground() const { return m_background; }

protected:
    COLORREF m_background;
};

class Gui_Wizard_Icon : public Gui_Wizard_Static {
    DECLARE_DYNAMIC(Gui_Wizard_Icon)
public:
    explicit Gui_Wizard_Icon(COLORREF background) : Gui_Wizard_Static(background) {}

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class Gui_Wizard_Text : public Gui_Wizard_Static {
    DECLARE_DYNAMIC(Gui_Wizard_Text)
public:
    explicit Gui_Wizard_Text(COLORREF background) : Gui_Wizard_Static(background) {}

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
