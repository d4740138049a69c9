// The services the program's windows rely on, installed while the program starts: the
// program's print service, which shows a view's pages in a preview window (without it a
// preview says it is not available).
#pragma once

// Installs them for the whole process (later calls change nothing).
void Kv_InstallProgramServices();
