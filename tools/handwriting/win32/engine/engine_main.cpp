/*
 * Starts the recogniser process and hands its exit code to Windows.
 */
#include <windows.h>

#include "tools/handwriting/win32/engine/tegaki_engine.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return hw::TegakiEngineMain(instance); }
