/*
 * Forwards the program's start to the installation of the print service.
 */
#include "startup/kv_program_services.h"

#include "classes/win32/gui/printing/gfc_print_preview.h"

void Kv_InstallProgramServices() { Gfc_InstallPrintService(); }
