// Mouse operations on the composition. A click reaches the engine as a mouse event inside the key
// command; a small action table decides whether it moves the cursor, moves the focus clause,
// sets the end of a partial kind conversion, converts, or opens a menu.
#include <algorithm>

#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

// The mouse actions: two accepted engine mouse codes (0xFFFF none), a column range, and what
// runs (a key function, or the internal functions 4097-4099).
struct MouseAction {
  // Numbered from 4096; the distance from there is the action's bit in mouseEnableMask, so 4112 is
  // bit 16 and 4115 is bit 19. A new action must stay within 64 of the base.
  int action;
  uint16_t codes[2];
  uint16_t firstColumn, lastColumn;
  int func;
};
// 4097 and 4098 accept the same mouse code 1. The table does not choose between them; OnMouse
// does, by sub-state.
constexpr MouseAction kMouseActions[] = {
    {4096, {17, 0xFFFF}, 0, 0xFFFF, 85},
    {4097, {1, 0xFFFF}, 0, 0xFFFF, 4097},
    {4098, {1, 0xFFFF}, 0, 0xFFFF, 4098},
    {4099, {4, 0xFFFF}, 0, 0xFFFF, 4099},
    {4100, {2, 0xFFFF}, 0, 0xFFFF, 8},
    {4112, {3, 0xFFFF}, 0, 0xFFFF, 8},
    {4113, {0xFFFF, 0xFFFF}, 0, 0xFFFF, 27},
    {4114, {0xFFFF, 0xFFFF}, 0, 0xFFFF, 50},
    {4115, {0xFFFF, 0xFFFF}, 0, 0xFFFF, 30},
};

const MouseAction* FindAction(int action) {
  for (const MouseAction& a : kMouseActions) {
    if (a.action == action) return &a;
  }
  return nullptr;
}

}  // namespace

void CCeInstance::TakeMouseEvent(CECMDPARAM* p) {
  mouse.prevArea = mouse.area;
  mouse.prevColumn = mouse.column;
  mouse.prevWord4 = mouse.word4;
  mouse.code = p->bMouseCode;
  mouse.area = p->wMouseArea;
  mouse.column = p->wMouseColumn;
  mouse.word4 = p->wMouseWord4;
  mouse.focus = pContext->nFocus;
  const uint16_t code = mouse.code;
  // After code 3, 19 or 35, directly following codes 4, 20 and 36 get area 0x8000, which OnMouse
  // ignores because it accepts area 0 only. The first other code ends this.
  if (fDoubleClickSeen) {
    if (code == 4 || code == 20 || code == 36) mouse.area = 0x8000;
    else fDoubleClickSeen = 0;
  }
  if (code == 3 || code == 19 || code == 35) fDoubleClickSeen = 1;
}

// Adds up the comment widths and takes the first clause whose right end lies beyond the column.
// The last clause is not tested: it receives all remaining columns. With one clause or none the
// answer is 0.
int CCeInstance::nClauseAtColumn(int column) const {
  const CHenkanContext& c = *pContext;
  const int n = c.nFocus + c.nBunsetsu;
  int sum = 0;
  for (int i = 1; i < n; ++i) {
    sum += nCommentWidth(i - 1, i);
    int y0, y1, h0, h1;
    ClauseBounds(i - 1, &y0, &y1, &h0, &h1);
    if (column < sum + h1 / 2) return i - 1;
  }
  return n > 1 ? n - 1 : 0;
}

void CCeInstance::RunMouseAction(int action) {
  const MouseAction* a = FindAction(action);
  if (!a) return;
  // The action runs through the same begin, execute and end steps as a key function, so the order
  // of these calls matters.
  nPendingFunc = int16_t(a->func);
  BeginKeyFunction();
  CeExecKeyFunction();
  EndKeyFunction();
}

