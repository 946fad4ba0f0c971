// Number candidates: a clause read out in kana numerals (or typed as digits) is offered in the
// notation the user chose last time; asking again for the same clause steps through the
// notations. The width of the digits follows the context's width settings.
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/number_notation.h"

namespace ovra::core {

// Turns a clause of digits or kana numerals into one number candidate per call, in the notation
// held in numCurType. nNumberCandidate takes the digit string from the reading, or from numDigits
// as the first request left it, settles the notation and the leading zeros, lets nConvertNumber
// write the text into the context's wNumber and copies that to writtenBuf. numRequest counts the
// requests and ties successive calls together. nConvertNumber clears stepAttr, so marks for the
// finished candidate have to be set after it.
int CHenkanEngine::nParseKanaNumber(char* out, const uint8_t* yomi, int len) {
  return ParseKanaNumber(yomi, len, out, true);
}

// Rewrites text in place and returns 1, or returns 0 with text and len untouched when optWidthConv
// is off or len is not positive. At most 64 units are read; the buffer needs room for the
// converted units and the terminator. The value of learned has no effect.
int CHenkanEngine::nApplyWidthRules(char16_t* text, int* len, bool learned) {
  (void)learned;
  if (!pContext->optWidthConv || *len <= 0) return 0;
  char16_t out[80];
  const int n = pContext->nConvertWidthByOptions(text, std::min(*len, 64), out, 64);
  std::memcpy(text, out, size_t(n) * 2);
  text[n] = 0;
  *len = n;
  return 1;
}

int CHenkanEngine::nConvertNumber(int type, int count, const char* digits) {
  CHenkanContext& c = *pContext;
  std::memset(&c.stepAttr, 0, sizeof(c.stepAttr));
  char16_t* out = c.wNumber;
  out[0] = 0;
  if (count <= 0 || count > 32) return 0;
  const bool widthOn = c.optWidthConv != 0;
  // With optWidthConv on and bit 0x10000 set, a plain notation becomes its Typed form. The second
  // branch is not reached then, so bit 0x20000 cannot turn it back.
  if ((type == kNumDigits || type == kNumSeparated) && widthOn && (c.widthSettingBits & 0x10000)) {
    type = type == kNumDigits ? kNumDigitsTyped : kNumSeparatedTyped;
  } else if ((type == kNumDigitsTyped || type == kNumSeparatedTyped) &&
             (!(c.optAddWidthCands & 0x10000) || (widthOn && (c.widthSettingBits & 0x20000)))) {
    type = type == kNumDigitsTyped ? kNumDigits : kNumSeparated;
  }
  // 980 asked for as kNumSeparated is handled as kNumDigits; 1980 has four digits and stays
  // separated.
  if ((type == kNumSeparated || type == kNumSeparatedTyped) && count < 4) {
    type = type == kNumSeparated ? kNumDigits : kNumDigitsTyped;
  }
  bool oneThousand = false;
  // 0xB2 is ｲ in half-width kana: FormatNumber is told that the reading itself begins with ｲ.
  if (rangeStart >= 0 && rangeStart < yomiLimit && pYomi[rangeStart] == 0xB2) oneThousand = true;
  int n = FormatNumber(type, digits, count, out, oneThousand);
  if (n < 0) {  // circled or Roman numerals out of range: the ordinary conversion
    // The type changes together with the text, so the marks for circled and Roman numerals below
    // are not set on plain digits.
    type = kNumDigits;
    n = FormatNumber(kNumDigits, digits, count, out, false);
  }
  if (type == kNumCircled || type == kNumRomanUpper || type == kNumRomanLower) {
    c.stepAttr.b[4] |= 0x01;
    c.stepAttr.b[6] |= 0x80;
  }
  if (type == kNumDigitsTyped || type == kNumSeparatedTyped) {
    nApplyWidthRules(out, &n, true);
  } else if (type == kNumDigits || type == kNumSeparated) {
    // The ordinary conversion gives the digits in the width the user's settings ask for.
    char16_t w[80];
    const int m = c.nConvertWidthByOptions(out, n, w, 64);
    if (c.optWidthConv || (c.widthSettingBits & 0x30000)) {
      std::memcpy(out, w, size_t(m) * 2);
      n = m;
    }
  }
  out[std::min(n, kNumberBufUnits)] = 0;
  return n * 2;
}

int CHenkanEngine::nNumberCandidate() {
  const int len = rangeEnd - rangeStart + 1;
  // rangeEnd is inclusive: a clause from 4 to 6 has three bytes.
  if (len <= 0 || len > 32 || rangeStart < 0 || rangeEnd >= yomiLimit) return -1;
  const uint8_t* y = pYomi + rangeStart;
  bool typedDigits = true;
  for (int i = 0; i < len; ++i) {
    if (!(pYomiAttr[rangeStart + i] & 0x80) || y[i] < '0' || y[i] > '9') typedDigits = false;
  }
  const bool kana = !typedDigits;
  if (typedDigits) {
    std::memcpy(numDigits, y, size_t(len));
    numDigits[len] = 0;
  } else if (numTestMode || numRequest == 0) {
    char digits[33];
    // Kana is parsed on the first request only; later ones reuse numDigits, with any zeros already
    // dropped. In test mode the result goes straight back, and numRequest and the candidate stay
    // as they are.
    const int r = ParseKanaNumber(y, len, digits, !numTestMode);
    if (numTestMode) {
      if (r > 0) foundCond[10] |= 0x20;
      return r;
    }
    if (r < 0 || !digits[0]) return -1;
    std::memcpy(numDigits, digits, sizeof(numDigits));
  }
  if (numTestMode) {
    foundCond[10] |= 0x20;
    return 1;
  }
  int count = int(std::strlen(numDigits));
  if (count == 0) return -1;
  const int learned = int(kana ? pContext->numNotationKana : pContext->numNotationDigits);
  // Beyond 13 digits only notation 0 is given, and numRequest is not advanced.
  if (count > 13) {
    if (numCurType != 0) return -1;
    numDigitsKana = kana;
  } else {
    ++numRequest;
    const char* d = numDigits;
    // Leading zeros go from the fifth request on, or at once when the learned notation is above 2:
    // 007 then leaves lead at 2 and becomes 7.
    bool dropZeros = numRequest >= 5 || (numRequest == 1 && learned > 2);
    int lead = 0;
    while (dropZeros && lead < count - 0 && d[lead] == '0') ++lead;
    if (lead == count) {
      // A clause of zeros alone would leave no digits. On the first request it falls back to
      // notation 0 with its zeros kept, and the extra count stops the learned notation from being
      // put back below.
      if (numRequest == 1 && learned >= 3) {
        numCurType = 0;
        ++numRequest;
        lead = 0;
      } else {
        return -1;
      }
    }
    d += lead;
    count -= lead;
    if (numRequest == 1) {
      numCurType = int16_t(std::clamp(learned, 0, kNumNotationCount - 1));
    } else {
      // The first request showed the learned notation, so the second starts the list from 0: with
      // learned at 2, a numCurType of 3 is set to 0.
      if (numRequest == 2 && numCurType == learned + 1) numCurType = 0;
      // Kana clauses end after kNumSeparatedTyped. Clearing numRequest makes the next call begin
      // again with a fresh parse.
      if ((kana && numCurType > kNumSeparatedTyped) || numCurType >= kNumNotationCount) {
        numRequest = 0;
        return -1;
      }
    }
    // d points into numDigits itself, so the ranges can overlap; the extra byte moves the
    // terminator.
    std::memmove(numDigits, d, size_t(count) + 1);
  }
  const int bytes = nConvertNumber(numCurType, count, numDigits);
  const int units = bytes / 2;
  std::memcpy(writtenBuf, pContext->wNumber, size_t(units) * 2);
  writtenBuf[units] = 0;
  writtenLen = int16_t(units);
  // The low bits carry the notation, which the learning after a commit keeps for next time.
  flagsWord = (flagsWord & ~kBunCandIdMask) | kBunNumber | uint32_t(numCurType);
  if (kana) flagsWord |= kBunPlainText;
  numFlags = flagsWord;
  pContext->stepAttr.b[4] |= 0x40;
  pContext->stepAttr.b[10] = 32;
  std::memset(resultWords3, 0, sizeof(resultWords3));
  return 1;
}

}  // namespace ovra::core
