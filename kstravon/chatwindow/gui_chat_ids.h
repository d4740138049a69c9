// The chat bar's resources, commands and private message.
#pragma once

// Strings.
#define IDS_CHAT_CAPTION 32777          // " Chat"
#define IDS_CHAT_SEND_TIP 32566
#define IDS_CHAT_BEEP_TIP 32567
#define IDS_CHAT_PRINT_TIP 32568
#define IDS_CHAT_PREVIEW_TIP 32569
#define IDS_CHAT_NOT_CONNECTED 32571
#define IDS_CHAT_FORGOT_TO_TYPE 32572
#define IDS_CHAT_DEFAULT_FACE 32577
#define IDS_CHAT_SAME_FONT 32578
#define IDS_CHAT_MY_FONT_TITLE 32579
#define IDS_CHAT_THEIR_FONT_TITLE 32580
#define IDS_CHAT_CUT 32588
#define IDS_CHAT_COPY 32589
#define IDS_CHAT_PASTE 32590
#define IDS_CHAT_PRINT_TITLE 32591      // " - Chat History"
#define IDS_CHAT_PAGE_SETUP 32598
#define IDS_CHAT_PRINT_NAME 33688       // "Chat History"

// The toolbar's images: print, print preview, (unused), beep, send.
#define IDB_CHAT_TOOLBAR 209
// The peer's beep, played from the program's resources.
#define IDW_CHAT_BEEP 1001

// Commands.
#define ID_CHAT_SEND 33601
#define ID_CHAT_BEEP 33633
#define ID_CHAT_PRINT 33603
#define ID_CHAT_PREVIEW 33604
#define ID_CHAT_PAGE_SETUP 33677
#define ID_CHAT_MY_FONT 32783
#define ID_CHAT_THEIR_FONT 32784
#define ID_CHAT_SEND_ON_ENTER 33631
// Posted to the thread's main window for the bar's print and preview buttons.
#define ID_CHAT_FRAME_PRINT 40131
#define ID_CHAT_FRAME_PREVIEW 40132
// Posted to the entry's frame: "Show or hide the Chat window", "Set focus to Chat Window".
#define ID_CHAT_SHOW_FRAME_COMMAND 32781
#define ID_CHAT_FOCUS_FRAME_COMMAND 32814

// A chat request arrived (WPARAM: a heap copy of the Request_Chat, which the bar deletes).
#define WM_KV_CHAT_REQUEST 0x500
// The glow of the caption after the peer's beep.
#define CHAT_GLOW_TIMER 1
#define CHAT_GLOW_MS 2500
// The connection the user asked for is up: the line typed before it goes out now.
#define WM_KV_CHAT_SEND_PENDING 0x501
