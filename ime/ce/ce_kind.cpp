// Converting the reading to a character kind instead of kanji: hiragana, katakana, half width,
// the letters as typed in full or half width. Pressing the same kind again cycles the letter
// case, or for katakana shortens the katakana part from its end; a long reading converts only
// its front part, whose end the boundary keys then move.
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/ce/ce_instance.h"
#include "ime/ce/ce_text.h"
#include "ime/core/conv_driver.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::ce {

namespace {

// Rewrites the first live clause in the character kind asked for. nKindConvert decides whether a
// press starts a kind or repeats it; nApplyKind then flushes the pending letters, has
// nBuildClauseText make the text, which InstallClauseText writes into the clause arrays, and sets
// ceSubState. In state 8 the reading is split at nCursor: the front takes the kind and the engine
// converts the rest. nKindLast, nKindPartEnd and nKindCaseStep carry the cycle from one press to
// the next. RefreshEditClause stands apart and copies one clause into editClause.
constexpr int kKindPartMax = 32;

bool IsSeparator(uint8_t b) {
  return (b >= 0x20 && b <= 0x2F) || (b >= 0x3A && b <= 0x41) || (b >= 0x5B && b <= 0x60) ||
         (b >= 0x7B && b <= 0x7E) || (b >= 0xA0 && b <= 0xA5) || b == 0xB0;
}

}  // namespace

// The first clause's reading end: the whole reading while it is typed, the cursor in the front
// conversion, else the first live clause.
static int FirstEnd(const CCeInstance& ce) {
  const CHenkanContext& c = *ce.pContext;
  if (ce.ceSubState == 1) return c.nYomiLen;
  if (ce.ceSubState == 8) return ce.nCursor;
  return c.nBunsetsu > 0 ? c.pYomiEnd[1] : c.nYomiLen;
}

int CCeInstance::nKindConvert(int type) {
  CHenkanContext& c = *pContext;
  // Type 7 shares the identity of 5 in nKindLast but counts as a first press each time, so it
  // never cycles.
  const int t = type == 7 ? 5 : type;
  if (t != nKindLast || type == 7) {
    // FnKindCycle needs to know what came before 6: from 5 it goes on to 3, from another kind to
    // 5.
    if (type == 6) nKindBeforeHalf = nKindLast;
    fKindPartial = 0;
  } else if (t == 4) {
    if (c.optWidthConv && c.optWidthApplyPostConv && (c.widthSettingBits & 0x01)) return 0;
    fKindPartial = 1;
    nKindCaseStep = 0;
    const int first = FirstEnd(*this);
    const int end = std::clamp<int>(nKindPartEnd, 0, first);
    // The katakana part gives up one character a press. With five one-byte kana and nKindPartEnd
    // 5, the presses give 4, 3, 2, 1; the next step would be 0, which the last test turns back
    // into 5. Once the part is shortened, stepping onto a byte below 0xA0 also brings back the
    // whole length.
    const int prev = nPrevCharStart(end);
    const uint8_t stepped = c.pYomi[std::clamp(prev, 0, std::max(0, c.nYomiLen - 1))];
    if (end == first) {
      const uint8_t last = first > 0 ? c.pYomi[first - 1] : 0;
      const int cls = GetSbcsCharClass(last);
      nKindPartEnd = int16_t((cls & 0x02) || cls == 4 ? first : prev);
    } else {
      nKindPartEnd = int16_t(stepped < 0xA0 ? first : prev);
    }
    if (nKindPartEnd <= 0) nKindPartEnd = int16_t(first);
  } else {
    fKindPartial = 0;
    // Steps run 0, 1, 2, 3 and back to 0; step 0 is the plain text and the others map to
    // ConvertCase modes 0, 1 and 2 below.
    nKindCaseStep = uint8_t((nKindCaseStep + 1) & 3);
  }
  const int typeBefore = nKindLast;
  if (nApplyKind(type)) {
    ReturnToInput(0);
    return 0;
  }
  // The letter case of the clause.
  if (nKindCaseStep && c.nBunsetsu > 0) {
    int mode = nKindCaseStep == 1 ? 0 : nKindCaseStep == 2 ? 1 : 2;
    // Step 3 is kept only when the reading of the clause holds a separator. Without one the step
    // falls back to 0 and the clause is built again, so the press after step 2 already shows the
    // plain text.
    if (mode == 2) {
      bool separator = false;
      for (int i = 0; i < c.pYomiEnd[1] && !separator; ++i) separator = IsSeparator(c.pYomi[i]);
      if (!separator) {
        nKindCaseStep = 0;
        mode = -1;
        // Back to the plain result.
        nApplyKind(type);
      }
    }
    if (mode >= 0) {
      const int units = c.pHyokiEnd[1] / 2;
      char16_t out[101];
      ConvertCase(mode, c.pHyoki, units, out, uint16_t(c.widthPairs));
      std::memcpy(c.pHyoki, out, size_t(units) * 2);
    }
  }
  const int first = FirstEnd(*this);
  // A newly chosen kind starts with the whole clause as its part; a repeated 4 must keep the end
  // computed above, or the part would never shrink.
  if (t != typeBefore || type == 7) nKindPartEnd = int16_t(c.nBunsetsu > 0 ? c.pYomiEnd[1] : first);
  // Records the split for a clause that is katakana in front and hiragana behind. With a reading
  // of 5 bytes, a part end of 3 and one unit per byte, tailYomiLen becomes 2 and headHyokiLen 6,
  // since written lengths count two bytes per unit.
  if (fKindPartial && c.nBunsetsu > 0 && nKindHyokiLen < c.pHyokiEnd[1]) {
    c.pBunsetsu[0].tailYomiLen = uint8_t(std::max(0, c.pYomiEnd[1] - nKindPartEnd));
    c.pBunsetsu[0].headHyokiLen = uint8_t(nKindHyokiLen);
  }
  // Written only after nApplyKind, because nBuildClauseText reads the old value to see whether 6
  // follows 5.
  nKindLast = int16_t(t);
  if (type == 7) return 0;
  CoreRecheckClause(c.nFocus);
  CoreProofread(1, c.nFocus);
  CoreProofread(8, c.nFocus);
  CeBuildComposition();
  return 0;
}

