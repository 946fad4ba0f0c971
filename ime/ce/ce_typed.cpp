// Typed input to reading: the romaji table conversion of typed runs with the per-byte
// bookkeeping (two attribute bytes and the position map), the kana keyboard's punctuation, the
// automatic replacement of marks after digits, and the kana-keyboard replacement of reading
// characters by the other character of their key.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/ce/ce_typed_bytes.h"
#include "ime/ce/ce_typing_limits.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace

// A set style bit keeps the half-width mark and a clear bit turns it into an ASCII character; bit
// 0x02 governs both brackets. With style 0x0B bit 0x04 is clear, so 0xA1 becomes '.' while 0xA4
// stays. Without the shared tables, 0x0F keeps all five marks.
uint8_t CCeInstance::KanaKeyPunctuation(uint8_t b) const {
  const uint8_t style = pShared ? pShared->kutoutenStyle : 0x0F;
  switch (b) {
    case 0xA1: return (style & 0x04) ? b : uint8_t('.');
    case 0xA2: return (style & 0x02) ? b : uint8_t('[');
    case 0xA3: return (style & 0x02) ? b : uint8_t(']');
    case 0xA4: return (style & 0x08) ? b : uint8_t(',');
    case 0xA5: return (style & 0x01) ? b : uint8_t('/');
    default: return b;
  }
}

// Answers the byte to store, which is b itself when no rule applies. After '3', 0xA1 becomes '.'
// if bit 0x01 is set. The 0xB0 rule also accepts letters, because their classes 0x02 and 0x42
// share bit 0x02.
uint8_t CCeInstance::nAutoReplaceMark(uint8_t prev, uint8_t b) const {
  if (!pContext || !pContext->optInputAssist) return b;
  const uint16_t bits = optAutoReplace;
  if (IsDigit(prev)) {
    if (b == 0xA1 && (bits & 0x01)) return '.';
    if (b == 0xA4 && (bits & 0x02)) return ',';
    if (b == 0xA5 && (bits & 0x04)) return '/';
  }
  if (b == 0xB0 && (bits & 0x08)) {
    const int cls = GetSbcsCharClass(prev);
    if ((cls & 0x02) || cls == 4 || cls == 8 || cls == 0x28) return '-';
  }
  return b;
}

