// Resource ids of the menu that a right-button drop of files shows (utl_file_drop_menu.rc).
#pragma once

#define IDR_DROP_LINK_POPUP 592  // menu: one popup holding the items below
#define ID_DROP_MOVE_HERE 40001
#define ID_DROP_COPY_HERE 40002
#define ID_DROP_SHORTCUT_HERE 40003
#define ID_DROP_CANCEL 40004
