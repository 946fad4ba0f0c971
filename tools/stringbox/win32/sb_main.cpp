// OVRA13SB.EXE: the string box, started by the input method's menu.
#include <windows.h>

#include "tools/stringbox/win32/sb_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ovra::sbox::CSbImeLink ime;
  return ovra::sbox::CStringBoxApp().Run(instance, &ime);
}
