// The road of a keystroke in the picture programs: the module's input-context layer over the
// process's real IMM, with its conversion engine instance and the system dictionary built beside
// the program. Keys go in as ImeProcessKey and ImeToAsciiEx hand them over; the messages the
// layer generates go to a UI window as the Input Method Manager forwards them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace ovra {
struct SETTINGSBLOCK;
}

namespace ovra::ui::testing {

class EngineRoad {
 public:
  EngineRoad();
  ~EngineRoad();
  EngineRoad(const EngineRoad&) = delete;
  EngineRoad& operator=(const EngineRoad&) = delete;

  // Opens the settings block, the engine object and the dictionaries; false on any failure.
  bool Open();
  // A context of the application window, selected as ImeSelect does, open for Japanese input.
  HIMC Select(HWND app);
  void Deselect(HIMC himc);
  // One keystroke down and up; the generated messages go to the UI window. False when the
  // module did not want the key.
  bool Key(HIMC himc, HWND ui, int vk, char ch);
  // The module's settings block (the defaults of a settings file without entries).
  const SETTINGSBLOCK* Settings() const;
  // Romaji letters typed one by one.
  void Type(HIMC himc, HWND ui, const char* keys);
  // A modifier (VK_SHIFT, VK_CONTROL) held down or let go for the keys that follow.
  void Hold(int vk, bool down);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The application's font and a composition form at its caret, as an editor sets them.
void SetFormAtCaret(HIMC himc, int caretX);

}  // namespace ovra::ui::testing
