// Resource ids of the terminal window's template and its text area (gui_terminal.rc).
#pragma once

#define IDD_TERMINAL 226
#define IDC_TERMINAL_TEXT 100
