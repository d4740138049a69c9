// The class library's standard command ids, for programs and resource scripts (windres reads
// this file too: only #define lines). Frames, views and controls of the layer and of the
// program route these commands by these numbers.
#pragma once

#ifndef ID_FILE_NEW
#define ID_FILE_NEW           0xE100
#endif
#ifndef ID_FILE_OPEN
#define ID_FILE_OPEN          0xE101
#endif
#define ID_FILE_CLOSE         0xE102
#define ID_FILE_SAVE          0xE103
#define ID_FILE_SAVE_AS       0xE104
#define ID_FILE_PAGE_SETUP    0xE105
#define ID_FILE_PRINT_SETUP   0xE106
#define ID_FILE_PRINT         0xE107
#define ID_FILE_PRINT_DIRECT  0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109

#define ID_EDIT_CLEAR         0xE120
#define ID_EDIT_CLEAR_ALL     0xE121
#define ID_EDIT_COPY          0xE122
#define ID_EDIT_CUT           0xE123
#define ID_EDIT_FIND          0xE124
#define ID_EDIT_PASTE         0xE125
#define ID_EDIT_REPEAT        0xE128
#define ID_EDIT_REPLACE       0xE129
#define ID_EDIT_SELECT_ALL    0xE12A
#define ID_EDIT_UNDO          0xE12B
#define ID_EDIT_REDO          0xE12C

#define ID_APP_ABOUT          0xE140
#define ID_APP_EXIT           0xE141