int CCeInstance::nApplyKind(int type) {
  CHenkanContext& c = *pContext;
  FlushPending();
  if (nBuildClauseText(type)) return 1;
  if (c.nBunsetsu <= 0) return 1;
  c.pBunsetsu[0].headHyokiLen = uint8_t(c.pHyokiEnd[1]);
  c.pBunsetsu[0].tailYomiLen = 0;
  MakeKindClause(0);
  if (ceSubState == 8) {
    // The rest of the reading after the converted front converts as usual.
    if (c.optKanjiInputMode == 0 && nCursor > 0) {
      uint8_t& b = c.pYomi[nCursor - 1];
      const uint8_t a = c.pYomiAttr[nCursor - 1];
      if ((b == 'n' || b == 'N') && (a & 0x14) != 0x14 && !(a & 0x20)) b = 0xDD;
    }
    if (c.convMode == 2) {
      CeClearJoin(0);
      c.editClauseState = 0;
    }
    pEngine->nResetHenkan(0);
    pEngine->nResetHenkan(3);
    const int first = c.pYomiEnd[1];
    SetStepPos(first);
    SetStepMark(first);
    if (first < c.nYomiLen) {
      // These three options are off while the engine steps through the rest, and the loop has no
      // way out that skips restoring them below.
      const uint8_t assist = c.optInputAssist;
      const uint32_t romaji = c.optRomajiAuto;
      const uint8_t deep = c.optDeepAnalysis;
      c.optInputAssist = 0;
      c.optRomajiAuto = 0;
      c.optDeepAnalysis = 0;
      c.nBunsetsu = 1;
      c.nHyokiLen = c.pHyokiEnd[1];
      c.nStepYomiLen = c.nYomiLen;
      ResetEngineAt(c.nFocus + 1);
      for (int step = 0; step < core::kMaxStepIterations; ++step) {
        c.nStepType = 1;
        const int flags = pEngine->nHenkanStep();
        if (flags & core::kStepClause) core::TakeStepOutput(c, *pEngine);
        if (flags & core::kStepDone) break;
      }
      pEngine->RewriteBunsetsuHyoki();
      c.optInputAssist = assist;
      c.optRomajiAuto = romaji;
      c.optDeepAnalysis = deep;
    }
    nKindBase = 0;
    const int end = c.pYomiEnd[c.nBunsetsu];
    SetStepPos(end);
    SetStepMark(end);
    c.nYomiLen = int16_t(end);
    c.nKeyLen = int16_t(nKeyIndexAt(end));
    c.pYomiToKey[end] = c.nKeyLen;
    nCursor = int16_t(end);
    pEngine->nResetHenkan(0);
  }
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
  fReviewBoundary = 0;
  ceSubState = int16_t(type == 3 ? 4 : type == 7 ? 5 : type);
  return 0;
}

