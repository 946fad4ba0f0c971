// Code input and symbol input. In code input the user types a character's code in JIS, Shift-JIS
// or 区点 and commits it; in symbol input the user pages through the character set in rows of
// ten codes and commits the highlighted one. Both live in the guide line and hand the chosen
// character back as a one-character result (its reading is "?").
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_keys.h"
#include "ime/core/henkan_context.h"
#include "platform/cp932.h"

namespace ovra::ce {

namespace {

constexpr uint16_t kFirstCode = 0x8140;
constexpr uint16_t kLastCode = 0xFCFC;

// A span of codes tested by value alone. The spans leave out lead bytes 0xA0 to 0xDF, and the
// trail byte still needs its own check because a span also covers values such as 0x817F.
struct CodeRange {
  uint16_t first, last;
};
constexpr CodeRange kRanges[] = {{0x8140, 0x9FFC}, {0xE040, 0xEFFC}, {0xF040, 0xF9FC}, {0xFA40, 0xFCFC}};

bool ValidTrail(uint8_t t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC); }

bool ValidSjis(uint16_t code) {
  for (const CodeRange& r : kRanges) {
    if (code >= r.first && code <= r.last) return ValidTrail(uint8_t(code));
  }
  return false;
}

// The next (direction 1) or previous (-1) valid code, wrapping at the ends of the set.
uint16_t StepCode(uint16_t code, int direction) {
  int v = code;
  // Walks value by value until a valid code turns up: 0x817E steps to 0x8180, and 0x9FFC crosses
  // the gap to 0xE040. Both ends of the set are valid, so a wrap stops at once and the guard is
  // only a bound.
  for (int guard = 0; guard < 0x10000; ++guard) {
    v += direction;
    if (v > kLastCode) v = kFirstCode;
    if (v < kFirstCode) v = kLastCode;
    if (ValidSjis(uint16_t(v))) return uint16_t(v);
  }
  return kFirstCode;
}

// The nearest valid code at or after (direction 1) or at or before (-1) the value.
uint16_t SnapCode(uint16_t code, int direction) {
  if (ValidSjis(code)) return code;
  return StepCode(code, direction);
}

// Two JIS rows share one lead byte: the even row counted from 0 takes trails 0x40 to 0x9E, the odd
// one 0x9F to 0xFC. So 0x3021 has row 15 and cell 0, giving lead 0x88 and trail 0x9F, that is
// 0x889F. Callers check the row and cell first, as nothing is checked here.
uint16_t JisToSjis(uint16_t jis) {
  const int row = (jis >> 8) - 0x21, cell = (jis & 0xFF) - 0x21;
  int lead = row / 2 + 0x81;
  // Lead bytes jump from 0x9F to 0xE0; with this shift row 120 ends up at lead 0xFC.
  if (lead > 0x9F) lead += 0x40;
  int trail = (row % 2 == 0) ? cell + 0x40 : cell + 0x9F;
  // Trail 0x7F is not used, so cells from there on move up by one.
  if ((row % 2 == 0) && trail >= 0x7F) ++trail;
  return uint16_t((lead << 8) | trail);
}

// The inverse of JisToSjis: 0x889F gives lead (0x88 - 0x70) * 2 = 0x30 and trail 0x9F - 0x7E =
// 0x21, so 0x3021. A trail below 0x9F belongs to the first row of the pair, hence the decrement.
uint16_t SjisToJis(uint16_t sjis) {
  int lead = sjis >> 8, trail = sjis & 0xFF;
  lead -= lead >= 0xE0 ? 0xB0 : 0x70;
  lead *= 2;
  if (trail < 0x9F) {
    --lead;
    trail -= trail >= 0x80 ? 0x20 : 0x1F;
  } else {
    trail -= 0x7E;
  }
  return uint16_t((lead << 8) | trail);
}

// A row/cell pair (1-120, 1-94) as a Shift-JIS code.
uint16_t KutenToSjis(int row, int cell) { return JisToSjis(uint16_t(((row + 0x20) << 8) | (cell + 0x20))); }

bool ValidKuten(int row, int cell) { return row >= 1 && row <= 120 && cell >= 1 && cell <= 94; }

// The character of a Shift-JIS code, or 0 when the code page has none for it.
char16_t SjisChar(uint16_t code) { return platform::cp932::DecodeChar(code); }

// Indexed by codeSystem: 0 JIS, 1 Shift-JIS, 2 区点. Each label takes six cells on the guide line,
// so the digits start in the same column in every system.
const char16_t* const kSystemLabels[3] = {u"  JIS ", u"ｼﾌﾄJIS", u" 区点 "};

// Takes upper-case digits only; CodeDigitKey folds letters to upper case before it stores them.
int Hex(uint8_t c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

}  // namespace

// Entry and exit ------------------------------------------------------------------------------

void CCeInstance::CodeInputEnter(uint8_t mode) {
  inputMode = mode;
  CeEnterInputMode();
  if (hostPrefA & 0x0C) {
    specialRequest = 3;
    if (ceState == kStateSymbol) DrawSymbolRow();
    else DrawCodeLine();
  }
}

void CCeInstance::CodeInputLeave() {
  // Only requests 2 and 3 are withdrawn; another one, such as the 0x2009 that function 103 raises,
  // stays pending.
  if (specialRequest == 2 || specialRequest == 3) specialRequest = kNoRequest;
  codeDigitCount = 0;
  WriteGuide(nullptr, 0, 0, kGuideWriteClear);
}

// Gives 0 only in the two resting states; typed digits and the symbol list count as busy.
int CCeInstance::CodeInputBusy() const { return ceState == kStateCode || ceState == kStateSymbol ? 0 : 1; }

// Drawing ----------------------------------------------------------------------------------------

void CCeInstance::DrawCodeLine() {
  GUIDEREC& g = guideRec;
  const int sys = std::min<int>(codeSystem, 2);
  char16_t line[kGuideUnits];
  int n = 0;
  for (const char16_t* l = kSystemLabels[sys]; *l; ++l) line[n++] = *l;
  const int labelEnd = n;
  for (int i = 0; i < codeDigitCount && i < 5; ++i) line[n++] = char16_t(codeDigits[i]);
  line[n++] = u'_';
  // The character of complete, valid digits is previewed beside them.
  char16_t preview = 0;
  // 区点 accepts five digits, but four already name rows up to 99: 1601 and 01601 both mean row 16,
  // cell 1. Five are needed from row 100 on.
  const int complete = codeSystem == 2 ? 4 : codeDigitsNeeded;
  if (codeDigitCount >= complete) {
    int value = 0;
    for (int i = 0; i < codeDigitCount; ++i) value = codeSystem == 2 ? value * 10 + Hex(codeDigits[i]) : value * 16 + Hex(codeDigits[i]);
    uint16_t sjis = 0;
    if (codeSystem == 2) {
      if (value <= 20000 && ValidKuten(value / 100, value % 100)) sjis = KutenToSjis(value / 100, value % 100);
    } else if (codeSystem == 0) {
      // Subtracting 0x2020 turns both bytes into row and cell at once: 0x3021 becomes 0x1001, row
      // 16, cell 1. A low byte under 0x20 borrows from the row and leaves a cell above 94, which
      // ValidKuten rejects.
      const int v = value - 0x2020;
      if (value > 0x2120 && ValidKuten(v >> 8, v & 0xFF)) sjis = JisToSjis(uint16_t(value));
    } else {
      sjis = uint16_t(value);
    }
    if (sjis && ValidSjis(sjis)) preview = SjisChar(sjis);
  }
  if (preview) line[n++] = preview;
  WriteGuide(line, n, 0x11, kGuideWriteCode);
  // The label gets its own attribute after WriteGuide, which was given 0x11 for the whole line.
  // abGuideAttr holds two entries for each unit, awGuideAttr16 one.
  for (int i = 0; i < labelEnd; ++i) awGuideAttr16[i] = abGuideAttr[2 * i] = abGuideAttr[2 * i + 1] = 0x15;
  g.itemCount = preview ? 1 : 0;
  g.itemHighlight = 0;
  g.layout[0] = codeDigitCount ? 2 : 0;
  g.layout[1] = codeDigitCount ? 1 : 0;
  g.itemStart[0] = 0;
  g.items[0] = preview;
  g.items[1] = 0;
  g.itemStart[1] = preview ? 1 : 0;
  int s = 0;
  for (int i = 0; i < codeDigitCount && i < 5; ++i) g.second[s++] = char16_t(codeDigits[i]);
  g.second[s] = 0;
}

// Fills symRow with consecutive valid codes from the start, which is first snapped in the given
// direction, and makes symCode the row's first code. symPos is kept where the new row is long
// enough, otherwise it moves to the last entry.
void CCeInstance::BuildSymbolRow(uint16_t start, int direction) {
  const int size = std::clamp<int>(symRowSize, 1, 16);
  uint16_t code = SnapCode(start, direction >= 0 ? 1 : -1);
  symRowLen = 0;
  for (int i = 0; i < size; ++i) {
    if (i > 0) {
      if (code == kLastCode) {
        // A row doesn't run past the end of the set. From 0xFCF9 with a size of ten it holds four
        // codes; the filler behind them is not counted in symRowLen.
        for (int k = i; k < size; ++k) symRow[k] = kFirstCode;
        break;
      }
      code = StepCode(code, 1);
    }
    symRow[i] = code;
    symRowLen = int16_t(i + 1);
  }
  symCode = symRow[0];
  symPos = int16_t(std::clamp<int>(symPos, 0, std::max(0, symRowLen - 1)));
}

void CCeInstance::DrawSymbolRow() {
  GUIDEREC& g = guideRec;
  // An empty row is the sign to build again from symCode; CmdCodeCurrent relies on this.
  if (symRowLen <= 0) BuildSymbolRow(symCode, 1);
  const int sys = std::min<int>(codeSystem, 2);
  char16_t line[kGuideUnits];
  uint8_t attr[kGuideUnits];
  int n = 0;
  for (const char16_t* l = kSystemLabels[sys]; *l; ++l) attr[n] = 0x15, line[n++] = *l;
  g.itemStart[0] = 0;
  int item = 0;
  // The limit keeps room behind the characters for the code field, which takes at most nine units.
  for (int i = 0; i < symRowLen && n + 2 < kGuideUnits - 12; ++i) {
    char16_t ch = SjisChar(symRow[i]);
    // A code without a character shows as an ideographic space, so that item numbers still match
    // positions in symRow.
    if (!ch) ch = 0x3000;
    attr[n] = i == symPos ? 0x13 : 0x14;
    line[n++] = ch;
    attr[n] = 0;
    line[n++] = u' ';
    g.items[item++] = ch;
    g.itemStart[i + 1] = uint32_t(item);
  }
  g.items[item] = 0;
  g.itemCount = uint32_t(symRowLen);
  g.itemHighlight = uint32_t(symPos);
  g.layout[0] = 3;
  g.layout[1] = 2;
  // The highlighted character's code in the current system.
  const uint16_t code = symRow[std::clamp<int>(symPos, 0, std::max(0, symRowLen - 1))];
  char16_t field[12];
  int f = 0;
  field[f++] = u'【';
  field[f++] = u' ';
  if (codeSystem == 2) {
    const uint16_t jis = SjisToJis(code);
    // For 0x889F the JIS code is 0x3021, so the value is 16 * 100 + 1 and shows as 01601. Five
    // digits are enough for row 120.
    int value = ((jis >> 8) - 0x20) * 100 + ((jis & 0xFF) - 0x20);
    char16_t digits[5];
    for (int k = 4; k >= 0; --k, value /= 10) digits[k] = char16_t(u'0' + value % 10);
    for (char16_t d : digits) field[f++] = d;
  } else {
    const uint16_t v = codeSystem == 0 ? SjisToJis(code) : code;
    static const char16_t kHex[] = u"0123456789ABCDEF";
    for (int k = 3; k >= 0; --k) field[f++] = kHex[(v >> (4 * k)) & 0xF];
  }
  field[f++] = u' ';
  field[f++] = u'】';
  for (int i = 0; i < f && n < kGuideUnits - 1; ++i) attr[n] = 0x11, line[n++] = field[i];
  WriteGuide(line, n, 0x14, kGuideWriteSymbol);
  for (int i = 0; i < n; ++i) awGuideAttr16[i] = abGuideAttr[2 * i] = abGuideAttr[2 * i + 1] = attr[i];
  std::memcpy(g.second, field, sizeof(char16_t) * size_t(f));
  g.second[f] = 0;
  symDrawnPos = symPos;
}

// Keys ---------------------------------------------------------------------------------------------

void CCeInstance::CodeInputKey(CECMDPARAM* p) {
  p->wStatus = 0;
  resultKind = 0;
  fSingleUnit = 0;
  const uint16_t key = p->wKeyCode;
  wTypedKeyCode = key;
  // The key is looked up without its caps flag, while a key passed back to the application is
  // echoed from the unchanged value.
  wKeyCode = uint16_t(key & ~kKeyCaps);
  int func;
  uint8_t ch = 0;
  if (key == kKeyCharRequest) {
    func = kFnNotForEngine;
    if (ceState == kStateCode || ceState == kStateCodeDigits) {
      const uint32_t cls = core::GetCharClass(char16_t(p->wRequestChar), uint16_t(pContext->widthPairs));
      if (cls != 0x20) {
        ch = uint8_t(cls);
        func = kFnCharacter;
      }
    }
  } else if (key == kKeyMouse) {
    func = kFnNotForEngine;
  } else {
    const uint16_t k = wKeyCode;
    func = CeFindKeyFunction(k, CeGetKeyState());
    // An unassigned plain space counts as a character, so CodeDigitKey ignores it as no digit
    // instead of the key going on to the application.
    if (func == kFnNotForEngine && (k & 0xFF) == ' ' && !(k & (kKeyNonChar | kKeyCtrl | kKeyExtra))) func = kFnCharacter;
    if (func == kFnCharacter) ch = uint8_t(k);
  }
  if (func == 229) {
    // Function 229 depends on the state: it commits typed digits (29), gives the highlighted
    // symbol (109), or in the list gives it and leaves (225). With no digits typed it is passed
    // on.
    func = ceState == kStateCode ? kFnNotForEngine : ceState == kStateCodeDigits ? 29 : ceState == kStateSymbol ? 109 : 225;
  }
  // Has to be set before CeExecKeyFunction below, which gets no argument telling it the function.
  nPendingFunc = int16_t(func);
  // Functions of every state of code and symbol input.
  switch (func) {
    case 34: case 35: case 36: case 81: case 82: case 84: case 102: case 165: case 166: case 167: case 176:
    case 180: case 182: case 184: case 185: case 186: case 187: case 188: case 189: case 227: case 228:
      CeExecKeyFunction();
      break;
    case 103:
      if (ceState != kStateCodeDigits) specialRequest = 0x2009;
      break;
    case 106:
      // The system stays fixed while digits are typed, because they are read in the current system
      // and codeDigitsNeeded was chosen for it.
      if (ceState != kStateCodeDigits) {
        codeSystem = uint8_t((codeSystem + 1) % 3);
        if (ceState == kStateCode) DrawCodeLine();
        else {
          BuildSymbolRow(symCode, 1);
          DrawSymbolRow();
        }
      }
      break;
    default:
      if (ceState == kStateCode) {
        if (func == kFnCharacter) {
          // The first character starts a new number and fixes its length for the system in use. If
          // it turns out to be no digit, the count stays 0 and so does the state.
          codeDigitCount = 0;
          codeDigitsNeeded = codeSystem == 2 ? 5 : 4;
          CodeDigitKey(func, ch);
        } else {
          resultKind = kResultPass;
        }
      } else if (ceState == kStateCodeDigits) {
        CodeDigitKey(func, ch);
      } else if (ceState == kStateSymbol || ceState == kStateSymbolList) {
        SymbolTableKey(func);
      }
      break;
  }
  if (ceState == kStateCode || ceState == kStateCodeDigits) {
    // The digit count decides the state, so deleting the last digit returns to kStateCode. The
    // mode is checked because the key may have moved on to another input mode, whose state must
    // stand.
    if (inputMode == kModeCode) ceState = codeDigitCount > 0 ? kStateCodeDigits : kStateCode;
  }
  // The result.
  switch (resultKind) {
    case kResultUsed:
      if (toolRequestNo) {
        // Tool request 1 gives 0x86C0 + 81 = 0x8711. The number is cleared so that it is reported
        // once.
        p->wStatus = uint16_t(0x86C0 + ((toolRequestNo + 80) & 0xFF));
        toolRequestNo = 0;
      }
      break;
    case kResultPass:
      p->wStatus = kResultPass;
      p->wEchoKey = key;
      break;
    case kResultChar:
      CeFillResultString(p, kResultChar, false, 0);
      break;
    default:
      break;
  }
  resultKind = 0;
}

// Edits the typed digits (character, 0 deletes the last, 30 clears), commits their character (29)
// or opens the symbol list at the code they point to (8). DrawCodeLine applies the same conversion
// for its preview, so the two must change together.
void CCeInstance::CodeDigitKey(int func, uint8_t ch) {
  auto value = [&]() {
    int v = 0;
    for (int i = 0; i < codeDigitCount; ++i) v = codeSystem == 2 ? v * 10 + Hex(codeDigits[i]) : v * 16 + Hex(codeDigits[i]);
    return v;
  };
  // The Shift-JIS code of the digits, 0 when they give none.
  auto codeOf = [&](int v) -> uint16_t {
    uint16_t sjis = 0;
    if (codeSystem == 2) {
      if (v <= 20000 && ValidKuten(v / 100, v % 100)) sjis = KutenToSjis(v / 100, v % 100);
    } else if (codeSystem == 0) {
      const int r = v - 0x2020;
      if (v > 0x2120 && ValidKuten(r >> 8, r & 0xFF)) sjis = JisToSjis(uint16_t(v));
    } else {
      sjis = uint16_t(v);
    }
    return sjis && ValidSjis(sjis) ? sjis : 0;
  };
  switch (func) {
    case kFnCharacter: {
      if (codeDigitCount < codeDigitsNeeded) {
        uint8_t d = ch;
        if (d >= 'a' && d <= 'z') d = uint8_t(d - 0x20);
        const bool digit = d >= '0' && d <= '9';
        // Letters are digits only in the two hexadecimal systems.
        const bool hex = d >= 'A' && d <= 'F' && codeSystem != 2;
        if (digit || hex) codeDigits[codeDigitCount++] = d;
      }
      DrawCodeLine();
      break;
    }
    case 0:
      if (codeDigitCount > 0) --codeDigitCount;
      DrawCodeLine();
      break;
    // Incomplete digits are padded with zeros and then moved to the nearest usable code, so a
    // prefix is enough: 3 in JIS becomes 0x3000, and 16 in 区点 becomes 1600; both open the list at
    // 0x889F.
    case 8: {
      if (codeDigitCount < 1) break;
      while (codeDigitCount < 4) codeDigits[codeDigitCount++] = '0';
      int v = value();
      uint16_t code;
      if (codeSystem == 1) {
        int lead = v >> 8, trail = v & 0xFF;
        if (trail < 0x40) trail = 0x40;
        if (trail == 0x7F) trail = 0x80;
        if (trail > 0xFC) {
          trail = 0x40;
          ++lead;
        }
        // The clamp keeps the lead byte within the set, and SnapCode carries a lead in the gap
        // forward: 0xA040 becomes 0xE040.
        code = SnapCode(uint16_t(std::clamp(lead, 0x81, 0xFC) << 8 | trail), 1);
      } else {
        int row, cell;
        if (codeSystem == 0) {
          // The low byte is raised before the subtraction, since a borrow would shift the row:
          // 0x3000 - 0x2020 is 0x0FE0, row 15, while 0x3020 gives row 16.
          if ((v & 0xFF) < 0x20) v = (v & 0xFF00) | 0x20;
          if (v < 0x2000) v = 0x2000 | (v & 0xFF);
          v -= 0x2020;
          row = v >> 8;
          cell = v & 0xFF;
        } else {
          if (v > 20000) v = 0;
          row = v / 100;
          cell = v % 100;
        }
        if (cell == 0) cell = 1;
        // A cell past the end moves to the next row, so 1695 becomes row 17, cell 1. The row is
        // checked afterwards because this can push it past 120.
        if (cell > 94) {
          ++row;
          cell = 1;
        }
        if (row == 0 || row > 120) row = 1, cell = 1;
        code = SnapCode(KutenToSjis(row, cell), 1);
      }
      codeDigitCount = 0;
      // Records that the list was opened from typed digits, so that function 224 in SymbolTableKey
      // goes back to code input.
      symOrigin = 2;
      symPos = 0;
      CeEnterSymbolCands(code);
      break;
    }
    case 29: {
      const int complete = codeSystem == 2 ? 4 : codeDigitsNeeded;
      // Too few digits are kept as they are, without a beep; complete digits that give no
      // character beep and are cleared.
      if (codeDigitCount < complete) break;
      const uint16_t code = codeOf(value());
      const char16_t c = code ? SjisChar(code) : 0;
      if (c) {
        ReturnCharacter(c);
        codeExit = 0x8000;
      } else {
        CeBeepRequest();
      }
      codeDigitCount = 0;
      if (!c) DrawCodeLine();
      break;
    }
    case 30:
      codeDigitCount = 0;
      DrawCodeLine();
      break;
    default:
      break;
  }
}

// Moves the highlight or the row, or gives the highlighted character, then redraws. A step past
// either end of a row loads the neighbouring one.
void CCeInstance::SymbolTableKey(int func) {
  const int size = std::clamp<int>(symRowSize, 1, 16);
  auto stepRow = [&](int direction) {
    uint16_t code = symRow[0];
    for (int i = 0; i < size; ++i) {
      if (direction > 0 && code == kLastCode) {
        code = kFirstCode;
        break;
      }
      code = StepCode(code, direction);
    }
    // Stepping back before the first code wraps to the last row of the set.
    if (direction < 0 && code > symRow[0]) code = 0xFCF9;
    BuildSymbolRow(code, direction);
  };
  fSymGaveChar = 0;
  switch (func) {
    case 109: case 225: {
      const char16_t c = SjisChar(symRow[std::clamp<int>(symPos, 0, std::max(0, symRowLen - 1))]);
      if (c) {
        ReturnCharacter(c);
        fSymGaveChar = 1;
      }
      break;
    }
    case 110:
      if (symPos + 1 < symRowLen) {
        ++symPos;
      } else {
        stepRow(1);
        symPos = 0;
      }
      break;
    case 111:
      if (symPos > 0) {
        --symPos;
      } else {
        stepRow(-1);
        // Read after the row was rebuilt, as the new row may be shorter than the old one.
        symPos = int16_t(std::max(0, symRowLen - 1));
      }
      break;
    case 112:
      stepRow(1);
      symPos = 0;
      break;
    case 113:
      stepRow(-1);
      symPos = 0;
      break;
    // Jumps by half a lead byte, which is one 区点 row: 114 goes from 0x8850 to 0x889F and then to
    // 0x8940. Going back, 115 stops first at the start of the current half: 0x88A5, 0x889F,
    // 0x8840.
    case 114: case 115: {
      int lead = symRow[0] >> 8, trail = symRow[0] & 0xFF;
      if (func == 114) {
        if (trail < 0x9F) trail = 0x9F;
        else ++lead, trail = 0x40;
      } else {
        if (trail > 0x9F) trail = 0x9F;
        else if (trail > 0x40) trail = 0x40;
        else --lead, trail = 0x9F;
      }
      uint16_t code = uint16_t((std::clamp(lead, 0x81, 0xFC) << 8) | trail);
      symPos = 0;
      BuildSymbolRow(code, func == 114 ? 1 : -1);
      break;
    }
    case 116:
      symPos = 0;
      BuildSymbolRow(kFirstCode, 1);
      break;
    case 117:
      symPos = 0;
      BuildSymbolRow(0xF040, 1);
      break;
    case 224:
      break;
    case kFnNotForEngine:
      // In kStateSymbol the application gets the unused key; the list keeps it to itself.
      resultKind = ceState == kStateSymbol ? kResultPass : kResultUsed;
      return;
    default:
      resultKind = ceState == kStateSymbol ? kResultPass : kResultUsed;
      return;
  }
  // Only the list is left by these two functions. After 109 the table stays open, so several
  // characters can be taken in a row.
  if (ceState == kStateSymbolList && (func == 224 || func == 225)) {
    if (func == 224 && symOrigin == 2) {
      symOrigin = 0;
      inputMode = kModeCode;
      CeEnterInputMode();
      DrawCodeLine();
      return;
    }
    codeExit = 0x8000;
    if (fSymGaveChar) symEnterCommitted = 1;
    symOrigin = 0;
    return;
  }
  DrawSymbolRow();
}

// Commands -------------------------------------------------------------------------------------------

int CCeInstance::CmdCodeSystem(CECMDPARAM* p) {
  const int16_t v = inValue_;
  // Callers number the first two systems the other way round: 0 is Shift-JIS and 1 is JIS. The
  // reply is the system before the change, -1 as input only asks, and -1 as reply means refused.
  p->nValue = int16_t(codeSystem == 0 ? 1 : codeSystem == 1 ? 0 : codeSystem);
  if (v == -1) return 0;
  if (uint16_t(v) > 2 || ceState == kStateCodeDigits) {
    p->nValue = -1;
    return 0;
  }
  codeSystem = uint8_t(v == 0 ? 1 : v == 1 ? 0 : 2);
  if (ceState == kStateCode) {
    DrawCodeLine();
  } else if (ceState == kStateSymbol || ceState == kStateSymbolList) {
    BuildSymbolRow(symCode, 1);
    DrawSymbolRow();
  }
  return 0;
}

// Replies with the old position and moves the highlight within the current row; a position outside
// it is refused with -1.
int CCeInstance::CmdCodeListPos(CECMDPARAM* p) {
  const int16_t v = inValue_;
  p->nValue = symPos;
  if (v == -1) return 0;
  if (v < 0 || v >= symRowLen) {
    p->nValue = -1;
    return 0;
  }
  symPos = v;
  DrawSymbolRow();
  return 0;
}

int CCeInstance::CmdCodeCurrent(CECMDPARAM* p) {
  const int16_t v = inValue_;
  // Valid codes start at 0x8140, so they come out negative in 16 bits: 0x889F reads as -30561. The
  // query value -1 is 0xFFFF, which is no valid code, so the two can't clash.
  p->nValue = int16_t(symCode);
  if (v == -1) return 0;
  if (!ValidSjis(uint16_t(v))) {
    p->nValue = -1;
    return 0;
  }
  symCode = uint16_t(v);
  symPos = symDrawnPos = 0;
  // Drops the row so that the next DrawSymbolRow builds it from the new code; nothing is drawn
  // here.
  symRowLen = 0;
  return 0;
}

}  // namespace ovra::ce
