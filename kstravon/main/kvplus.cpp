// The program's entry point and its one application object.
#include <windows.h>

#include "app/kestravon_app.h"

// The framework finds the application through this object, which it requires made before
// WinMain and taken down after it: the one object of the program with a global constructor.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wglobal-constructors"
#pragma clang diagnostic ignored "-Wexit-time-destructors"
KestravonApp theApp;
#pragma clang diagnostic pop

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    return AfxWinMain(instance, previous, commandLine, show);
}
