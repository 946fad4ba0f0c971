// The arithmetic of the word-delete box: its size and parts, the longest head of the word that
// fits the question, and the keys that drive it (the box never has the focus: the engine
// forwards the keys to it). The window itself is win32/worddel_wnd.cpp.
#pragma once

#include <functional>
#include <string>

#include "ime/ui/comment_layout.h"

namespace ovra::ui {

// The question around the word: “汽車”を削除してもよろしいですか？ The quotes hug the word
// and the particle after it, as Japanese is written: no space stands between them.
extern const char16_t kWordDelOpen[];   // before the word
extern const char16_t kWordDelClose[];  // after it
// The question for a word; that of the empty word is the template the box is sized by.
std::u16string WordDelQuestion(const std::u16string& word);

// Key functions of the answers.
constexpr int kKfWordDelYes = 225;
constexpr int kKfWordDelNo = 224;

struct WordDelSizeInput {
  int questionExtent = 0;   // "“” を削除してもよろしいですか？" in the message font
  int wordExtent = 0;       // the word in its font
  int titleExtent = -1;     // the title in the caption font; -1 when the system metrics are missing
  int a = 8, h = 16;        // average character width and height of the message font
  int workWidth = 1024, workHeight = 768;
  int caption = 18, dlgFrame = 3, border = 1;  // SM_CYCAPTION, SM_CYDLGFRAME, SM_CYBORDER
};
struct WordDelSize {
  int width = 0, height = 0;
};
WordDelSize WordDelBoxSize(const WordDelSizeInput& in);

// The parts of the client area: caption, close box, the two buttons and the message area.
struct WordDelParts {
  PopRect caption, close, yes, no, message;
};
WordDelParts WordDelGetParts(int clientWidth, int clientHeight, int caption, int closeWidth, int a, int h);

// The longest head of the word (whole first, then one character shorter at a time) that leaves
// room for the closing text and "..." in the box: its length; cut = "..." follows it.
struct WordDelCut {
  int keep = 0;
  bool cut = false;
};
WordDelCut WordDelFitWord(int length, int room, const std::function<int(int)>& extentOf, int closeExtent,
                          int ellipsisExtent);

// The key states of one question.
struct WordDelKeyState {
  bool armed = false;      // after Alt
  bool menuShown = false;  // the one-item system menu is up
  bool itemHot = false;    // its item is highlighted
  bool moveMode = false;   // moving with the keyboard
  bool mouseMove = false;  // moving with the mouse (long 4 bit 1)
  int defaultButton = 0;   // 0 はい, 1 いいえ
};
// What a key asks of the window; the state is already updated.
struct WordDelKeyResult {
  int answer = 0;          // 0 none, else the key function to send (225 yes, 224 no)
  enum Move : int { kNone, kStart, kEnd, kCancel, kStartMouse, kEndMouse, kStep } move = kNone;
  int dx = 0, dy = 0;      // kStep: in steps of the message font's height
  bool redraw = false;     // the buttons or the caption changed
  bool menuChanged = false;
};
// vk: the virtual key; sysKey: it came as WM_SYSKEYDOWN.
WordDelKeyResult WordDelKey(WordDelKeyState* s, int vk, bool sysKey);

}  // namespace ovra::ui
