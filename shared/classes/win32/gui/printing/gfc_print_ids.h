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
// One page or two side by side, zoom in and out, and the scroll bars of a zoomed page.
#define IDC_GFC_PREVIEW_PAGES 15425
#define IDC_GFC_PREVIEW_ZOOM_IN 15426
#define IDC_GFC_PREVIEW_ZOOM_OUT 15427
#define IDC_GFC_PREVIEW_HSCROLL 15428
#define IDC_GFC_PREVIEW_VSCROLL 15429
// "Pages %d-%d of %d", "&Two Page", "&One Page"
#define IDS_GFC_PREVIEW_PAGES_OF 15423
#define IDS_GFC_PREVIEW_TWO_PAGE 15424
#define IDS_GFC_PREVIEW_ONE_PAGE 15419