// Splits the input into runs of equal attributes and either copies a run or sends it through the
// romaji table. The return value is 0 in all cases; the outcome is in yomiLen, consumed and map.
// yomi and map need kMaxReading + 1 elements, since both get a closing entry after the last
// reading byte.
int CCeInstance::nTypedToYomi(const uint8_t* typed, const uint8_t* attrs, const uint8_t* keyAttrs,
                              uint16_t countWord, uint8_t* yomi, uint8_t* yomiAttr,
                              uint8_t* yomiKeyAttr, int16_t* yomiLen, int16_t* consumed,
                              int16_t* map) {
  // Cleared before the argument check, so a caller that passes a null buffer still reads zero
  // lengths.
  if (yomiLen) *yomiLen = 0;
  if (consumed) *consumed = 0;
  if (map) map[0] = 0;
  if (!typed || !attrs || !yomi || !yomiAttr || !yomiKeyAttr || !map || !pRomajiTable) return 0;
  static const uint8_t kNoKeyAttr[kMaxTyped] = {};
  if (!keyAttrs) keyAttrs = kNoKeyAttr;
  const CHenkanContext& c = *pContext;
  const bool finish = (countWord & 0x8000) != 0;
  const bool strict = optRomajiRecover == 0;
  const bool kanaKeyboard = c.optKanjiInputMode == 1;
  const int count = std::min<int>(countWord & 0x3FFF, kMaxTyped);
  int out = 0, used = 0;
  // The reading left of the cursor: a first mark of this call may join it.
  const bool haveLeft = nCursor > 0 && nCursor <= c.nYomiLen;
  const uint8_t leftByte = haveLeft ? c.pYomi[nCursor - 1] : 0;
  const uint8_t leftAttr = haveLeft ? c.pYomiAttr[nCursor - 1] : 0;
  const uint8_t leftKeyAttr = haveLeft && c.pYomiAttr2 ? c.pYomiAttr2[nCursor - 1] : 0;
  // Whether byte b at output position out joins the byte before it; fills the attributes it
  // inherits.
  auto joins = [&](uint8_t b, uint8_t ownAttr, uint8_t* inheritAttr, uint8_t* inheritKey) {
    if (!IsMark(b)) return false;
    if (out > 0) {
      if (!core::IsVoicedPair(yomi[out - 1], b, 1)) return false;
      *inheritAttr = yomiAttr[out - 1];
      *inheritKey = yomiKeyAttr[out - 1];
      return true;
    }
    // The first output byte has the stored reading as its neighbour, and there the attributes must
    // be equal as well; inside this call the byte pair alone decides.
    if (!haveLeft || leftAttr != ownAttr || !core::IsVoicedPair(leftByte, b, 1)) return false;
    *inheritAttr = leftAttr;
    *inheritKey = leftKeyAttr;
    return true;
  };
  int i = 0;
  while (i < count && out < kMaxReading) {
    int j = i + 1;
    while (j < count && attrs[j] == attrs[i]) ++j;
    const uint8_t a = attrs[i];
    // Attribute 0x14 is literal because both of its bits are set, whereas 0x04 or 0x10 alone still
    // goes through the romaji table.
    const bool literal = ((a & 0x10) && (a & 0x04)) || (a & 0x20) || (a & 0x40) || kanaKeyboard;
    if (literal) {
      int k = i;
      for (; k < j && out < kMaxReading; ++k) {
        uint8_t ch = typed[k];
        if (ch < 0x20) {
          k = j;  // a control character drops the rest of the run
          break;
        }
        if (kanaKeyboard) ch = KanaKeyPunctuation(ch);
        uint8_t ia = attrs[k], ik = keyAttrs[k];
        // In a literal run joining affects the map alone; the mark keeps the attributes it was
        // typed with.
        const bool joined = joins(ch, attrs[k], &ia, &ik);
        yomi[out] = ch;
        yomiAttr[out] = uint8_t(attrs[k] | (IsDigit(ch) ? 0x80 : 0));
        yomiKeyAttr[out] = keyAttrs[k];
        map[out] = int16_t(joined ? -1 : k);
        map[out + 1] = int16_t(k + 1);
        ++out;
      }
      // If the reading filled up, k stopped early and used counts just what was stored. After a
      // control character it covers the whole run, so the dropped characters count as consumed.
      used = k;
      i = j;
      continue;
    }
    // A romaji run.
    const int n = j - i;
    uint8_t shift[kMaxTyped];
    for (int k = 0; k < n; ++k) shift[k] = (keyAttrs[i + k] & 0x02) ? 1 : 0;
    uint8_t y[kMaxReading + 1];
    int16_t m[kMaxReading + 2];
    // Goes in as the room left and comes back as the number of bytes produced.
    int ylen = kMaxReading - out;
    // A run followed by another run is finished at once, because no later key can extend it. The
    // last run may keep an incomplete unit unless the caller set 0x8000.
    int mode = (strict ? kRomajiStrict : 0) | (finish || j < count ? kRomajiFinish : 0);
    const int took = pRomajiTable->nRomajiToYomi(typed + i, y, n, &ylen, m, shift, mode);
    for (int t = 0; t < ylen && out < kMaxReading; ++t) {
      const uint8_t b = y[t];
      uint8_t ia = 0, ik = 0;
      // The table's positions count from the start of the run: with i = 2, position 1 is typed
      // character 3.
      const int at = m[t] >= 0 ? i + m[t] : -1;
      if (joins(b, a, &ia, &ik)) {
        map[out] = -1;
      } else if (at < 0) {
        map[out] = -1;
        // A byte without a key of its own takes the attributes of the byte before it, less the
        // digit flag 0x80, which line by line depends on the byte stored.
        ia = out > 0 ? uint8_t(yomiAttr[out - 1] & 0x7F) : a;
        ik = out > 0 ? yomiKeyAttr[out - 1] : keyAttrs[i];
      } else {
        map[out] = int16_t(at);
        ia = attrs[at];
        ik = keyAttrs[at];
      }
      yomi[out] = b;
      yomiAttr[out] = uint8_t((ia & 0x7F) | (IsDigit(b) ? 0x80 : 0));
      yomiKeyAttr[out] = ik;
      ++out;
    }
    const bool lastJoined = ylen > 0 && map[out - 1] == -1 && IsMark(yomi[out - 1]);
    if (!lastJoined) map[out] = int16_t(m[ylen] >= 0 ? i + m[ylen] : -1);
    used = i + took;
    if (strict && took < n) {
      // Without recovery the unconverted tail is taken literally up to its last non-letter;
      // the letters after it stay pending.
      int last = -1;
      for (int k = i + took; k < j; ++k) {
        if (!IsAsciiLetter(typed[k])) last = k;
      }
      for (int k = i + took; k <= last && out < kMaxReading; ++k) {
        yomi[out] = typed[k];
        yomiAttr[out] = uint8_t(attrs[k] | (IsDigit(typed[k]) ? 0x80 : 0));
        yomiKeyAttr[out] = keyAttrs[k];
        map[out] = int16_t(k);
        ++out;
        used = k + 1;
      }
    }
    if (used < j) break;  // pending letters end the conversion here
    i = j;
  }
  // Closing entry: the end of the last byte's keys, so a reader of the map needs no special case
  // there.
  map[out] = int16_t(used);
  yomi[std::min(out, kMaxReading)] = 0;
  if (yomiLen) *yomiLen = int16_t(out);
  if (consumed) *consumed = int16_t(used);
  return 0;
}

