// The program's small dialogs: the about box, the window list and the keep-waiting question.
#pragma once

// The about box: the program's pictures, the user's name, the lot number and the version.
#define IDD_ABOUT 100
#define IDC_ABOUT_PICTURE 15438
#define IDC_ABOUT_BANNER 15563
#define IDC_ABOUT_BAND 15560
#define IDC_ABOUT_USER 15564
#define IDC_ABOUT_LOT 15565
#define IDC_ABOUT_VERSION 15566
#define IDS_ABOUT_LOT_NUMBER 15567
// The pictures (666 the program's, 233 the options' banner: the option pages carry both).
#define IDB_ABOUT_PICTURE 666
#define IDB_ABOUT_BANNER 233
#define IDB_ABOUT_BAND 691
// "Version 1.0 Beta #2", among the option pages' strings.
#define IDS_ABOUT_VERSION 40026

// The window list of the entry windows' Window menu.
#define IDD_MORE_WINDOWS 653
#define IDC_MORE_WINDOWS_LIST 15362

// Whether answer mode goes on waiting for calls.
#define IDD_KEEP_WAITING 647
#define IDC_KEEP_WAITING_YES 15368
