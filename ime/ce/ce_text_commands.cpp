// Character-kind and half-width mode commands, the text-conversion commands the host uses to
// convert text between readings, kana, widths and letter cases, and the width marking of the
// reading being typed.
//
// Outputs of these commands (the block's +292 buffer) hold at most:
//   132/261 reading to kana        201 units (at most 200 reading bytes are read; terminated)
//   262     reading to characters  201 units (one per byte, at most 200; terminated)
//   276     class words            100 words (one per character, at most 100)
//   277     letter case            200 units (at most 200 characters are read)
//   128     number notation         81 units (80 and the terminator)
//   259, 260, 263, 264             the capacity the block gives at +262
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/number_notation.h"

namespace ovra::ce {

namespace {

// Also the limit of the width marking, so a buffer given to DisplayAttrs needs room for 200
// entries.
constexpr int kMaxTextIn = 200;

// Kind byte by index 0-5 and index of a kind byte (half-width hiragana counts as half-width
// katakana, which it is shown as).
constexpr uint8_t kTextKindOfIndex[6] = {0x00, 0x01, 0x02, 0x04, 0x0A, 0x0C};
// Each byte of the table above comes back as its own index. Mixed kinds without a case of their
// own give 4 with 0x08 and 1 without it: 0x0B gives 4, 0x03 gives 1.
int TextIndexOfKind(uint8_t kind) {
  switch (kind & 0x0F) {
    case 0x00: return 0;
    case 0x01: return 1;
    case 0x02: return 2;
    case 0x04: return 3;
    case 0x0A: case 0x09: return 4;
    case 0x0C: return 5;
    default: return (kind & 0x08) ? 4 : 1;
  }
}

// These are the bytes to which GetSbcsCharClass gives the 0x08 bit, so the fixed conversions cover
// the whole symbol class.
constexpr char kFixedSymbols[] = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\xA1\xA2\xA3\xA4\xA5";

int Length(int16_t v) { return std::clamp<int>(v, 0, kMaxTextIn); }

}  // namespace

// Width marking of the reading display -------------------------------------------------------

int CCeInstance::nMarkWidthChanges(int count, const uint8_t* yomi, const uint8_t* attr, const uint8_t* attr2,
                                   const uint8_t* keys, const int16_t* map, uint8_t* attrOut,
                                   bool literals) const {
  // Copies each attribute and sets or clears 0x08 where the width settings ask for the other
  // width; returns how many bytes changed. The settings hold one lane per eight bits: katakana,
  // letters, digits. In a lane 1 asks for half width, 2 for full width, and other values change
  // nothing. With 0x020101, katakana and letters become half-width and digits full-width. Symbols
  // go by the two lists instead.
  const CHenkanContext& c = *pContext;
  const uint32_t bits = c.widthSettingBits;
  auto lane = [&](int k, int want) { return ((bits >> (8 * k)) & 0x03) == uint32_t(want); };
  auto inList = [](const uint8_t* list, uint8_t b) {
    for (int i = 0; i < 40 && list[i]; ++i) {
      if (list[i] == b) return true;
    }
    return false;
  };
  int marked = 0;
  count = std::clamp(count, 0, kMaxTextIn);
  for (int i = 0; i < count; ++i) {
    const uint8_t a = attr[i];
    attrOut[i] = a;
    // The attribute is already copied, so a byte passed over here keeps the width it had.
    if ((a & 0x10) && !literals) continue;
    if (attr2 && (attr2[i] & 0x80)) continue;
    uint8_t b = yomi[i];
    // Such a byte is displayed by its typed key, so the key decides the class. The map holds
    // positions in the whole key buffer, which is why DisplayAttrs shifts the map by start but not
    // pKeys.
    if ((a & 0x04) && !(a & 0x10) && !(a & 0x20) && keys && map && map[i] >= 0) b = keys[map[i]];
    const int cls = GetSbcsCharClass(b);
    const bool full = !(a & 0x08);
    bool toHalf = false, toFull = false;
    if (cls == 1) {
      // Hiragana and katakana share the same reading bytes. With 0x01 and not 0x02 the byte is
      // hiragana, and the katakana lane must not touch it.
      if (!(a & 0x01) || (a & 0x02)) {
        toHalf = full && lane(0, 1);
        toFull = !full && lane(0, 2);
      }
    } else if (cls & 0x02) {
      toHalf = full && lane(1, 1);
      toFull = !full && lane(1, 2);
    } else if (cls == 4) {
      toHalf = full && lane(2, 1);
      toFull = !full && lane(2, 2);
    } else if (cls & 0x08) {
      toHalf = full && inList(c.abHalfSymbols, b);
      toFull = !full && inList(c.abFullSymbols, b);
    }
    if (toHalf) {
      // A katakana byte with both 0x01 and 0x02 loses 0x01, so 0x03 becomes 0x0A. Otherwise 0x08
      // is simply added: 0x04 becomes 0x0C.
      attrOut[i] = (a & 0x01) && cls == 1 ? uint8_t((a & ~0x01) | 0x0A) : uint8_t(a | 0x08);
      ++marked;
    } else if (toFull) {
      attrOut[i] = uint8_t(a & ~0x08);
      ++marked;
    }
  }
  return marked;
}

// Read the returned pointer, not buf: it is the context's own attributes unless the settings
// changed at least one byte. When buf is returned, at most 200 entries are filled. The stored
// attributes are never altered here.
const uint8_t* CCeInstance::DisplayAttrs(int start, int count, uint8_t* buf) const {
  const CHenkanContext& c = *pContext;
  const uint8_t* own = c.pYomiAttr + start;
  if (!c.optWidthConv || !c.optWidthApplyTyping || count <= 0) return own;
  count = std::min(count, kMaxTextIn);
  const int marked = nMarkWidthChanges(count, c.pYomi + start, own, c.pYomiAttr2 + start, c.pKeys,
                                       c.pYomiToKey + start, buf, false);
  return marked ? buf : own;
}

// Character-kind and half-width commands ------------------------------------------------------

void CCeInstance::SettleKindChange(uint8_t oldEffective, uint8_t newEffective) {
  CHenkanContext& c = *pContext;
  if (ceState != kStateInput && ceState != kStateCompose) return;
  if (c.optKanjiInputMode == 1 && !fAlphaInput && optAutoKanaLock && ceState != kStateOff) {
    const bool wasAlnum = (oldEffective & 0x04) != 0, isAlnum = (newEffective & 0x04) != 0;
    // Only a crossing between kana and alphanumeric makes a request: 0x01 to 0x04 sets 0x20, 0x04
    // to 0x01 sets 0x10, and 0x01 to 0x02 sets neither.
    if (!wasAlnum && isAlnum) kanaLockRequest = 0x20;
    if (wasAlnum && !isAlnum) kanaLockRequest = 0x10;
  }
  CeRefreshInputLimit();
  CeBuildModeText();
  // Reopens a unit only with the cursor inside the reading, at a byte of exactly the new kind: for
  // 0x04, an attribute of 0x14 or 0x24 does not match. It comes before CeBuildComposition so that
  // the composition is built from the result.
  if (!fixedKind && nCursor > 0 && nCursor < c.nYomiLen && (newEffective & 0x04) &&
      (c.pYomiAttr[nCursor] & 0x3F) == newEffective) {
    nReopenUnit();
  }
  CeBuildComposition();
}

// With -1 this only asks. After a change nValue still holds the index from before it. Index 0 is
// refused, unlike in CmdFixedInput, where it releases the fixed kind.
int CCeInstance::CmdCharKindIndex(CECMDPARAM* p) {
  CHenkanContext& c = *pContext;
  const int16_t v = inValue_;
  const int current = TextIndexOfKind(c.optInputCharKind);
  p->nValue = int16_t(current);
  if (v == -1) return 0;
  if (v < 1 || v > 5) {
    p->nValue = -1;
    return 0;
  }
  // The comparison is by index: a stored 0x09 counts as 4, so a request for 4 leaves it as it is.
  if (v == current) return 0;
  FlushPending();
  savedCharKind = 0;
  // Read after the flush and before the store, so SettleKindChange sees the kinds on both sides of
  // this change alone.
  const uint8_t before = uint8_t(EffectiveKind());
  c.optInputCharKind = kTextKindOfIndex[v];
  if (v == 1 || v == 2) lastKanaKind = kTextKindOfIndex[v];
  if (!fixedKind) SettleKindChange(before, uint8_t(EffectiveKind()));
  else if (ceState == kStateInput || ceState == kStateCompose) CeBuildModeText();
  return 0;
}

int CCeInstance::CmdFixedInput(CECMDPARAM* p) {
  const int16_t v = inValue_;
  const int current = fixedKind ? TextIndexOfKind(fixedKind) : 0;
  p->nValue = int16_t(current);
  if (v == -1) return 0;
  if (v < 0 || v > 5) {
    p->nValue = -1;
    return 0;
  }
  if (v == current) return 0;
  FlushPending();
  // Ended before the old kind is read, so that the end of temporary input is not taken for part of
  // this change.
  if (fTempAlnum) EndTempAlnum();
  const uint8_t before = uint8_t(EffectiveKind());
  fixedKind = kTextKindOfIndex[v];
  if (v == 1 || v == 2) lastFixedKanaKind = kTextKindOfIndex[v];
  SettleKindChange(before, uint8_t(EffectiveKind()));
  return 0;
}

int CCeInstance::CmdAlphaInput(CECMDPARAM* p) {
  const int16_t v = inValue_;
  p->nValue = fAlphaInput;
  if (v == -1) return 0;
  // The cast makes negative values large, so one comparison refuses both ends: -2 becomes 65534.
  if (uint16_t(v) > 1) {
    p->nValue = -1;
    return 0;
  }
  // Not reported as an error: nValue already holds the setting that stays in force.
  if (v == fAlphaInput || pContext->optKanjiInputMode == 1) return 0;
  FlushPending();
  fixedKind = 0;
  if (fTempAlnum) EndTempAlnum();
  fAlphaInput = uint8_t(v);
  if (ceState == kStateInput || ceState == kStateCompose) {
    CeBuildModeText();
    CeBuildComposition();
  }
  return 0;
}

int CCeInstance::CmdHankakuEnable(CECMDPARAM* p) {
  const int16_t v = inValue_;
  const int r = nPropByte(v, 1, &fHankakuEnabled, p);
  if (v == -1 || r == -1) return 0;
  if (fHankakuEnabled) {
    CeEnableFunction(102);
    CeEnableFunction(108);
  } else {
    // Switching off also clears the mode and the accent state, so neither is left over when
    // half-width input is enabled again.
    hankakuMode = 0;
    accentState = 0;
    CeDisableFunction(102);
    CeDisableFunction(108);
  }
  return 0;
}

int CCeInstance::CmdHankakuMode(CECMDPARAM* p) {
  const int16_t v = inValue_;
  p->nValue = hankakuMode;
  if (v == -1) return 0;
  // The question above is answered even while half-width input is disabled; only setting a mode is
  // refused.
  if (uint16_t(v) > 4 || !fHankakuEnabled) {
    p->nValue = -1;
    return 0;
  }
  SetHankakuMode(uint8_t(v));
  return 0;
}

int CCeInstance::CmdHankakuModeSwitch(CECMDPARAM* p) {
  const int16_t v = inValue_;
  p->nValue = hankakuMode;
  if (v == -1) return 0;
  if (uint16_t(v) > 4 || !fHankakuEnabled || bIsBusy() || !fModeKeys) {
    p->nValue = -1;
    return 0;
  }
  SetHankakuMode(uint8_t(v));
  // Unlike CmdHankakuMode, this also enters the mode. In the off state only inputMode is recorded
  // and no mode is entered; in the half-width state there is nothing left to enter.
  if (ceState != kStateHankaku && ceState != kStateOff) CeEnterMode(kModeHankaku);
  else if (ceState == kStateOff) inputMode = kModeHankaku;
  return 0;
}

// Text conversions ----------------------------------------------------------------------------

int CCeInstance::CmdYomiToKana(CECMDPARAM* p) {
  const int16_t script = inValue_;
  const auto* in = static_cast<const uint8_t*>(p->pBuf[0]);
  auto* out = static_cast<char16_t*>(p->pBuf[1]);
  if (uint16_t(script) > 1 || !in || !out) {
    p->nValue = -1;
    return 0;
  }
  // Script 1 asks for hiragana and 0 for katakana, which the converter takes as 1 and 2.
  const int n = core::KanaKeyBytesToKana(in, Length(p->nSub1), out, script == 1 ? 1 : 2,
                                         uint16_t(pContext->widthPairs));
  p->nSub2 = int16_t(n);
  p->nValue = int16_t(n);
  return 0;
}

int CCeInstance::CmdYomiToWide(CECMDPARAM* p) {
  const auto* in = static_cast<const uint8_t*>(p->pBuf[0]);
  auto* out = static_cast<char16_t*>(p->pBuf[1]);
  if (!in || !out) {
    p->nValue = -1;
    return 0;
  }
  const int count = Length(p->nSub1);
  int n = 0;
  for (int i = 0; i < count && in[i]; ++i) out[n++] = core::ConvKanaKeyChar(in[i]);
  out[n] = 0;
  p->nSub2 = int16_t(n);
  p->nValue = int16_t(n);
  return 0;
}

int CCeInstance::CmdWidthText(CECMDPARAM* p) {
  const CHenkanContext& c = *pContext;
  const auto* in = static_cast<const char16_t*>(p->pBuf[0]);
  auto* out = static_cast<char16_t*>(p->pBuf[1]);
  const int capacity = std::clamp<int>(p->nSub3, 0, core::kMaxWidthOutput);
  if (!in || !out) {
    p->nValue = -1;
    return 0;
  }
  const int len = std::clamp<int>(p->nSub1, 0, core::kMaxWidthOutput);
  uint32_t sel;
  const char* half;
  const char* full;
  switch (lastCode_) {
    case CECMD_TO_ZENKAKU:
      // sel has the lanes of widthSettingBits: 2 in each makes katakana, letters and digits
      // full-width, 1 in each half-width. The lists do the same for symbols, so only the list for
      // the wanted direction is given.
      sel = 0x20202, half = nullptr, full = kFixedSymbols;
      break;
    case CECMD_TO_HANKAKU:
      sel = 0x10101, half = kFixedSymbols, full = nullptr;
      break;
    default:
      sel = c.widthSettingBits & 0x030303;
      half = reinterpret_cast<const char*>(c.abHalfSymbols);
      full = reinterpret_cast<const char*>(c.abFullSymbols);
      break;
  }
  int n = 0;
  const int r = core::ConvertWidthString(in, len, out, &n, capacity, uint16_t(c.widthPairs), sel, half, full);
  if (r < 0) {
    // If the conversion fails, the host gets its input back, cut to the capacity, and nSub2 keeps
    // its value.
    n = std::min(len, capacity);
    std::memcpy(out, in, size_t(n) * 2);
  }
  // The position in the text follows the conversion.
  const int pos = p->nSub2;
  if (pos >= 0 && pos <= len && len > 0 && r >= 0) {
    int before = 0;
    char16_t scratch[core::kMaxWidthOutput + 1];
    // Converting the text before the position alone gives its new length. A full-width ガ takes two
    // half-width characters, so position 1 after it becomes 2. The input is read again after out
    // was written, so the two buffers must not overlap.
    if (pos > 0) core::ConvertWidthString(in, pos, scratch, &before, capacity, uint16_t(c.widthPairs), sel, half, full);
    p->nSub2 = int16_t(before);
  }
  p->nValue = int16_t(n);
  return 0;
}

int CCeInstance::CmdWideToYomi(CECMDPARAM* p) {
  const auto* in = static_cast<const char16_t*>(p->pBuf[0]);
  auto* out = static_cast<uint8_t*>(p->pBuf[1]);
  const int capacity = std::max<int>(p->nSub3, 0);
  if (!in || !out) {
    p->nValue = -1;
    return 0;
  }
  const int len = Length(p->nSub1);
  int n = 0;
  for (int i = 0; i < len && n < capacity; ++i) {
    const uint32_t cls = core::GetCharClass(in[i], uint16_t(pContext->widthPairs));
    // 0x20 is also the answer for a character without a reading byte, so only a true space may
    // pass with it.
    if (cls == 0x20 && in[i] != u' ') continue;
    out[n++] = uint8_t(cls);
    const uint8_t mark = uint8_t(cls >> 8);
    // A class ending in 0xDEB6 writes 0xB6 and then 0xDE. If the capacity ends between them, the
    // mark is dropped.
    if ((mark == 0xDE || mark == 0xDF) && n < capacity) out[n++] = mark;
  }
  p->nSub2 = int16_t(n);
  p->nValue = int16_t(n);
  return 0;
}

int CCeInstance::CmdClassifyChars(CECMDPARAM* p) {
  const auto* in = static_cast<const char16_t*>(p->pBuf[0]);
  auto* out = static_cast<uint16_t*>(p->pBuf[1]);
  if (!in || !out) {
    p->nValue = -1;
    return 0;
  }
  const int len = std::clamp<int>(p->nSub1, 0, core::kMaxClassifyChars);
  core::ClassifyChars(inValue_, in, len, out, uint16_t(pContext->widthPairs));
  p->nSub2 = int16_t(len);
  p->nValue = int16_t(len);
  return 0;
}

int CCeInstance::CmdConvertCase(CECMDPARAM* p) {
  const auto* in = static_cast<const char16_t*>(p->pBuf[0]);
  auto* out = static_cast<char16_t*>(p->pBuf[1]);
  if (!in || !out) {
    p->nValue = -1;
    return 0;
  }
  const int len = Length(p->nSub1);
  // Whether anything changed is not passed on; the host gets the length, which case conversion
  // leaves as it was.
  ConvertCase(inValue_, in, len, out, uint16_t(pContext->widthPairs));
  p->nSub2 = int16_t(len);
  p->nValue = int16_t(len);
  return 0;
}

int CCeInstance::CmdNumberNotation(CECMDPARAM* p) {
  const int16_t kind = inValue_;
  const auto* in = static_cast<const uint8_t*>(p->pBuf[0]);
  auto* out = static_cast<char16_t*>(p->pBuf[1]);
  // Set first, so that each early return below is a refusal.
  p->nValue = -1;
  if (uint16_t(kind) > 3 || !in || !out) return 0;
  uint8_t reading[61];
  int textLen = 0;
  while (textLen < 120 && in[textLen]) ++textLen;
  // 120 bytes are 60 two-byte characters, the room in reading. Full-width digits become ASCII
  // here: 0x82 0x50 gives '1'. From 1 to 13 digits are accepted.
  const int n = SjisToYomi(in, textLen, reading, 60, uint16_t(pContext->widthPairs));
  if (n < 1 || n > 13) return 0;
  bool zeros = true;
  for (int i = 0; i < n; ++i) {
    if (reading[i] < '0' || reading[i] > '9') return 0;
    zeros = zeros && reading[i] == '0';
  }
  // A number of zeros alone takes type 1 whenever another nonzero kind was asked: "00" with kind 3
  // is converted as type 1, with kind 0 as type 0.
  const int type = kind != 0 && zeros ? 1 : kind;
  const int bytes = pEngine->nConvertNumber(type, n, reinterpret_cast<const char*>(reading));
  // The engine answers in bytes and leaves the text in wNumber, so the count is halved and limited
  // to that buffer before the copy.
  const int units = std::clamp(bytes / 2, 0, core::kNumberBufUnits);
  if (units <= 0) return 0;
  std::memcpy(out, pContext->wNumber, size_t(units) * 2);
  out[units] = 0;
  p->nValue = int16_t(units);
  return 0;
}

}  // namespace ovra::ce