int CCeInstance::nBuildClauseText(int type) {
  if (type == 0) return nBuildCandidateText();
  CHenkanContext& c = *pContext;
  // Types built from keys are measured in keys, the others in reading bytes. A reading of 20 bytes
  // typed with 40 keys is taken whole for type 4 but cut for type 5, as 40 exceeds 32.
  const bool fromKeys = type == 5 || type == 7 || (type == 6 && nKindLast == 5);
  int q = FirstEnd(*this);
  if (q <= 0 && c.nYomiLen == 0) return 1;
  // A long reading converts its front part only.
  const int measured = fromKeys ? nKeyIndexAt(q) - nKeyIndexAt(0) : q;
  if (measured > kKindPartMax) {
    if (ceSubState == 1) {
      nCutConversion(0);
      nKindBase = c.nYomiLen;
    } else if (ceSubState != 8) {
      // nDropLeadingClauses adds the dropped length to nKindBase when clauses remain, so it must
      // start at 0.
      nKindBase = 0;
      nDropLeadingClauses(c.convMode == 2 && nGetStepPos() < c.nYomiLen ? c.nBunsetsu : 1);
      // What follows the front converts afresh once the front is decided (nApplyKind).
      c.nBunsetsu = 0;
      c.nHyokiLen = 0;
      // InstallClauseText moves entry 0 up to entry 1 and adds the new length to the written end,
      // so a value left here would shift the front clause.
      c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
    }
    ceSubState = 8;
    int limit = 0;
    if (fromKeys) {
      const int k0 = nKeyIndexAt(0);
      // Finds the last character start within 32 keys; negative map entries lie inside a character
      // and are passed over. If each reading byte took two keys, position 16 is at key 32 and
      // accepted, while 17 is at 34 and ends the search.
      for (int p = 0; p <= c.nYomiLen; ++p) {
        if (c.pYomiToKey[p] >= 0 && c.pYomiToKey[p] - k0 <= kKindPartMax) limit = p;
        else if (c.pYomiToKey[p] >= 0) break;
      }
    } else {
      limit = std::min(kKindPartMax, int(c.nYomiLen));
      while (limit > 0 && limit < c.nYomiLen && c.pYomiToKey[limit] < 0) --limit;
    }
    nCursor = int16_t(limit);
    q = limit;
  }
  // The text of the part.
  char16_t text[201];
  int units = 0;
  const uint16_t pairs = uint16_t(c.widthPairs);
  auto kana = [&](const uint8_t* bytes, int count, int script, char16_t* out) {
    return core::KanaKeyBytesToKana(bytes, count, out, script, pairs);
  };
  if (fromKeys) {
    const int k0 = nKeyIndexAt(0), k1 = q >= c.nYomiLen ? c.nKeyLen : nKeyIndexAt(q);
    const int n = std::clamp(k1 - k0, 0, 100);
    if (type == 6) {
      for (int i = 0; i < n; ++i) text[units++] = core::ConvKanaKeyChar(c.pKeys[k0 + i]);
    } else {
      units = kana(c.pKeys + k0, n, 2, text);
    }
    nKindHyokiLen = int16_t(2 * units);
  } else if (type == 6) {
    for (int i = 0; i < q && units < 100; ++i) text[units++] = core::ConvKanaKeyChar(c.pYomi[i]);
    nKindHyokiLen = int16_t(2 * units);
  } else {
    const int part = fKindPartial ? std::clamp<int>(nKindPartEnd, 0, q) : q;
    units = kana(c.pYomi, part, type == 3 ? 1 : 2, text);
    nKindHyokiLen = int16_t(2 * units);
    if (part < q) {
      char16_t rest[201];
      const int more = kana(c.pYomi + part, q - part, 1, rest);
      for (int i = 0; i < more && units < 100; ++i) text[units++] = rest[i];
    }
  }
  if (c.optWidthConv && c.optWidthApplyPostConv) {
    char16_t out[201];
    const int n = c.nConvertWidthByOptions(text, units, out, 100);
    if (n > 0) {
      std::memcpy(text, out, size_t(n) * 2);
      units = n;
    }
  }
  if (units <= 0) return 1;
  InstallClauseText(type, text, units);
  // The installed clause covers the part.
  if (c.nBunsetsu > 0) c.pYomiEnd[1] = int16_t(std::min<int>(q, c.nYomiLen));
  return 0;
}

