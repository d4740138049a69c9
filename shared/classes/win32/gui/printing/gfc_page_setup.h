// The page set-up of the application's printer selection, as the application's own command
// (ID_FILE_PRINT_SETUP) and every print parent's page set-up run it: the system's dialog over
// the main window, its choice kept by the application (App_GUI::DoPageSetup).
#pragma once

// IDOK or IDCANCEL; IDCANCEL without an App_GUI application; 0 when the dialog failed.
int Gfc_RunPageSetup();
