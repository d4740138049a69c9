/*
 * Gives hosted records handlers that decline every message, and swaps the host pointer without
 * deleting either window.
 */
#include "classes/gui/gui_contained.h"

Gui_Contained::~Gui_Contained() = default;

BOOL Gui_Contained::onCmdMsg(UINT, int, void*, AFX_CMDHANDLERINFO*) { return FALSE; }

BOOL Gui_Contained::onHook(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

CWnd* Gui_Contained::setContained(CWnd* host) {
    CWnd* previous = m_host;
    m_host = host;
    return previous;
}
