// The program's entry point and its one application object.
#include <windows.h>

#include "app/kestravon_app.h"

KestravonApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    return AfxWinMain(instance, previous, commandLine, show);
}
