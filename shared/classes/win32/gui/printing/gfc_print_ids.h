// Strings of printing (gfc_print_strings.rc, which a program that prints includes).
#pragma once

// The characters whose average width is the print font's character width.
#define IDS_GFC_PRINT_MEASURE 15421
// The standard footer's page number.
#define IDS_GFC_PRINT_PAGE 15430

// The print preview window (gfc_print_strings.rc): its buttons, the page's number and the
// place the page is shown in.
#define IDD_GFC_PRINT_PREVIEW 15435
#define IDC_GFC_PREVIEW_PRINT 15436
#define IDC_GFC_PREVIEW_NEXT 15437
#define IDC_GFC_PREVIEW_PREVIOUS 15439
#define IDC_GFC_PREVIEW_PAGE_NUMBER 15440
#define IDC_GFC_PREVIEW_PAGE 15441
// "Page %d of %d"
#define IDS_GFC_PREVIEW_PAGE_OF 15434