void CCeInstance::InstallClauseText(int, const char16_t* text, int units) {
  CHenkanContext& c = *pContext;
  const int room = core::kMaxHyokiBytes - c.nFixedHyokiLen;
  int bytes = std::min(2 * units, room) & ~1;
  if (ceSubState == 1 || (ceSubState != 8 && c.nBunsetsu <= 0)) {
    std::memcpy(c.pHyoki, text, size_t(bytes));
    c.nBunsetsu = 1;
    c.pYomiEnd[0] = 0;
    c.pYomiEnd[1] = c.nYomiLen;
    c.pHyokiEnd[0] = 0;
    c.pHyokiEnd[1] = int16_t(bytes);
    c.nHyokiLen = int16_t(bytes);
    c.pBunsetsu[0] = core::BUNSETSUREC{};
    for (int r = 0; r < 6; ++r) c.abPerBunsetsu[r][c.nFocus] = 0;
    return;
  }
  if (ceSubState == 8) {
    while (c.nBunsetsu > 0 && (c.nFocus + c.nBunsetsu + 1 >= core::kMaxBunsetsu || c.nHyokiLen + bytes > room)) {
      --c.nBunsetsu;
      c.nHyokiLen = c.pHyokiEnd[c.nBunsetsu];
    }
    bytes = std::min(bytes, room - c.nHyokiLen) & ~1;
    std::memmove(c.pHyoki + bytes / 2, c.pHyoki, size_t(c.nHyokiLen));
    std::memcpy(c.pHyoki, text, size_t(bytes));
    // Runs from the end so that no entry is overwritten before it is read. Written ends 0, 6, 10
    // with 4 new bytes become 0, 4, 10, 14; the reading ends only move up, and nBuildClauseText
    // sets pYomiEnd[1] afterwards.
    for (int i = c.nBunsetsu; i >= 0; --i) {
      c.pYomiEnd[i + 1] = c.pYomiEnd[i];
      c.pHyokiEnd[i + 1] = int16_t(c.pHyokiEnd[i] + bytes);
    }
    c.pYomiEnd[0] = 0;
    c.pHyokiEnd[0] = 0;
    std::memmove(c.pBunsetsu + 1, c.pBunsetsu, sizeof(core::BUNSETSUREC) * size_t(c.nBunsetsu));
    c.pBunsetsu[0] = core::BUNSETSUREC{};
    for (int r = 0; r < 6; ++r) {
      std::memmove(c.abPerBunsetsu[r] + c.nFocus + 1, c.abPerBunsetsu[r] + c.nFocus, size_t(100 - c.nFocus));
      c.abPerBunsetsu[r][c.nFocus] = 0;
    }
    ++c.nBunsetsu;
    c.nHyokiLen = int16_t(c.nHyokiLen + bytes);
    return;
  }
  // Replace the first clause's written form.
  const int old = c.pHyokiEnd[1] - c.pHyokiEnd[0];
  while (c.nBunsetsu > 1 && c.nHyokiLen - old + bytes > room) {
    --c.nBunsetsu;
    c.nHyokiLen = c.pHyokiEnd[c.nBunsetsu];
  }
  bytes = std::min(bytes, room - (c.nHyokiLen - old)) & ~1;
  const int diff = bytes - old;
  // The following text moves before the new text is copied, or a longer form would overwrite it.
  // Replacing 6 bytes by 10 turns the ends 0, 6, 12 into 0, 10, 16.
  std::memmove(c.pHyoki + bytes / 2, c.pHyoki + old / 2, size_t(c.nHyokiLen - old));
  std::memcpy(c.pHyoki, text, size_t(bytes));
  for (int i = 1; i <= c.nBunsetsu; ++i) c.pHyokiEnd[i] = int16_t(c.pHyokiEnd[i] + diff);
  c.nHyokiLen = int16_t(c.nHyokiLen + diff);
}

