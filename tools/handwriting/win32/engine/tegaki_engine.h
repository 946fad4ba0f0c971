// OVRA13HE.EXE, the handwriting recogniser: one hidden program per desktop serving the palettes
// of every application. A palette puts its strokes into a numbered request mapping and posts
// TGM_RECOGNIZE to the window "TegakiEngine"; the program recognises them, writes the result
// into the same mapping and posts TGM_RESULT back. Only the newest request of each palette is
// recognised: older ones still queued are answered TEGAKI_RESULT_SUPERSEDED. The same process
// owns the bar proxy of the full-screen palette.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/shell_seam.h"
#include "tools/handwriting/core/hw_request.h"
#include "tools/handwriting/win32/engine/bar_proxy.h"

namespace hw {

struct EngineOptions {
  // The pattern dictionary; empty: "CRECS13.PTN" in the install folder (or, when the install
  // folder is not recorded, beside the program).
  std::u16string dictionaryPath;
  ovra::ShellSeam* shell = nullptr;  // the bar proxy's shell; null: the real one
};

// The start's steps: the single-instance mark, the settings block, the main window (which
// loads the dictionaries) and the bar proxy. Answers the main window, or null when the program
// must end (another instance, no settings block, no window).
HWND TegakiStart(HINSTANCE instance, const EngineOptions& options = {});
// Frees everything TegakiStart made (the program's end; tests call it between cases).
void TegakiFinish();
// The whole program: start, message loop, end. Answers the exit code.
int TegakiEngineMain(HINSTANCE instance);

LRESULT CALLBACK TegakiEngineWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Supersession, then serving the request in hand.
void TegakiHandleRequest(int n, HWND palette);
// Opens request n, recognises it and answers the palette.
void TegakiServeRequest(int n, HWND palette);

CTegakiBarProxy* TegakiBarProxy();
// The loaded dictionaries (tests look at what was loaded).
const PtnDictionaries* TegakiDictionaries();

}  // namespace hw