// Converts into scratch buffers and reports the length alone. No finish flag is passed, so an
// incomplete unit at the end is left out of both length and consumed.
int CCeInstance::nMeasureTyped(const uint8_t* typed, const uint8_t* attrs, int count, int16_t* consumed) {
  count = std::clamp(count, 0, kMaxReading);
  static const uint8_t kZero[kMaxReading] = {};
  uint8_t y[kMaxReading + 1], ya[kMaxReading + 1], yk[kMaxReading + 1];
  int16_t map[kMaxTyped + 2];
  int16_t len = 0;
  nTypedToYomi(typed, attrs, kZero, uint16_t(count), y, ya, yk, &len, consumed, map);
  return std::min<int>(len, kMaxReading);
}

// Kind 0 turns other characters into kana, kind 1 turns kana back, and kind 2 does both. Each byte
// is replaced in place, so length and cursor come out unchanged; the return value counts the
// replacements.
int CCeInstance::nReplaceYomiChars(int kind, int len, int cursor, const uint8_t* yomi,
                                   const uint8_t* attr, const uint8_t* keyAttr, int* lenOut,
                                   int* cursorOut, uint8_t* yomiOut, uint8_t* attrOut,
                                   uint8_t* keyAttrOut) {
  len = std::clamp(len, 0, kMaxReading);
  if (lenOut) *lenOut = len;
  if (cursorOut) *cursorOut = cursor;
  if (!pShared || !yomi || !attr || !yomiOut || !attrOut || !keyAttrOut) return 0;
  // The key tops: the common keys, then the keyboard's (ended by a 0xFF record).
  KEYTOP tops[56];
  // The array holds both tables when full, 30 + 26 = 56. The common keys come first and so win
  // when a character stands in both.
  int nTops = 0;
  for (const KEYTOP& t : pShared->commonKeytops) {
    if (t.plain == 0xFF) break;
    tops[nTops++] = t;
  }
  for (const KEYTOP& t : pShared->keyboardKeytops) {
    if (t.plain == 0xFF) break;
    tops[nTops++] = t;
  }
  int replaced = 0;
  for (int i = 0; i < len; ++i) {
    const uint8_t b = yomi[i];
    uint8_t ka = keyAttr ? keyAttr[i] : 0;
    yomiOut[i] = b;
    attrOut[i] = attr[i];
    keyAttrOut[i] = ka;
    // TypePendingChar sets 0x40 for keypad, requested and fAlphaChar characters, which are copied
    // as they are.
    if (ka & 0x40) continue;
    const int cls = GetSbcsCharClass(b);
    const bool isKana = cls == 1 || cls == 0x28;
    uint8_t nb = 0;
    if (!isKana && (kind == 0 || kind == 2)) {
      // Two rows can carry the backslash; 0x08 selects the second one.
      bool skipFirst = (ka & 0x08) && b == '\\';
      for (int t = 0; t < nTops; ++t) {
        if (tops[t].plain != b && tops[t].shifted != b) continue;
        if (skipFirst) {
          skipFirst = false;
          continue;
        }
        nb = (ka & 0x02) ? tops[t].shiftedKana : tops[t].kana;
        break;
      }
      // Attribute 0x04 becomes 0x01, but 0x0C stays, since bit 0x08 or 0x20 blocks the change.
      if (nb && (attrOut[i] & 0x2C) == 0x04) attrOut[i] = uint8_t((attrOut[i] & ~0x04) | 0x01);
    } else if (isKana && (kind == 1 || kind == 2)) {
      for (int t = 0; t < nTops; ++t) {
        if (tops[t].kana != b && tops[t].shiftedKana != b) continue;
        const bool lower = tops[t].plain >= 'a' && tops[t].plain <= 'z';
        const bool caps = (ka & 0x01) != 0, shift = (ka & 0x02) != 0;
        // On letter keys Caps and Shift cancel each other, so both together give the plain letter;
        // other keys follow Shift alone.
        nb = lower ? (caps != shift ? tops[t].shifted : tops[t].plain) : (shift ? tops[t].shifted : tops[t].plain);
        // Remembers that this backslash came from the 0xDB key, so a later change back skips the
        // first backslash row.
        if (nb && b == 0xDB && nb == '\\') keyAttrOut[i] = uint8_t(ka | 0x08);
        break;
      }
    }
    if (!nb) continue;
    yomiOut[i] = nb;
    attrOut[i] = uint8_t((attrOut[i] & 0x7F) | (GetSbcsCharClass(nb) == 4 ? 0x80 : 0));
    ++replaced;
  }
  return replaced;
}

}  // namespace ovra::ce
