// Resource ids of the toolbar windows (dtk_tool_bars.rc): the "Toolbars" dialog and property
// page, the "New Toolbar" dialog, their controls and strings. A program that uses them
// includes dtk_tool_bars.rc in its own resource script.
#pragma once

#define IDD_DTK_TOOLBARS       20491  // the "Toolbars" dialog
#define IDD_DTK_NEWTOOLBAR     20492  // the "New Toolbar" dialog
#define IDD_DTK_TOOLBARS_PAGE  20494  // the "Toolbars" property page

#define IDC_DTK_TOOLBARS_LIST       20579  // checked list of the toolbars (item data: the bar's id)
#define IDC_DTK_NEWTOOLBAR_NAME     20581
#define IDC_DTK_TOOLBARS_NAME_LABEL 20582
#define IDC_DTK_TOOLBARS_NEW        20583
#define IDC_DTK_TOOLBARS_CUSTOMIZE  20584  // also the end code after a new toolbar was made
#define IDC_DTK_TOOLBARS_RESET      20585  // "&Reset" a built-in toolbar, "&Delete" a user toolbar
#define IDC_DTK_TOOLBARS_TOOLTIPS   20586
#define IDC_DTK_TOOLBARS_NAME       20587
#define IDC_DTK_TOOLBARS_LARGE      20588
#define IDC_DTK_TOOLBARS_COOLLOOK   20589
#define IDC_DTK_TOOLBARS_HELP       57670  // the framework's help command

#define IDS_DTK_TOOLBARS_RESET  20622
#define IDS_DTK_TOOLBARS_DELETE 20623
