// Resource ids of the customisable toolbars' demonstration (toolkit_custom_toolbars.rc).
#pragma once

#define IDR_DEMO_STANDARD 210        // new, open, save | bold (a check button) | help, bold
#define IDR_DEMO_STANDARD_LARGE 212  // the same images at 32 x 30
#define ID_DEMO_NEW 32101
#define ID_DEMO_OPEN 32102
#define ID_DEMO_SAVE 32103
#define ID_DEMO_SEND 32104
#define ID_DEMO_BOLD 32105           // drawn with the chat image
#define ID_DEMO_CONNECT 32106
#define ID_DEMO_DISCONNECT 32107
#define ID_DEMO_PROPERTIES 32108
#define ID_DEMO_HELP 32109
