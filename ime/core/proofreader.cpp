// The proofreading support's driver: the requests of the engine instance (a full check after a
// conversion or an edit, the ら抜き correction and its undo, the classification of a clause,
// the position of the first finding, the pairing of brackets) and the walk that runs the
// checks clause by clause, from the sentence's last clause backward, carrying the open runs.
#include "ime/core/proofreader.h"

#include <algorithm>
#include <cstring>

#include "ime/core/bunsetsu_checker.h"
#include "ime/core/bunsetsu_iter.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/kana_literal.h"

namespace ovra::core {

const char16_t* const kMsgParticle[4] = {u"「の」の連続", u"「で」の連続", u"「が」の連続",
                                         u"「を」の連続"};
const char16_t kMsgRanuki[] = u"ら抜き表現";
const char16_t kMsgRanukiFix[] = u"ら抜き訂正";
const char16_t kMsgPassive[] = u"受身表現";
const char16_t kMsgModifiers[] = u"修飾語の連続";
const char16_t kMsgDesuMasu[] = u"ですます調";
const char16_t kMsgDearu[] = u"である調";
const char16_t kMsgStyleChange[] = u"文体が変化";
const char16_t kMsgNegations[] = u"否定の連続";
const char16_t kMsgKishuIzon[] = u"機種依存文字";
const char16_t kMsgOldKana[] = u"歴史的仮名遣い";

int RowBytes(const char* row, uint8_t* out) { return HalfKanaBytesTo(row, out, 32); }

// An empty row matches only n = 0, and p is then not read. Rows are compared up to 32 bytes.
bool BytesAre(const uint8_t* p, int n, const char* row) {
  uint8_t b[32];
  const int m = RowBytes(row, b);
  return m == n && (n == 0 || std::memcmp(p, b, size_t(n)) == 0);
}

bool WordIs(const uint8_t* yomi, const KOUSEIITEM* items, int e, const char* row) {
  return BytesAre(yomi + WordStart(items, e), WordLen(items, e), row);
}

namespace {

// The first reading byte of a position, 0 when there is none.
uint8_t FirstByte(CBunsetsuIter& it, int pos) {
  const uint8_t* y = it.pGetYomi(pos);
  return y && it.nGetYomiLen(pos) > 0 ? y[0] : 0;
}

// 0xA1 and 0xA3 are the half-width ｡ and ｣, so a closing bracket counts here too.
bool IsSentenceMark(uint8_t m) { return m == '!' || m == '.' || m == '?' || m == 0xA1 || m == 0xA3; }
bool IsClosingMark(uint8_t m) {
  return m == '"' || m == ')' || m == '>' || m == ']' || m == '}' || m == 0xA3;
}

}  // namespace

int CHenkanEngine::nReportKousei(CBunsetsuIter& it, int position, const char16_t* text) {
  // A finding on a carried clause counts as found but stores no text: the checker's entries are
  // numbered from the first clause after the carried ones.
  if (it.bIsPrevious(position)) return 1;
  if (!pChecker) return 0;
  return pChecker->bAppendKouseiText(position - it.nPrevCount(), text) ? 1 : 0;
}

int CHenkanEngine::nProofread(int type, int start, uint8_t* info) {
  CHenkanContext& c = *pContext;
  switch (type) {
    case 1:
    case 2: {
      if (!pChecker) return 0;
      const int from = type == 1 ? 0 : std::max(0, start);
      const int end = std::min(c.nFocus + c.nBunsetsu, kMaxBunsetsu);
      // Old messages of the clauses about to be checked are removed first, or they would stay
      // beside the new ones.
      for (int k = from; k < end; ++k) pChecker->ClearKouseiText(k);
      fKouseiActive = 1;
      return nKouseiCheck(from);
    }
    case 3:
      fKouseiActive = 0;
      return bRanukiInsert(start) ? 1 : 0;
    case 4:
      fKouseiActive = 0;
      return bRanukiRemove(start) ? 1 : 0;
    case 5:
      fKouseiActive = 0;
      return bClassifyKousei(start, info) ? 1 : 0;
    case 6:
      fKouseiActive = 0;
      return bFindKouseiPos() ? 1 : 0;
    case 7:
      return bPairBracketsAll() ? 1 : 0;
    case 8:
      return bPairBracketsAt(start) ? 1 : 0;
    default:
      return 0;
  }
}

int CHenkanEngine::nKouseiCheck(int start) {
  CHenkanContext& c = *pContext;
  CBunsetsuIter it(pContext, this);
  const int P = it.nPrevCount();
  const int total = it.nTotal();
  // Clauses from h on are checked in full. The walk goes on behind h while a run is open, so that
  // a repetition reaching back into earlier text is still seen. With 3 carried clauses and start
  // 2, h is 5: of 8 clauses it visits 7, 6 and 5, then 4 if a run is open.
  const int h = P + start;
  KOUSEIRUN run;
  KOUSEIITEM items[kKouseiItems];
  int found = 0;
  for (int n = total - 1; n >= 0; --n) {
    it.Go(n);
    const BUNSETSUREC* rec = it.pGetRec();
    if (!rec) continue;
    const int len = it.nGetYomiLen();
    const uint8_t cLast = len > 0 ? it.pGetYomi()[len - 1] : 0;
    if (n >= h) {
      const char16_t* word = nullptr;
      if (c.bIsUrlYomi(it.pGetHyoki(), it.nGetHyokiBytes() / 2, rec->flags, n - h, &word) && word) {
        found |= nReportKousei(it, n, word);
      }
    }
    if (!c.optKousei) continue;
    // A clause with a head of more than 32 reading bytes is not split, and of the checks below it
    // gets only the character check. At h or behind it, the walk ends here even with a run open.
    if (len - rec->tailYomiLen > 32 || rec->headHyokiLen > 128) {
      if (n < h) break;
      if (c.optKouseiKishuizon) found |= bCheckKishuIzon(it) ? 1 : 0;
      if (n <= h) break;
      continue;
    }
    std::memset(items, 0, sizeof(items));
    const int count = nSplitTail(it, items);
    const uint8_t m = n + 1 < total ? FirstByte(it, n + 1) : 0;
    if (c.optKouseiBuntai) {
      // Walking backward, run holds what the following clauses left. A sentence end, as this
      // reading's last byte or the next one's first, puts that style in another sentence, so it is
      // dropped before this clause is tested.
      if (cLast == 0xA1 || cLast == '.' || IsSentenceMark(m)) run.styleKind = 0;
      if (n >= h || (c.optKouseiBuntai == 1 && run.styleKind == 2)) {
        found |= bCheckStyle(it, count, items, run) ? 1 : 0;
      }
    }
    // Cleared before the three run checks, so that this clause starts new runs instead of joining
    // those behind the mark.
    if ((IsKouseiSymbol(cLast) && len > 0) || IsClosingMark(m)) {
      run.particleCount = 0;
      run.modCount = 0;
      run.modNoSeen = run.modNiPending = false;
      run.negSeen = false;
    }
    if (c.optKouseiJoshi) found |= bCheckParticleRun(it, count, items, run) ? 1 : 0;
    if (c.optKouseiShuushoku) found |= bCheckModifierRun(it, count, items, run) ? 1 : 0;
    if (c.optKouseiHitei) found |= bCheckNegationRun(it, count, items, run) ? 1 : 0;
    // These checks take no run, so clauses behind h, visited for the runs alone, skip them.
    if (n >= h) {
      if (c.optKouseiUkemi) found |= bCheckPassive(it, count, items) ? 1 : 0;
      if (c.optKouseiRanuki) found |= bCheckRanuki(it) ? 1 : 0;
      found |= bCheckNotes(it, count, items) ? 1 : 0;
      if (c.optKouseiKishuizon) found |= bCheckKishuIzon(it) ? 1 : 0;
      if (n > h) continue;
    }
    // Only a run whose check is enabled can lead the walk further back.
    const bool open = (c.optKouseiHitei && run.negSeen) || (c.optKouseiShuushoku && run.modCount) ||
                      (c.optKouseiJoshi && run.particleCount) ||
                      (c.optKouseiBuntai == 1 && run.styleKind == 2);
    if (!open) break;
  }
  return found;
}

bool CHenkanEngine::bClassifyKousei(int start, uint8_t* info) {
  if (!info) return false;
  CBunsetsuIter it(pContext, this);
  // The clause classified is the one before start: start 0 means the last carried clause, and
  // without one the answer is false.
  const int pos = it.nPrevCount() + start - 1;
  if (pos < 0) return false;
  it.Go(pos);
  const BUNSETSUREC* rec = it.pGetRec();
  if (!rec || it.nGetYomiLen() - rec->tailYomiLen > 32 || rec->headHyokiLen > 128) return false;
  KOUSEIITEM items[kKouseiItems] = {};
  const int count = nSplitTail(it, items);
  // info is input as well as output: its low four bits are kept, bits 4 to 6 take the form found,
  // and bit 7 is set for a modifier. Particle p = 2 on 0x05 gives 0x65, or 0xE5 if the modifier
  // test passes too.
  const uint8_t before = *info;
  uint8_t f = before;
  if (bIsRanukiForm(it)) {
    f = uint8_t((f & 0xBF) | 0x30);
  } else {
    int p = -1;
    for (int k = 0; k < 4 && p < 0; ++k) {
      if (nEndsWithParticle(it, pos, k)) p = k;
    }
    if (p >= 0) {
      f = uint8_t(((p + 4) << 4) | (f & 0x8F));
    } else {
      int at = 0;
      if (bPoliteTest(it, count, items, &at)) f = uint8_t((f & 0x9F) | 0x10);
    }
  }
  const int tail = rec->tailYomiLen;
  const int head = it.nGetYomiLen() - tail;
  const bool niyoru = tail == 3 && BytesAre(it.pGetYomi() + head, 3, "ﾆﾖﾙ");
  const bool modifier = niyoru ? bIsWordClause(it, pos) && !bFormalNounHead(it, pos, false)
                               : bModifierForm(it, count, items);
  if (modifier) f |= 0x80;
  *info = f;
  if (f != before || f != 0) return true;
  // Reached only when info came in as 0 and no form was recognised. 0xF0 marks such a clause, but
  // a word clause without a tail gives 0 and false.
  const uint8_t* r = RecBytes(rec);
  *info = 0xF0;
  if ((!bIsWordClause(it, pos) && !(r[17] & 0x08)) || tail != 0) return true;
  *info = 0;
  return false;
}

bool CHenkanEngine::bFindKouseiPos() {
  CHenkanContext& c = *pContext;
  if (!c.optKousei) return false;
  CBunsetsuIter it(pContext, this);
  const int P = it.nPrevCount();
  const int total = it.nTotal();
  if (c.optKouseiRanuki) {
    // This forward pass ends at the first finding and runs before the style search, so a ら抜き form
    // takes precedence over a style finding wherever that lies.
    for (int n = P + c.nFocus; n < total; ++n) {
      it.Go(n);
      const BUNSETSUREC* rec = it.pGetRec();
      if (!rec || it.nGetYomiLen() - rec->tailYomiLen > 32 || rec->headHyokiLen > 128) continue;
      const int r = nRanukiPos(it);
      if (r > 0) {
        c.kouseiPos = int16_t(r);
        return true;
      }
    }
  }
  if (!c.optKouseiBuntai) return false;
  const int h = P + c.nFocus;
  KOUSEIRUN run;
  KOUSEIITEM items[kKouseiItems];
  // Each finding of the backward walk overwrites the one before, so the last one met remains; 0
  // stands for none.
  int result = 0;
  for (int n = total - 1; n >= 0; --n) {
    it.Go(n);
    const BUNSETSUREC* rec = it.pGetRec();
    if (!rec) continue;
    const int len = it.nGetYomiLen();
    if (len - rec->tailYomiLen > 32 || rec->headHyokiLen > 128) continue;
    std::memset(items, 0, sizeof(items));
    const int count = nSplitTail(it, items);
    const uint8_t cLast = len > 0 ? it.pGetYomi()[len - 1] : 0;
    const uint8_t m = n + 1 < total ? FirstByte(it, n + 1) : 0;
    if (cLast == 0xA1 || cLast == '.' || m == '!' || m == '.' || m == '?' || m == 0xA1) {
      run.styleKind = 0;
    }
    if (n >= h || (c.optKouseiBuntai == 1 && run.styleKind == 2)) {
      // bCheckStyle receives run for updating, so the state left by the following clauses is saved
      // first. If that state decides the position, it lies in the remembered clause: offset 2 in a
      // clause whose reading starts at 10 gives 12.
      const int16_t kindBefore = run.styleKind;
      const int16_t clauseBefore = run.styleClause;
      const int16_t foundBefore = run.styleFound;
      if (bCheckStyle(it, count, items, run) && styleFound != 0) {
        if (c.optKouseiBuntai == 1 && kindBefore == 2 && clauseBefore >= 0) {
          CBunsetsuIter at(pContext, this, clauseBefore);
          result = foundBefore + at.nGetYomiStart();
        } else {
          result = styleFound + it.nGetYomiStart();
        }
      }
    } else if (n < h) {
      break;
    }
  }
  if (result > 0) {
    c.kouseiPos = int16_t(result);
    return true;
  }
  return false;
}

// Brackets ------------------------------------------------------------------------------------

bool CHenkanEngine::bPairBracket(CBunsetsuIter& it, int position, int lower) {
  it.Go(position);
  const uint8_t* y = it.pGetYomi();
  const int len = it.nGetYomiLen();
  if (!y || len <= 0 || !bIsBracketYomi(y, len)) return false;
  const uint8_t b = y[0];
  const char16_t* form = it.pGetHyoki();
  if (!form || it.nGetHyokiBytes() < 2) return false;
  const char16_t mine = form[0];
  const bool opening = bIsOpenBracketKey(b);
  if (!opening && !bIsCloseBracketKey(b)) return false;
  const int total = it.nTotal();
  // depth counts nesting: from the first bracket of ((a)), the second ( raises it to 2, the first
  // ) lowers it to 1, and the last ) reaches 0 and is the partner. Other kinds of bracket leave it
  // alone.
  int depth = 1;
  int partner = -1;
  const int step = opening ? 1 : -1;
  for (int j = position + step; j >= lower && j < total; j += step) {
    const uint8_t* yj = it.pGetYomi(j);
    const uint8_t* aj = it.pGetYomiAttr(j);
    const int lj = it.nGetYomiLen(j);
    if (!yj || lj <= 0 || (aj && (aj[0] & 0x10)) || !bIsBracketYomi(yj, lj)) continue;
    if (yj[0] == b) {
      ++depth;
    } else if (opening ? bIsBracketPair(b, yj[0]) : bIsBracketPair(yj[0], b)) {
      if (--depth == 0) {
        partner = j;
        break;
      }
    }
  }
  // The comparison also catches the -1 of a bracket without a partner.
  if (partner < lower || !it.bIsEditable(partner)) return false;
  const char16_t other = nBracketPartner(mine);
  it.Go(partner);
  const int units = it.nGetHyokiBytes() / 2;
  if (!other || units < 1 || units > 80) return false;
  char16_t text[81];
  std::memcpy(text, it.pGetHyoki(), size_t(units) * 2);
  // A form that already matches is reported as no change; otherwise only the first unit is
  // exchanged and the rest is kept.
  if (text[0] == other) return false;
  text[0] = other;
  return it.bSetHyoki(text, units);
}

bool CHenkanEngine::bPairBracketsAll() {
  CBunsetsuIter it(pContext, this);
  const int first = it.nPrevCount() + pContext->nFocus;
  bool changed = false;
  // The call stands before || so that it is made for each i, even after an earlier one returned
  // true.
  for (int i = 0; i < first; ++i) changed = bPairBracket(it, i, first) || changed;
  return changed;
}

bool CHenkanEngine::bPairBracketsAt(int start) {
  CBunsetsuIter it(pContext, this);
  // The lower bound keeps the search for a partner out of the carried clauses.
  return bPairBracket(it, it.nPrevCount() + start, it.nPrevCount());
}

}  // namespace ovra::core
