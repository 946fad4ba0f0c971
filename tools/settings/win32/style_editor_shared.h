// What the romaji and the colour editors of the style page show alike: the captions of their
// messages and the factory settings' name, the beep of a refused entry and the message of a
// dialog that could not be shown.
#pragma once

#include <windows.h>

#include "tools/settings/settings_strings.h"
#include "tools/settings/win32/prop_shared.h"

namespace ovra::settings {

inline constexpr char16_t kStyleSettingsCaption[] = u"ｽﾀｲﾙ 設定";
inline constexpr char16_t kFactoryName[] = u"出荷時設定";

inline void Beep() { MessageBeep(MB_ICONEXCLAMATION); }

inline void CannotStart(HWND owner, const char16_t* caption) {
  Beep();
  nMessageBoxRes(owner, kStrCannotStart, caption, MB_OK | MB_ICONWARNING);
}

}  // namespace ovra::settings