int CCeInstance::nDropLeadingClauses(int b) {
  // The dropped clauses become the front part of the reading again (up to nKindBase); the
  // clauses after them stay, their boundaries counted from nKindBase.
  CHenkanContext& c = *pContext;
  const int n = c.nBunsetsu;
  if (n <= 0 || b <= 0) return 0;
  if (b >= n) {
    nKindBase = c.nYomiLen;
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
    c.pYomiEnd[0] = c.pHyokiEnd[0] = 0;
    return n;
  }
  const int y = c.pYomiEnd[b], h = c.pHyokiEnd[b];
  nKindBase = int16_t(nKindBase + y);
  const int whole = c.nFocus;
  for (int r = 0; r < 6; ++r) {
    std::memmove(&c.abPerBunsetsu[r][whole], &c.abPerBunsetsu[r][whole + b], size_t(n - b));
  }
  std::memmove(c.pBunsetsu, c.pBunsetsu + b, sizeof(core::BUNSETSUREC) * size_t(n - b));
  std::memmove(c.aAltBunsetsu + whole, c.aAltBunsetsu + whole + b, sizeof(core::BUNSETSUREC) * size_t(n - b));
  std::memmove(c.pHyoki, c.pHyoki + h / 2, size_t(c.nHyokiLen - h));
  c.nHyokiLen = int16_t(c.nHyokiLen - h);
  c.nBunsetsu = int16_t(n - b);
  // Ascending order works because each entry is read from b places further on. With reading ends
  // 0, 3, 5, 9 and b 1, y is 3 and the ends become 0, 2, 6.
  for (int k = 0; k <= c.nBunsetsu; ++k) {
    c.pYomiEnd[k] = int16_t(c.pYomiEnd[k + b] - y);
    c.pHyokiEnd[k] = int16_t(c.pHyokiEnd[k + b] - h);
  }
  return b;
}

void CCeInstance::EnterPartialKind() {
  CHenkanContext& c = *pContext;
  if (ceSubState == 8) return;
  LoadClauseAnnotation(1);
  RecheckClauses(c.nFocus, c.nFocus + c.nBunsetsu);
  FlushPending();
  nKindBase = 0;
  // The focus clause goes back to its reading; the clauses after it stay.
  c.nBunsetsu = c.nBunsetsu > 0 ? c.nBunsetsu : 0;
  if (fReconverting) {
    nKindBase = c.nYomiLen;
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
  } else if (c.nBunsetsu > 0) {
    const int end = c.pYomiEnd[1];
    c.nBunsetsu = 0;
    c.nHyokiLen = 0;
    nKindBase = int16_t(end);
  } else {
    nKindBase = c.nYomiLen;
  }
  nCursor = nKindBase;
  ceSubState = 8;
}

void CCeInstance::MoveKindEnd(int direction) {
  CHenkanContext& c = *pContext;
  ceSubState = 8;
  if (direction > 0) {
    if (nCursor < c.nYomiLen) nCursor = int16_t(nNextCharStart(nCursor));
  } else {
    const int p = nPrevCharStart(nCursor);
    // Stepping left from the first character wraps to nKindBase, so the front does not become
    // empty: with one-byte characters and nKindBase 6, cursor 1 goes to 6.
    nCursor = int16_t(p > 0 ? p : (nKindBase > 0 ? nKindBase : nCursor));
  }
  // Moving right past nKindBase raises it, so a later wrap reaches the farthest end chosen.
  nKindBase = int16_t(std::max<int>(nKindBase, nCursor));
  nFitComposition(8);
  nCandIndex = nCandCount = nPageFirst = nPageEnd = 0;
  CeBuildComposition();
}