void CCeInstance::OnMouse() {
  const CHenkanContext& c = *pContext;
  if (ceState != kStateCompose || mouse.area != 0) return;
  int column = mouse.column;
  // Event columns count from 1 and are made zero-based; 0xFFFF is kept as it is. Column 0 becomes
  // -1, which matches no action, since as unsigned it exceeds every lastColumn.
  if (column != 0xFFFF) --column;
  auto matches = [&](int action) {
    const MouseAction* a = FindAction(action);
    if (!a) return false;
    if (mouse.code != a->codes[0] && mouse.code != a->codes[1]) return false;
    if (!(mouseEnableMask & (uint64_t(1) << (action - 4096)))) return false;
    return unsigned(column) >= a->firstColumn && unsigned(column) <= a->lastColumn;
  };
  // Two bytes make one column: with nCompBytes 10, columns 0 to 4 are inside and 5 is beyond.
  const bool beyond = column >= nCompBytes / 2;
  const int fixedWidth = nCommentWidth(0, c.nFocus) + c.nFixedHyokiLen / 2;
  const bool inFixed = column < fixedWidth;
  // 1. The menu.
  if (matches(4096) && !beyond) {
    RunMouseAction(4096);
    return;
  }
  // 2. By sub-state.
  bool fallback = true;
  switch (ceSubState) {
    case 1:
      if (beyond) return;
      if (mouse.word4 == 1 && column != -1) ++column;
      // The adjusted column is stored back because FnMouseCursor and FnMouseKindEnd read their
      // target from mouse.column.
      mouse.column = uint16_t(column);
      if (!inFixed && matches(4097)) {
        RunMouseAction(4097);
        return;
      }
      break;
    case 8:
      // There is no test for a column beyond the text here: such a click moves the end as far as
      // the reading goes.
      if (inFixed) return;
      mouse.column = uint16_t(column);
      if (matches(4099)) {
        RunMouseAction(4099);
        return;
      }
      if (matches(4100)) {
        RunMouseAction(4100);
        return;
      }
      break;
    default:
      if (beyond) return;
      mouse.column = uint16_t(column);
      if (!inFixed && matches(4099)) {
        if (column == mouse.prevColumn - 1) return;
        RunMouseAction(4099);
        return;
      }
      {
        const int clause = nClauseAtColumn(column);
        if (clause != c.nFocus && matches(4098)) {
          // FnMouseFocus takes its target from here, so it must be set before the action runs.
          mouseClause = int16_t(clause);
          RunMouseAction(4098);
          return;
        }
      }
      break;
  }
  // 3. The fallback actions.
  if (fallback) {
    // Tried in this order, and the first match ends the handling.
    for (int action : {4112, 4113, 4114, 4115}) {
      if (matches(action)) {
        RunMouseAction(action);
        return;
      }
    }
  }
}

// Walks the cursor one step at a time, since the column is known only after the composition is
// rebuilt. The second loop steps back if the first overshot the click. Both stop when the cursor
// no longer moves, and after 400 steps at the latest.
void CCeInstance::FnMouseCursor() {
  const int click = mouse.column;
  CeBuildComposition();
  int col = nCompCursor / 2;
  for (int guard = 0; guard < 400 && col < click; ++guard) {
    const int before = nCompCursor;
    FnCursorForward();
    CeBuildComposition();
    col = nCompCursor / 2;
    if (nCompCursor == before || nCompCursor >= 0x7FFE) break;
  }
  for (int guard = 0; guard < 400 && col > click; ++guard) {
    const int before = nCompCursor;
    FnCursorBack();
    CeBuildComposition();
    col = nCompCursor / 2;
    if (nCompCursor == before) break;
  }
}

void CCeInstance::FnMouseFocus() {
  if (mouseClause >= 0 && mouseClause != pContext->nFocus) MoveFocus(mouseClause);
}

void CCeInstance::FnMouseKindEnd() {
  const CHenkanContext& c = *pContext;
  // Outside sub-state 8 the click only starts the partial conversion; its column is not used to
  // place the end.
  if (ceSubState != 8) {
    EnterPartialKind();
    nFitComposition(8);
    CeBuildComposition();
    return;
  }
  const int click = mouse.column;
  auto endColumn = [&]() {
    // Gives the column of the last character before nCursor, hence the 2 bytes taken off. With no
    // comments or fixed text, 6 bytes give (6 - 2) / 2 = column 2.
    const int bytes = CeReadingDisplay(0, nCursor, nullptr);
    return nCommentWidth(0, c.nFocus) + (c.nFixedHyokiLen + std::max(0, bytes - 2)) / 2;
  };
  int col = endColumn();
  for (int guard = 0; guard < 400 && col < click && nCursor < c.nYomiLen; ++guard) {
    nCursor = int16_t(nNextCharStart(nCursor));
    col = endColumn();
  }
  for (int guard = 0; guard < 400 && col > click; ++guard) {
    const int p = nPrevCharStart(nCursor);
    // The range keeps at least its first character, so nCursor does not reach 0.
    if (p <= 0) {
      nCursor = int16_t(nNextCharStart(0));
      break;
    }
    nCursor = int16_t(p);
    col = endColumn();
  }
  // nKindBase only grows here; shortening the range leaves it.
  nKindBase = int16_t(std::max<int>(nKindBase, nCursor));
  nFitComposition(8);
  CeBuildComposition();
}

}  // namespace ovra::ce
