// Strings of printing (gfc_print_strings.rc, which a program that prints includes).
#pragma once

// The characters whose average width is the print font's character width.
#define IDS_GFC_PRINT_MEASURE 15421
// The standard footer's page number.
#define IDS_GFC_PRINT_PAGE 15430