void CCeInstance::MoveKindEndByUnit(int direction) {
  // The end moves by one typed key; with the reading unit at the end re-read from its keys, a
  // step inside a romaji unit shows the unfinished letters as typed.
  CHenkanContext& c = *pContext;
  ceSubState = 8;
  const int e = nCursor;
  if (direction > 0) {
    if (e >= c.nYomiLen) return;
  } else if (e <= 0) {
    nCursor = nKindBase;
    CeBuildComposition();
    return;
  }
  MoveKindEnd(direction);
}

void CCeInstance::FnKindCycle(int func) {
  int t;
  switch (func) {
    case 120:
      // Function 120 goes 3, 4, 6, 5, 6 and back to 3: nKindBeforeHalf tells the two visits to 6
      // apart, the first built from the reading and the second from the keys. Function 121 swaps 5
      // and 6, and the default goes 3, 4, 6. No press here repeats nKindLast, so the repeat
      // branches of nKindConvert are not reached from this method.
      t = nKindLast == 3 ? 4 : (nKindLast == 4 || nKindLast == 5) ? 6 : nKindLast == 6 ? (nKindBeforeHalf == 5 ? 3 : 5) : 3;
      break;
    case 121:
      t = nKindLast == 5 ? 6 : 5;
      break;
    default:
      t = nKindLast == 3 ? 4 : nKindLast == 4 ? 6 : 3;
      break;
  }
  nKindConvert(t);
}

void CCeInstance::RefreshEditClause() {
  CHenkanContext& c = *pContext;
  int k;
  if (c.convMode == 2 && c.nBunsetsu > 0) {
    k = c.nFocus + c.nBunsetsu - 1;
  } else if (c.nFocus > 0) {
    k = c.nFocus - 1;
  } else {
    c.editClauseState = 0;
    std::memset(c.editClause.attr.b, 0, sizeof(c.editClause.attr.b));
    return;
  }
  const bool fixed = k < c.nFocus;
  const core::BUNSETSUREC& r = fixed ? c.aBunsetsu[k] : c.pBunsetsu[k - c.nFocus];
  int y0, y1, h0, h1;
  ClauseBounds(k, &y0, &y1, &h0, &h1);
  const int yl = y1 - y0;
  // Lengths outside these limits drop the join instead of copying a cut reading; the written form,
  // in contrast, is cut to 130 bytes, or 65 units, below.
  if (yl <= 0 || yl > 60 || y0 < 0 || h1 < h0) {
    CeClearJoin(0);
    c.editClauseState = 0;
    std::memset(c.editClause.attr.b, 0, sizeof(c.editClause.attr.b));
    return;
  }
  core::JOINCLAUSE& j = c.editClause;
  // The clause bounds count from the start of the sentence, so the pointers go back over the fixed
  // part; written lengths are bytes and are halved for char16_t.
  const uint8_t* base = c.pYomi - c.nFixedYomiLen;
  const uint8_t* baseAttr = c.pYomiAttr - c.nFixedYomiLen;
  const char16_t* hbase = c.pHyoki - c.nFixedHyokiLen / 2;
  j.flags = r.flags;
  j.headHyokiLen = r.headHyokiLen;
  j.tailYomiLen = r.tailYomiLen;
  j.yomiLen = uint8_t(yl);
  std::memcpy(j.yomi, base + y0, size_t(yl));
  std::memcpy(j.yomiAttr, baseAttr + y0, size_t(yl));
  const int hb = std::min(h1 - h0, 130);
  std::memcpy(j.hyoki, hbase + h0 / 2, size_t(hb));
  j.attr = r.attr;
  c.editClauseState = (r.flags & 0x6000000u) ? 2 : 1;
}

}  // namespace ovra::ce
