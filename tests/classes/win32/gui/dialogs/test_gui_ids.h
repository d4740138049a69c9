// Resources of test_gui.exe (test_gui.rc).
#pragma once

#define IDD_GT_DIALOG 400      // a record's dialog: name, count, flag, note, a list-box placeholder,
                               // a three-state box, a drop-down list; OK, Cancel, Help
#define IDC_GT_NAME 401        // edit: the name (must not be empty)
#define IDC_GT_COUNT 402       // edit: the count (0 to 100)
#define IDC_GT_FLAG 403        // check box
#define IDC_GT_NOTE 404        // edit: a note (anything goes)
#define IDC_GT_BUTTON 405      // a push button of a page
#define IDC_GT_COMBO 406       // drop-down combo box
#define IDC_GT_PLACEHOLDER 407 // a static standing where a list box goes
#define IDC_GT_THREE_STATE 408 // a three-state check box
#define IDC_GT_PICTURE 409     // an icon static (the count page)
#define IDC_GT_HEADING 412     // a text static (the count page)
#define IDC_GT_COVER_LABEL 413 // the cover note's label
#define IDC_GT_COVER_NOTE 414  // a multi-line edit standing where the cover note's rich-text box goes

#define IDD_GT_PAGE_NAME 410   // wizard and sheet pages: the name
#define IDD_GT_PAGE_COUNT 420  // the count, the flag, a button, a combo box, a picture, a heading
#define IDD_GT_PAGE_NOTE 430   // the note
#define IDD_GT_PAGE_COVER_NOTE 450 // the cover note, in a rich-text box

#define IDS_GT_TITLE 440          // "Test entry"
#define IDS_GT_TEXT_FILTER 441    // "Text (*.txt)|*.txt|All (*.*)|*.*||"
#define IDS_GT_OPEN_TITLE 442     // "Pick files"
#define IDB_GT_QUARTERS_8BIT 460  // 40 x 30, four coloured quarters, 256 colours
#define IDB_GT_QUARTERS_24BIT 461 // the same in 24 bits
