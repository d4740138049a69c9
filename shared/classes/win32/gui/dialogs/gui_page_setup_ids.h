// Resources of the page-setup dialog (gui_page_setup.rc, which a program that prints
// includes).
#pragma once

// The page-setup dialog's template: the system's controls and a "&Font..." button.
#define IDD_GUI_PAGE_SETUP 432
#define IDC_GUI_PAGE_SETUP_FONT 15503
// "The margins and font you have selected may cause some printed data to be truncated."
#define IDS_GUI_PAGE_SETUP_TRUNCATED 15502
// The caption: "Page Setup - %s" with the page-setup name.
#define IDS_GUI_PAGE_SETUP_CAPTION 15511
