// The library's four exports as functions, and its start-up: the connection to the rest of the
// handwriting system is made at the first HW_Open, never under the loader lock.
#pragma once

#include <windows.h>

namespace hw {

// Process attach: keeps the instance and makes the tip object; never fails.
void HwLibraryLoaded(HINSTANCE instance);
// Process detach: undoes the connection and the tip.
void HwLibraryUnloaded();
// Maps the settings block, starts the recogniser from the install folder, finds its windows and
// registers as a client, opens the kanji dictionary. False (and nothing kept) on failure.
bool HwAttach();

HWND HwOpen(HWND ui, HWND owner, int form, int userRequest);
int HwClose(HWND palette, int how);
int HwGetForm(HWND palette);
BOOL HwIsOpen(HWND palette);

}  // namespace hw
