/*
 * Sizes the box that asks whether to delete a word, places its parts, shortens the word to fit and
 * turns keys into requests. The geometry functions are pure integer arithmetic on measurements the
 * caller passes in, so no window or font is touched here. The key handler keeps its memory in a
 * state struct owned by the caller: each call updates that state first and returns what the window
 * should then do, so the same struct must be passed for every key of one question.
 */
#include "ime/ui/worddel_layout.h"

#include <algorithm>

namespace ovra::ui {

namespace {

// Virtual keys (the values of the system's VK_ codes).
constexpr int kVkTab = 0x09, kVkReturn = 0x0D, kVkMenu = 0x12, kVkEscape = 0x1B, kVkSpace = 0x20,
              kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;

}  // namespace

const char16_t kWordDelOpen[] = u"“";
const char16_t kWordDelClose[] = u"”を削除してもよろしいですか？";

std::u16string WordDelQuestion(const std::u16string& word) {
  return kWordDelOpen + word + kWordDelClose;
}

// The work area is applied last and so wins over the 46-character minimum. With the default
// metrics and short texts the width is 46 * 8 = 368 and the height 18 + 2 * (3 + 1 + 48) = 122.
WordDelSize WordDelBoxSize(const WordDelSizeInput& in) {
  WordDelSize out;
  int w = in.questionExtent + in.wordExtent + 20 * in.a;
  if (in.titleExtent >= 0) w = std::max(w, in.titleExtent);
  w = std::max(w, 46 * in.a);
  out.width = std::min(w, in.workWidth);
  int h = in.caption + 2 * (in.dlgFrame + in.border + 3 * in.h);
  out.height = std::min(h, in.workHeight);
  return out;
}

// Buttons are 15 average characters wide and stand 2 either side of the middle. For cy = 122 and h
// = 16 the bottom is 114 and the top 114 - 28 = 86, the division dropping the fraction; the
// message fills what lies between the caption and that top.
WordDelParts WordDelGetParts(int cx, int cy, int caption, int closeWidth, int a, int h) {
  WordDelParts p;
  p.caption = {0, 0, cx, caption};
  p.close = {cx - closeWidth, 0, cx, caption};
  int bottom = cy - h / 2, top = bottom - 9 * h / 5;
  p.yes = {cx / 2 - 17 * a, top, cx / 2 - 2 * a, bottom};
  p.no = {cx / 2 + 2 * a, top, cx / 2 + 17 * a, bottom};
  p.message = {0, caption, cx, top};
  return p;
}

WordDelCut WordDelFitWord(int length, int room, const std::function<int(int)>& extentOf, int closeExtent,
                          int ellipsisExtent) {
  WordDelCut c;
  for (int keep = length; keep > 0; --keep) {
    if (room >= extentOf(keep) + closeExtent + ellipsisExtent) {
      c.keep = keep;
      c.cut = keep < length;
      return c;
    }
  }
  // Not even one character fits, or the word is empty; an empty word does not count as cut.
  c.keep = 0;
  c.cut = length > 0;
  return c;
}

WordDelKeyResult WordDelKey(WordDelKeyState* s, int vk, bool sysKey) {
  WordDelKeyResult r;
  auto answerDefault = [&] { r.answer = s->defaultButton == 0 ? kKfWordDelYes : kKfWordDelNo; };
  auto showMenu = [&] {
    s->armed = false;
    s->menuShown = true;
    s->itemHot = true;
    r.menuChanged = true;
  };
  // Closing the menu and entering the move happen together, since the branches below test the menu
  // before the move and would otherwise keep treating keys as menu keys.
  auto startMove = [&] {
    s->armed = false;
    s->menuShown = false;
    s->itemHot = false;
    s->moveMode = true;
    r.menuChanged = true;
    r.move = WordDelKeyResult::kStart;
  };
  auto setDefault = [&](int button) {
    if (s->defaultButton != button) r.redraw = true;
    s->defaultButton = button;
  };
  // Alt on an open menu closes it and then arms the caption, because showing the menu had cleared
  // the armed flag. During a mouse move Alt does nothing.
  if (vk == kVkMenu && sysKey) {
    if (s->mouseMove) return r;
    if (s->menuShown) {
      s->menuShown = s->itemHot = false;
      r.menuChanged = true;
    }
    s->armed = !s->armed;
    r.redraw = true;
    return r;
  }
  switch (vk) {
    case kVkTab:
      if (s->armed && !s->menuShown) {
        s->armed = false;
        r.redraw = true;
      } else if (!s->menuShown && !s->moveMode && !s->mouseMove) {
        setDefault(1 - s->defaultButton);
      }
      break;
    case kVkReturn:
    case kVkSpace:
      // The order of these tests sets the priority: an armed caption takes Return and Space before
      // a move does, and the default button is answered last, when no other state claims the key.
      if (s->armed && !s->menuShown) {
        showMenu();
      } else if (vk == kVkReturn && s->menuShown && s->itemHot) {
        startMove();
      } else if (s->moveMode) {
        if (vk == kVkSpace) {
          if (!s->mouseMove) {
            s->mouseMove = true;
            r.move = WordDelKeyResult::kStartMouse;
          }
        } else {
          // A mouse move inside the keyboard move ends first; the new place is kept.
          s->mouseMove = false;
          s->moveMode = false;
          r.move = WordDelKeyResult::kEnd;
        }
      } else if (s->mouseMove) {
        if (vk == kVkReturn) {
          s->mouseMove = false;
          r.move = WordDelKeyResult::kEndMouse;
        }
      } else if (!s->menuShown) {
        answerDefault();
      }
      break;
    case kVkEscape:
      // Escape undoes one layer a press: the menu, then the armed caption, then a move. With none
      // of them left it answers no.
      if (s->menuShown) {
        s->menuShown = s->itemHot = false;
        r.menuChanged = true;
      } else if (s->armed) {
        s->armed = false;
        r.redraw = true;
      } else if (s->moveMode) {
        s->moveMode = s->mouseMove = false;
        r.move = WordDelKeyResult::kCancel;
      } else if (s->mouseMove) {
        s->mouseMove = false;
        r.move = WordDelKeyResult::kCancel;
      } else {
        r.answer = kKfWordDelNo;
      }
      break;
    case kVkLeft:
    case kVkRight:
      if (s->menuShown || s->armed) break;
      if (s->moveMode) {
        r.move = WordDelKeyResult::kStep;
        r.dx = vk == kVkLeft ? -1 : 1;
      } else {
        setDefault(vk == kVkLeft ? 0 : 1);
      }
      break;
    case kVkUp:
    case kVkDown:
      if (s->armed) {
        showMenu();
      } else if (s->menuShown) {
        // The menu has a single item, so both directions land on it, and a repaint is asked for
        // just when it was not yet lit.
        if (!s->itemHot) r.menuChanged = true;
        s->itemHot = true;
      } else if (s->moveMode) {
        r.move = WordDelKeyResult::kStep;
        r.dy = vk == kVkUp ? -1 : 1;
      } else {
        setDefault(vk == kVkUp ? 0 : 1);
      }
      break;
    // Letters come as their virtual keys, the capitals ('m' would be the keypad's minus).
    case 'M':
      if (s->menuShown) startMove();
      break;
    // Y and N answer whatever state the box is in and leave that state as it was.
    case 'Y':
      r.answer = kKfWordDelYes;
      break;
    case 'N':
      r.answer = kKfWordDelNo;
      break;
    default:
      break;
  }
  return r;
}

}  // namespace ovra::ui
