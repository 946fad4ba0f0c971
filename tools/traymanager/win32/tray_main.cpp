/*
 * Passes only the instance handle to TrayManagerMain and returns its result as the exit code.
 */
#include <windows.h>

#include "tools/traymanager/win32/tray_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return ovra::tray::TrayManagerMain(instance); }
