/*
 * Looks up the typed reading in two history sources, scores the matching records and joins the
 * clauses stored from the best one into a text to offer. bBuild is the centre: it strips leading
 * punctuation, ranks the matches of both cursors and leaves its outcome in winner_, best_,
 * breaks_, prefixLen_ and prefixText_, which the callers go on reading. nFindCompletion puts that
 * outcome through further tests before showing it, and bGetCandidate takes the shown text or
 * searches afresh. nBuildFromHistory instead adds every stored form to a caller's list, so
 * InitList has to come first. Lower record numbers are newer: a chain runs from its first clause
 * down towards record 0.
 */
#include "ime/core/hist_completion.h"

#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/core/cand_records.h"
#include "ime/core/half_kana_bytes.h"
#include "ime/core/henkan_context.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// Rows: mode 0, 1, 2. Columns: least typed length; typed syllables that accept by length alone;
// least syllables added; ratio numerator and denominator of the added length; least written
// units beyond the prefix; (unused); least occurrence count; count that lets the agreement test
// run.
constexpr int kThresholds[3][9] = {
    {3, 4, 3, 2, 3, 4, 1, 1, 2}, {2, 3, 3, 2, 3, 4, 1, 1, 2}, {2, 2, 2, 2, 3, 3, 1, 1, 1}};

// Sorts punctuation bytes into classes so that an ASCII mark and its half-width kana counterpart
// compare as equal, such as '[' and 0xA2. The result 0 means no punctuation, which lets callers
// use it as a yes or no test.
int PunctClass(uint8_t b) {
  switch (b) {
    case '(': case '[': case '{': case 0xA2: return 1;
    case ')': case ']': case '}': case 0xA3: return 2;
    case '<': case '>': return 3;
    case '/': case 0xA5: return 4;
    case '!': case ',': case '.': case '?': case 0xA1: case 0xA4: return 5;
    default: return 0;
  }
}

// Covers the main CJK block and the compatibility block. Extension ideographs, including those
// written as surrogate pairs, count as not ideographic here.
bool IsIdeograph(char16_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF); }
// A score holds the recency in bits 0-15, the grade in bits 24-27, a source 1 flag in bit 28 and
// the context match in bit 31, so a plain integer comparison weighs them in that order from the
// top.
int Grade(uint32_t score) { return int((score >> 24) & 0x0F); }

// The bytes of a voiced-mark-taking kana: ｳ, ｶ-ﾄ, ﾊ-ﾎ.
bool TakesMark(uint8_t b) { return b == 0xB3 || (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }

}  // namespace

CHistoryCandFinder::CHistoryCandFinder(CHenkanContext* context, CDecisionCursor* source0,
                                       CDecisionCursor* source1, const IDeletedCands* deleted,
                                       int mode)
    : pContext(context), source0_(nullptr), source1_(nullptr), deleted_(nullptr) {
  SetSources(source0, source1, deleted);
  SetMode(mode);
}

// Each cursor gets the address of match_, not a copy, so nFindCompletion can change fVoicedPending
// right before a search without calling this again. Either source may be null; the searches then
// skip it.
void CHistoryCandFinder::SetSources(CDecisionCursor* source0, CDecisionCursor* source1,
                                    const IDeletedCands* deleted) {
  source0_ = source0;
  source1_ = source1;
  deleted_ = deleted;
  if (source0_) source0_->SetMatchOptions(&match_);
  if (source1_) source1_->SetMatchOptions(&match_);
}

// Copies the clause before the input for bContextMatch and nScore. Null pointers and negative
// lengths become empty strings: an empty reading switches the context match off, while an empty
// written form lets the reading alone decide.
void CHistoryCandFinder::SetInput(const BUNSETSUREC* preceding, int classByte, const uint8_t* yomi,
                                  int yomiLen, const char16_t* hyoki, int units) {
  hasPreceding_ = preceding != nullptr;
  if (preceding) preceding_ = *preceding;
  precedingClass_ = classByte;
  precedingYomi_.assign(reinterpret_cast<const char*>(yomi ? yomi : reinterpret_cast<const uint8_t*>("")),
                        yomi ? size_t(std::max(0, yomiLen)) : 0);
  precedingHyoki_.assign(hyoki ? hyoki : u"", hyoki ? size_t(std::max(0, units)) : 0);
}

void CHistoryCandFinder::InitList(int count, uint8_t* entries, int capacity, char16_t* pool,
                                  int poolBytes) {
  // The list and pool stay the caller's memory and must outlive their use here. The pool size is
  // in bytes although the pool is made of 16-bit units.
  list_ = entries;
  listCap_ = std::max(0, capacity);
  listCount_ = std::clamp(count, 0, listCap_);
  pool_ = pool;
  poolBytes_ = std::max(0, poolBytes);
  poolUsed_ = 0;
  // Items already in the list keep their texts: new texts go after the last of them.
  for (int i = 0; list_ && i < listCount_; ++i) {
    const CANDITEM* it = reinterpret_cast<const CANDITEM*>(list_ + size_t(i) * kCandItemBytes);
    // The end of an item's texts: with offset 10, 6 written bytes, extraLen 0 and secondLen 2 it
    // is 10 + 6 + 0 + 4 = 20. The next line caps it at the pool size, so a bad item cannot push
    // poolUsed_ past the end.
    const uint32_t end = uint32_t(it->textOffset) + it->writtenBytes + it->extraLen + 2u * it->secondLen;
    poolUsed_ = std::max(poolUsed_, std::min<uint32_t>(end, uint32_t(poolBytes_)));
  }
  marks_.assign(size_t(listCap_) + 1, 0);
}

// Syllables: a kana byte and the voiced or semi-voiced mark that joins it count as one.
int CHistoryCandFinder::nSyllables(const uint8_t* y, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) {
    // A mark in first place has nothing to join and counts by itself. The three bytes ｶﾞｷ give 2.
    if (i > 0 && IsVoicingMark(y[i]) && IsVoicedPair(y[i - 1], y[i], 0)) continue;
    ++s;
  }
  return s;
}

// Converts at most 200 bytes, which fits the buffer; the rest of a longer reading is dropped. A
// negative result of the conversion gives an empty string.
std::u16string CHistoryCandFinder::PlainKana(const uint8_t* y, int n) const {
  char16_t buf[202];
  const int m = pContext->nConvertText(1, y, std::min(n, 200), buf);
  return std::u16string(buf, buf + std::max(0, m));
}

// Returns the number of leading punctuation bytes to keep out of the search and leaves their
// written form in prefixText_ for bChainWritten to put back. If keys are given, each must be of
// the same class at the same place: the reading "(ｶ" with the keys "(ka" gives 1, but with the
// keys "ka" it gives 0. The result -1 tells callers to give up.
int CHistoryCandFinder::nSkipPrefix(const uint8_t* y, int len, const uint8_t* keys, int keyLen) {
  int i = 0;
  while (i < len && PunctClass(y[i]) &&
         (keyLen <= 0 ? true : (i < keyLen && PunctClass(keys[i]) == PunctClass(y[i]))))
    ++i;
  if (i == len) i = 0;  // all punctuation: searched as it is
  if (i > 32) return -1;
  prefixText_.clear();
  if (i > 0) {
    prefixText_ = PlainKana(y, i);
    if (pContext->optWidthConv) {
      char16_t w[80];
      const int n = pContext->nConvertWidth(prefixText_.data(), int(std::min<size_t>(prefixText_.size(), 64)),
                                            w, 64);
      // A conversion that yields nothing leaves the unconverted prefix in place.
      if (n > 0) prefixText_.assign(w, w + n);
    }
    if (prefixText_.size() > 64) prefixText_.resize(64);
  }
  return i;
}

// Score ----------------------------------------------------------------------------------------

uint32_t CHistoryCandFinder::nScore(int source, CDecisionRecord& rec, int chainYomiLen,
                                    bool completion, int typedLen, int pending) {
  // Builds the number by which matches are ranked. The grade is summed up from the word's
  // attribute bytes, the class of the preceding clause and the reading length, then placed above
  // the recency, so a newer record wins only between equal grades.
  WORDATTR a;
  rec.GetWordAttr(&a);
  const uint8_t A = a.b[10], B = a.b[11], G = a.b[12];
  const bool affix = (A & 0x0F) && !(A & 0xF0);
  // Record 0 gives 65535 and record 10 gives 65525; numbers beyond 65535 all give 0.
  uint32_t score = uint32_t(65535 - std::clamp(rec.nGetRecordNumber(), 0, 65535));
  int grade = 0;
  if (source == 0 || rec.nGetKind() == kHistContinued) {
    if (completion) {
      grade = chainYomiLen > 2 ? 7 : 6;
    } else {
      grade = 5 + (chainYomiLen > 2 ? 1 : 0);
    }
    // One more grade if the chain's reading is not exactly as long as the typed one.
    if (chainYomiLen != typedLen + (pending > 3 ? 1 : 0)) grade += 1;
    if (hasPreceding_) {
      const int pc = precedingClass_;
      if ((pc == 2 || pc == 3 || pc == 9) && (G || (B & 0x02)) && !(A & 0x40)) grade += 2;
      if (pc == 5 && (A & 0x0F) && A < 0x40) grade -= 4;
      if (pc == 16 && (A & 0x04)) grade += 4;
      if (pc == 20 && (A & 0x0C) && A < 0x40) grade -= 4;
    }
    if (A == 0 && !(B & 0x81)) grade -= 1;
    if ((G || (B & 0x02)) && A == 0 && !(B & 0xF9)) grade -= 1;
    if (affix) {
      const int pc = precedingClass_;
      grade -= (hasPreceding_ && (pc == 4 || pc == 6 || pc == 16)) ? 2 : 8;
    }
    if ((A & 0x0C) && A < 0x40) grade -= 2;
    if (B & 0x08) grade -= 2;
    // The deductions can go below zero, as in 5 - 8 = -3. Converted to unsigned and shifted, that
    // would set the top bits and pass for a context match, hence the floor.
    grade = std::max(grade, 0);
  } else {
    grade = 3;
    if ((!(A & 0x0C) || A >= 0x40) && !affix) {
      grade = 7;
      // Bit 28 lies above the grade, so such a record beats every score that lacks both this bit
      // and the context bit. Record 0 gets 0x1700FFFF.
      score |= 0x10000000u;
    }
  }
  score |= uint32_t(std::min(grade, 15)) << 24;
  return score;
}

bool CHistoryCandFinder::bContextMatch(int source, int record) {
  // Tells whether the record stored just before the match, number record + 1, is the clause that
  // now precedes the input. The reading must agree byte for byte, and so must the written form if
  // one was given.
  if (!hasPreceding_ || precedingYomi_.empty()) return false;
  CDecisionCursor* cur = Cursor(source);
  CDecisionRecord before;
  if (!cur || !cur->bGetRecord(record + 1, &before) || !before.bIsValid()) return false;
  const int r = before.nGetYomiLen(0, 0);
  if (r != int(precedingYomi_.size()) ||
      std::memcmp(before.pGetYomi(), precedingYomi_.data(), size_t(r)) != 0)
    return false;
  if (precedingHyoki_.empty()) return true;
  const int w = before.nGetHyokiLen(0, 0);
  return w == int(precedingHyoki_.size()) &&
         std::memcmp(before.pGetHyoki(), precedingHyoki_.data(), size_t(w) * 2) == 0;
}

int CHistoryCandFinder::nNaturalLen(int source, int record, int chain) {
  // The number of clauses the phrase starting at this record should run to. It is never less than
  // the matched chain, so callers can count down from it to chain.
  CDecisionCursor* cur = Cursor(source);
  if (!cur) return chain;
  return std::max(chain, cur->nChooseChainLen(record, chain, nullptr, 0, 0));
}

// Written forms ----------------------------------------------------------------------------------

bool CHistoryCandFinder::bChainWritten(int source, int record, int chain, int typedLen,
                                       std::u16string* out, BUNSETSUREC* clause,
                                       std::vector<int>* breaks) {
  // Joins the written forms from record down to record - chain + 1, after the typed prefix. It may
  // stop early at an unreadable record or at kMaxUnits and still succeed; breaks then holds the
  // end of each clause really used, so its size may be below chain.
  CDecisionCursor* cur = Cursor(source);
  // A chain of 3 from record 1 would need record -1, so it is refused.
  if (!cur || chain <= 0 || record - chain + 1 < 0) return false;
  std::u16string text;
  if (prefixLen_ > 0) {
    CDecisionRecord before;
    // If the record before the chain is exactly the typed punctuation, the form in which it was
    // stored is used instead of the freshly converted prefixText_.
    if (cur->bGetRecord(record + 1, &before) && before.bIsValid() &&
        before.nGetYomiLen(0, 0) == prefixLen_ &&
        std::memcmp(before.pGetYomi(), yomi_.data(), size_t(prefixLen_)) == 0) {
      text.assign(before.pGetHyoki(), size_t(before.nGetHyokiLen(0, 0)));
    } else {
      text = prefixText_;
    }
  }
  if (breaks) breaks->clear();
  int used = 0, gathered = 0;
  BUNSETSUREC first = {};
  for (int i = 0; i < chain; ++i) {
    CDecisionRecord rec;
    if (!cur->bGetRecord(record - i, &rec) || !rec.bIsValid()) break;
    std::u16string w;
    const int r = rec.nGetYomiLen(0, 0);
    if (i < chain - 1) {
      w.assign(rec.pGetHyoki(), size_t(rec.nGetHyokiLen(0, 0)));
    } else {
      // The last record only as far as the typed reading covers it (a word's inflection stays).
      const int limit = typedLen - gathered;
      // Splits the last reading into head and tail. With 5 bytes, a head of 3 and 4 bytes typed,
      // the limit is 4 and nGetTailCover is asked about 1 tail byte; if it answers 1, the text is
      // the written head plus that one byte as plain kana. Typing all 5 gives the full stored
      // form.
      const int h = rec.nGetHeadYomiLen();
      const int t = r - h;
      const int cover = limit >= r ? t : rec.nGetTailCover(limit - h);
      if (cover >= t) {
        w.assign(rec.pGetHyoki(), size_t(rec.nGetHyokiLen(0, 0)));
      } else {
        w.assign(rec.pGetHyoki(), size_t(std::min(rec.nGetHeadHyokiLen(), rec.nGetHyokiLen(0, 0))));
        if (cover > 0) w += PlainKana(rec.pGetYomi() + h, cover);
      }
    }
    if (int(text.size() + w.size()) > kMaxUnits) break;  // cut before the record that overflows
    // The clause data comes from the first record alone; flags and lengths are then replaced below
    // to describe the joined text.
    if (i == 0) rec.MakeBunsetsu(&first, 0, 0);
    text += w;
    gathered += r;
    ++used;
    if (breaks) breaks->push_back(int(text.size()));
  }
  if (used == 0 || text.empty()) return false;
  if (out) *out = text;
  if (clause) {
    *clause = first;
    clause->flags = HistCandFlags(source, record, used);
    // The length is in bytes. The cap 254 is the largest even number a uint8_t holds, so it never
    // ends inside a unit. The joined text counts wholly as head, which is why the tail is set to
    // 0.
    clause->headHyokiLen = uint8_t(std::min<size_t>(text.size() * 2, 254));
    clause->tailYomiLen = 0;
  }
  return true;
}

bool CHistoryCandFinder::bDeleted(const std::u16string& text) const {
  // Texts over 63 units are never looked up and so count as not deleted. Otherwise the text is
  // tried as it stands and then without the typed prefix, so a deleted word stays deleted behind
  // an opening bracket.
  if (!deleted_ || text.empty() || text.size() > 63) return false;
  if (deleted_->bContains(text.data(), int(text.size()))) return true;
  const size_t p = prefixText_.size();
  return p && text.size() > p && text.compare(0, p, prefixText_) == 0 &&
         deleted_->bContains(text.data() + p, int(text.size() - p));
}

bool CHistoryCandFinder::bFindBest(const Ranked& r, int typedLen, std::u16string* out,
                                   BUNSETSUREC* clause) {
  // Tries the longest form first and drops one clause at a time down to the matched chain: a
  // natural length of 4 and a match of 2 give 4, 3, 2. The first form that can be written and is
  // not deleted wins. On failure clause may still hold data of a refused form, so read it only
  // after true.
  CDecisionCursor* cur = Cursor(r.source);
  if (!cur) return false;
  const int natural = std::min(nNaturalLen(r.source, r.record, r.chain), r.record + 1);
  for (int n = natural; n >= r.chain && n >= 1; --n) {
    // Longer lengths than the match need the cursor's confirmation that the records belong
    // together; the matched length itself was settled by the search.
    if (n != r.chain && cur->nCheckChain(r.record, n) == 0) continue;
    std::u16string text;
    std::vector<int> breaks;
    if (!bChainWritten(r.source, r.record, n, typedLen, &text, clause, &breaks)) continue;
    if (bDeleted(text)) continue;
    if (out) *out = text;
    // Set on success only, and read later by nFindCompletion. A second call overwrites it, so a
    // caller that still needs the old breaks has to save them.
    breaks_ = breaks;
    return true;
  }
  return false;
}

// The search -------------------------------------------------------------------------------------

bool CHistoryCandFinder::bBuild(const uint8_t* yomi, int yomiLen, const uint8_t* keys, int keyLen,
                                int pending, const FOLLOWLIST* follow, bool completion, bool list,
                                std::u16string* out, BUNSETSUREC* clause) {
  // Collects the matches of both sources in ranked_, highest score first, and returns the first
  // one with a usable form. The result is true only if some match also passed the precheck, so
  // out, clause, winner_ and best_ can be filled in although the call returns false.
  ranked_.clear();
  best_[0] = best_[1] = Best{};
  winner_ = -1;
  if (!yomi || yomiLen < 1 || yomiLen > 32 || keyLen > 300) return false;
  yomi_.assign(reinterpret_cast<const char*>(yomi), size_t(yomiLen));
  keys_.assign(reinterpret_cast<const char*>(keys ? keys : yomi), keys ? size_t(std::max(0, keyLen)) : 0);
  const int p = nSkipPrefix(yomi, yomiLen, keys, keys ? keyLen : 0);
  if (p < 0) return false;
  prefixLen_ = p;
  const uint8_t* y = yomi + p;
  const int ylen = yomiLen - p;
  // A pending value above 3 counts as one more typed position.
  const int typedLen = ylen + (pending > 3 ? 1 : 0);
  const uint8_t* text = keys && keyLen > p ? keys + p : nullptr;
  const int textLen = text ? keyLen - p : 0;
  bool prechecked = false;
  bool contextHit0 = false;
  for (int s = 0; s < 2; ++s) {
    CDecisionCursor* cur = Cursor(s);
    // Source 0 is searched first because a context match there makes the search of source 1
    // unnecessary.
    if (!cur || (s == 1 && contextHit0)) continue;
    for (int start = 0; start <= kHistMaxRecordNumber;) {
      const int k = cur->nFindYomi(y, ylen, text, textLen, follow, start, 14);
      if (k < 0) break;
      const int c = std::max(1, cur->nGetChainLen());
      const int m = cur->nGetMatchState();
      CDecisionRecord rec;
      if (!cur->bGetRecord(k, &rec)) break;
      const int chainYomi = cur->nGetChainYomiLen(k, c, kDecisionNoLimit);
      uint32_t score = nScore(s, rec, chainYomi, completion, typedLen, pending);
      if (bContextMatch(s, k)) score |= 0x80000000u;
      Best& b = best_[s];
      // If the record right before the current best forms a chain with it, the phrase should start
      // at that earlier record. With the best at record 4 and grade 7, record 5 of grade 5 still
      // qualifies, as 5 + 2 >= 7, and its score is lifted to one above the best.
      if (b.record >= 0 && k == b.record + 1 && score < b.score && Grade(score) + 2 >= Grade(b.score) &&
          cur->nCheckChain(k, 2) > 0)
        score = b.score + 1;
      Ranked r{s, k, c, m, score};
      // Inserts before the first lower score, so equal scores stay in the order found, newer
      // records first.
      auto at = std::find_if(ranked_.begin(), ranked_.end(), [&](const Ranked& x) { return x.score < score; });
      ranked_.insert(at, r);
      // One match is enough to make the result worth offering: either its phrase runs on beyond
      // the matched chain, or its form is new to the list or, without a list, has a longer reading
      // than was typed. Outside completion, a form equal to the typed kana does not count.
      if (!prechecked) {
        const int natural = nNaturalLen(s, k, c);
        if (c < natural) {
          prechecked = true;
        } else if (list ? listCount_ > 0 : chainYomi > typedLen) {
          std::u16string w;
          if (bChainWritten(s, k, c, typedLen, &w, nullptr, nullptr) &&
              !(list && bInList(w, nullptr)) && (completion || w != PlainKana(y, ylen)))
            prechecked = true;
        }
      }
      if (b.record < 0 || score > b.score) b = Best{k, c, m, score};
      // Nothing can outrank a context match except another one, so the rest of this source is not
      // searched.
      if (score & 0x80000000u) {
        if (s == 0) contextHit0 = true;
        break;
      }
      start = k + 1;
    }
  }
  // Source 1 goes first whenever it has a match, whatever the scores say. Its best is swapped to
  // the front of ranked_, and the others serve as a fallback if its form turns out to be deleted.
  winner_ = best_[1].record >= 0 ? 1 : best_[0].record >= 0 ? 0 : -1;
  if (winner_ < 0) return false;
  for (size_t i = 0; i < ranked_.size(); ++i) {
    if (ranked_[i].source == winner_ && ranked_[i].record == best_[winner_].record) {
      std::swap(ranked_[0], ranked_[i]);
      break;
    }
  }
  for (const Ranked& r : ranked_) {
    std::u16string w;
    BUNSETSUREC cl = {};
    if (!bFindBest(r, typedLen, &w, &cl)) continue;
    // winner_ and best_ are moved to the match that really supplied the text, since
    // nFindCompletion looks up records through them.
    winner_ = r.source;
    best_[r.source] = Best{r.record, r.chain, r.state, r.score};
    if (out) *out = w;
    if (clause) *clause = cl;
    return prechecked;
  }
  return false;
}

// The candidate list -------------------------------------------------------------------------------

bool CHistoryCandFinder::bInList(const std::u16string& text, int* index) const {
  for (int i = 0; i < listCount_; ++i) {
    const CANDITEM* it = reinterpret_cast<const CANDITEM*>(list_ + size_t(i) * kCandItemBytes);
    const int units = it->writtenBytes / 2;
    // Lengths are compared first, and an entry whose text would end outside the pool is passed
    // over without being read.
    if (units != int(text.size()) || it->textOffset + it->writtenBytes > uint32_t(poolBytes_)) continue;
    const auto* t = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(pool_) + it->textOffset);
    if (std::memcmp(t, text.data(), size_t(units) * 2) == 0) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

bool CHistoryCandFinder::bAddToList(const std::u16string& text, const BUNSETSUREC& clause,
                                    uint8_t mark, int at) {
  // Inserts a text at the given place and returns false, with nothing changed, if the list or pool
  // is full. Two bytes beyond the text are kept free for the closing zero in nBuildFromHistory,
  // and the offset has to fit the 16-bit textOffset. As writtenBytes is one byte, the text may
  // have at most 127 units.
  const uint32_t bytes = uint32_t(text.size()) * 2;
  if (!list_ || listCount_ >= listCap_ || poolUsed_ + bytes + 2 > uint32_t(poolBytes_) ||
      poolUsed_ + bytes > 0xFFFF)
    return false;
  at = std::clamp(at, 0, listCount_);
  uint8_t* base = list_ + size_t(at) * kCandItemBytes;
  // The blocks overlap, so memmove is needed. marks_ is shifted in step below, as mark i belongs
  // to entry i, and is then cut back to its fixed size.
  std::memmove(base + kCandItemBytes, base, size_t(listCount_ - at) * kCandItemBytes);
  marks_.insert(marks_.begin() + at, mark);
  marks_.resize(size_t(listCap_) + 1);
  CANDITEM item;
  std::memset(&item, 0, sizeof(item));
  item.writtenBytes = uint8_t(bytes);
  item.flags = clause.flags;
  std::memcpy(item.attr, clause.attr.b, sizeof(item.attr));
  item.classByte = clause.srcByte;
  item.inflLen = clause.midLen;
  item.special = clause.bunClass;
  item.textOffset = uint16_t(poolUsed_);
  std::memcpy(reinterpret_cast<uint8_t*>(pool_) + poolUsed_, text.data(), bytes);
  poolUsed_ += bytes;
  std::memcpy(base, &item, sizeof(item));
  ++listCount_;
  return true;
}

int CHistoryCandFinder::nBuildFromHistory(const uint8_t* yomi, int yomiLen, const uint8_t* keys,
                                          int keyLen, uint32_t* poolUsed) {
  // There must already be an entry: entry 0 is kept whatever happens, and its mark ends up
  // counting how often the history yields the same form.
  if (!list_ || listCount_ <= 0 || yomiLen < 1 || yomiLen > 32) {
    if (poolUsed) *poolUsed = poolUsed_;
    return listCount_;
  }
  const int p = nSkipPrefix(yomi, yomiLen, keys, keys ? keyLen : 0);
  if (p < 0) return listCount_;
  prefixLen_ = p;
  yomi_.assign(reinterpret_cast<const char*>(yomi), size_t(yomiLen));
  const uint8_t* y = yomi + p;
  const int ylen = yomiLen - p;
  marks_[0] = 0;
  std::u16string first;
  {
    const CANDITEM* it = reinterpret_cast<const CANDITEM*>(list_);
    const auto* t = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(pool_) + it->textOffset);
    first.assign(t, t + it->writtenBytes / 2);
  }
  for (int s = 1; s >= 0; --s) {
    CDecisionCursor* cur = Cursor(s);
    if (!cur) continue;
    for (int start = 0; start <= kHistMaxRecordNumber;) {
      // Searches by reading alone, without keys or follow list, unlike bBuild.
      const int k = cur->nFindYomi(y, ylen, nullptr, 0, nullptr, start, 14);
      if (k < 0) break;
      const int c = std::max(1, cur->nGetChainLen());
      const int natural = std::min(nNaturalLen(s, k, c), k + 1);
      // Every valid length is listed, not just the first usable one as in bFindBest. With a
      // natural length of 3 and a match of 1, the new three-clause form starts with mark 1 and the
      // shorter ones with 0.
      for (int n = natural; n >= c && n >= 1; --n) {
        if (n != c && cur->nCheckChain(k, n) == 0) continue;
        std::u16string w;
        BUNSETSUREC cl = {};
        if (!bChainWritten(s, k, n, ylen, &w, &cl, nullptr) || bDeleted(w)) continue;
        int index = -1;
        if (bInList(w, &index)) {
          // Meeting a form again at any length raises its mark, which stops at 255 to stay within
          // its byte.
          if (marks_[size_t(index)] < 255) ++marks_[size_t(index)];
          continue;
        }
        // A full list ends the work on this record but not the search, because later records can
        // still raise the marks of forms already listed.
        if (!bAddToList(w, cl, n == natural ? 1 : 0, listCount_)) break;
      }
      start = k + 1;
    }
  }
  // Forms that are no full phrase anywhere go again, except the first entry.
  for (int i = listCount_ - 1; i >= 1; --i) {
    // Entries that were in the list before the call and were not met in the history also have mark
    // 0 and are removed. Going from the end keeps the indexes still to be visited valid. Removed
    // texts stay in the pool, so the offsets of the other entries hold.
    if (marks_[size_t(i)] != 0) continue;
    uint8_t* base = list_ + size_t(i) * kCandItemBytes;
    std::memmove(base, base + kCandItemBytes, size_t(listCount_ - i - 1) * kCandItemBytes);
    marks_.erase(marks_.begin() + i);
    marks_.push_back(0);
    --listCount_;
  }
  (void)first;
  if (poolBytes_ >= int(poolUsed_ + 2)) std::memset(reinterpret_cast<uint8_t*>(pool_) + poolUsed_, 0, 2);
  if (poolUsed) *poolUsed = poolUsed_;
  return listCount_;
}

int CHistoryCandFinder::nNextCand(int n) const {
  // Steps forward and wraps round: three entries give 0, 1, 2, 0. An empty list, or a first entry
  // with flags 0, leaves the position as it is.
  if (!list_ || listCount_ <= 0) return n;
  const CANDITEM* first = reinterpret_cast<const CANDITEM*>(list_);
  if (first->flags == 0) return n;
  return n + 1 < listCount_ ? n + 1 : 0;
}

int CHistoryCandFinder::nPrevCand(int n) const {
  // The counterpart of nNextCand: from 0 it goes to the last entry, under the same conditions.
  if (!list_ || listCount_ <= 0) return n;
  const CANDITEM* first = reinterpret_cast<const CANDITEM*>(list_);
  if (first->flags == 0) return n;
  return n > 0 ? n - 1 : listCount_ - 1;
}

int CHistoryCandFinder::nFitLength(const char16_t* text, int units,
                                   const std::vector<int>& breaks) const {
  const auto Width = [&](int n) {
    int w = 0;
    for (int i = 0; i < n; ++i) w += (GetCharClass(text[i], 0) >> 16) & kClassFull ? 2 : 1;
    return w;
  };
  const int lastBreak = breaks.empty() ? units : std::min(units, breaks.back());
  // Widths are in columns, two for a full-width character and one for others. Text of up to 6
  // columns is shown whole; otherwise the limit is 6 or the widest list entry, whichever is
  // larger.
  if (Width(lastBreak) <= 6) return units;
  int limit = 6;
  for (int i = 0; list_ && i < listCount_; ++i) {
    const CANDITEM* it = reinterpret_cast<const CANDITEM*>(list_ + size_t(i) * kCandItemBytes);
    const auto* t = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(pool_) + it->textOffset);
    int w = 0;
    for (int k = 0; k < it->writtenBytes / 2; ++k) w += (GetCharClass(t[k], 0) >> 16) & kClassFull ? 2 : 1;
    limit = std::max(limit, w);
  }
  // Drops clauses from the end while the text is too wide, but not below 4 columns. Full-width
  // text with breaks 2, 4, 6 and a limit of 6 goes from 12 columns to 8 to 4 and returns 2. Single
  // units are cut only if no breaks are given or just the first clause is left.
  int n = lastBreak;
  for (int b = int(breaks.size()) - 1; b >= 1 && Width(n) > limit; --b) {
    if (Width(breaks[size_t(b - 1)]) < 4) break;
    n = breaks[size_t(b - 1)];
  }
  while (n > 1 && Width(n) > limit && Width(n - 1) >= 4 && (breaks.empty() || n <= breaks[0])) --n;
  return n;
}

// Completion ---------------------------------------------------------------------------------------

bool CHistoryCandFinder::bRejected(const char16_t* text, int units, int* count) const {
  for (const Rejected& r : rejected_) {
    if (int(r.text.size()) == units && std::memcmp(r.text.data(), text, size_t(units) * 2) == 0) {
      if (count) *count = r.count;
      return true;
    }
  }
  if (count) *count = 0;
  return false;
}

void CHistoryCandFinder::Reject(const std::u16string& text, int firstLen) {
  // Remembers a completion the user typed past. A repeat raises its count, up to 100, and moves it
  // to the back, so the entry dropped from a full list is the one rejected longest ago.
  if (text.empty() || text.size() > 64) return;
  for (size_t i = 0; i < rejected_.size(); ++i) {
    if (rejected_[i].text != text) continue;
    // Copied before the erase, which would leave a reference into the vector invalid.
    Rejected r = rejected_[i];
    r.count = std::min(r.count + 1, 100);
    rejected_.erase(rejected_.begin() + long(i));
    rejected_.push_back(r);
    return;
  }
  if (int(rejected_.size()) >= kMaxRejected) rejected_.erase(rejected_.begin());
  rejected_.push_back(Rejected{1, firstLen, text});
}

void CHistoryCandFinder::nForgetRejected(const char16_t* text, int units) {
  for (size_t i = 0; i < rejected_.size(); ++i) {
    if (int(rejected_[i].text.size()) == units &&
        std::memcmp(rejected_[i].text.data(), text, size_t(units) * 2) == 0) {
      rejected_.erase(rejected_.begin() + long(i));
      // Reject keeps each text once, so the first hit is the only one.
      return;
    }
  }
}

int CHistoryCandFinder::nReset() {
  // Forgets the shown completion and ends a suspension. The rejected texts are kept.
  shown_.clear();
  shownSource_ = shownRecord_ = -1;
  shownLen_ = shownPrefix_ = shownKeys_ = 0;
  firstShownLen_ = 0;
  suspended_ = false;
  return -1;
}

int CHistoryCandFinder::nSuspend() {
  nReset();
  // Has to follow nReset, which clears the flag.
  suspended_ = true;
  return -1;
}

int CHistoryCandFinder::nFindCompletion(const uint8_t* yomi, const uint8_t* yomiAttr, int yomiLen,
                                        const uint8_t* keys, int keyLen, int pending,
                                        const FOLLOWLIST* follow, char16_t* out) {
  // Returns 1 with a zero-terminated text in out, which needs room for kMaxUnits + 1 units, or 0
  // with out empty. The text from bBuild must either continue the completion already shown or pass
  // the length tests and then one of the acceptance rules below.
  out[0] = 0;
  if (suspended_ || yomiLen > 200 || keyLen > 300 || yomiLen <= 0) return 0;
  const int* col = kThresholds[mode_];
  // Either length is enough to go on: in mode 0, two kana bytes typed with three keys pass, but
  // with two keys they do not.
  if (yomiLen < col[0] && keyLen < col[0]) return 0;
  const bool kanaTyped = keys && keyLen == yomiLen && std::memcmp(keys, yomi, size_t(yomiLen)) == 0;
  // If the keys equal the reading, kana were typed directly, and a last ｶ may still become ｶﾞ with
  // the next key. The flag is set for this one search and cleared right after it, so that the
  // counting search below runs without it.
  match_.fVoicedPending = uint8_t(kanaTyped && pending <= 3 && TakesMark(yomi[yomiLen - 1]));
  std::u16string text;
  BUNSETSUREC clause = {};
  const bool found = bBuild(yomi, std::min(yomiLen, 32), keys, keyLen, pending, follow, true, false,
                            &text, &clause);
  match_.fVoicedPending = 0;
  const auto Clear = [&]() {
    shown_.clear();
    shownSource_ = shownRecord_ = -1;
    firstShownLen_ = 0;
    return 0;
  };
  if (!found) {
    // The shown completion no longer fits what was typed, which counts as a rejection. Only those
    // from source 1 are recorded.
    if (shownSource_ == 1) Reject(shown_, firstShownLen_);
    return Clear();
  }
  int rejectedCount = 0;
  if (winner_ == 1 && bRejected(text.data(), int(text.size()), &rejectedCount) && rejectedCount > 1 &&
      best_[0].record >= 0) {
    // A source 1 text rejected at least twice gives way to the best match of source 0. If that
    // one's form covers fewer clauses than were matched, nothing is offered.
    const Best b0 = best_[0];
    Ranked r{0, b0.record, b0.chain, b0.state, b0.score};
    std::u16string w;
    BUNSETSUREC cl = {};
    const int typed = yomiLen - prefixLen_ + (pending > 3 ? 1 : 0);
    if (!bFindBest(r, typed, &w, &cl) || int(breaks_.size()) < b0.chain) return Clear();
    text = w;
    clause = cl;
    winner_ = 0;
  }
  if (shownSource_ == 1 && text != shown_) Reject(shown_, firstShownLen_);
  const uint8_t* y = yomi + prefixLen_;
  const int typedBytes = yomiLen - prefixLen_;
  const int typedSyl = nSyllables(y, typedBytes);
  bool accept = false;
  // a. The same completion as shown while the user goes on typing.
  if (firstShownLen_ && yomiLen >= firstShownLen_ && winner_ == shownSource_ &&
      best_[winner_].record == shownRecord_) {
    // The tests below are skipped as long as the same record keeps winning. Deleting back past the
    // length at which it was first shown brings them into force again.
    accept = true;
  } else {
    // b. Long enough, and adding enough.
    const int beyond = int(text.size()) - int(prefixText_.size());
    // The prefix is not counted as gain: in mode 0 the written text needs at least 4 units besides
    // it.
    if (bDeleted(text) || beyond < col[5] || typedSyl < col[0]) return Clear();
    CDecisionCursor* cur = Cursor(winner_);
    const Best& b = best_[winner_];
    int chainSyl = 0;
    const int used = std::max(1, int(breaks_.size()));
    for (int i = 0; i < used; ++i) {
      CDecisionRecord rec;
      if (!cur->bGetRecord(b.record - i, &rec)) break;
      // The last clause counts with its head alone, so an inflected ending does not help to reach
      // the required length.
      const int n = i == used - 1 ? rec.nGetHeadYomiLen() : rec.nGetYomiLen(0, 0);
      chainSyl += nSyllables(rec.pGetYomi(), n);
    }
    // In mode 0, 6 typed syllables need max(3, 6 * 2 / 3) = 4 more, so the chain must have 10;
    // with 3 typed the minimum of 3 applies and 6 are enough.
    const int add = std::max(col[2] + (pending > 3 ? 1 : 0), typedSyl * col[3] / col[4]);
    if (chainSyl < typedSyl + add) return Clear();
    // c. How often the history holds it.
    std::vector<uint8_t> entries(100 * kCandItemBytes);
    std::vector<char16_t> pool(1500);
    // The counting reuses the list methods on a scratch list, so the caller's list state is put
    // aside here. No return may come before it is restored, or the members would point into the
    // local vectors after they are gone.
    uint8_t* saveList = list_;
    const int saveCap = listCap_, saveCount = listCount_, saveBytes = poolBytes_;
    char16_t* savePool = pool_;
    const uint32_t saveUsed = poolUsed_;
    std::vector<uint8_t> saveMarks = marks_;
    InitList(0, entries.data(), 100, pool.data(), int(pool.size()) * 2);
    // The completion is entry 0 with mark 0, so marks_[0] afterwards tells how often the history
    // gave the same text.
    bAddToList(text, clause, 0, 0);
    nBuildFromHistory(yomi, std::min(yomiLen, 32), keys, keyLen, nullptr);
    int mark = marks_[0];
    // A source 1 text without any count is treated as seen twice, which meets the count limits of
    // all three modes.
    if (winner_ == 1 && mark == 0) mark = 2;
    const int count = listCount_;
    // d. Every typed byte taken as typed.
    bool allAsTyped = yomiAttr != nullptr;
    // Without attributes this rule cannot apply, since allAsTyped then starts as false.
    for (int i = 0; yomiAttr && i < yomiLen; ++i) allAsTyped = allAsTyped && (yomiAttr[i] & 0x10);
    if (mark >= col[7] && typedBytes >= col[0] && pending <= 3 && allAsTyped) accept = true;
    // e. Length rule.
    if (!accept && mark >= col[7] && typedSyl >= col[0] && !text.empty() && !IsHiragana(text[0]) &&
        !IsIdeograph(text[0])) {
      // Finds the longest run of non-ideographs at the start of any listed form. Half-width
      // voicing marks are left out of the count, as nSyllables joins them to their kana.
      int longest = 0;
      for (int i = 0; i < count; ++i) {
        const CANDITEM* it = reinterpret_cast<const CANDITEM*>(list_ + size_t(i) * kCandItemBytes);
        const auto* t = reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(pool_) + it->textOffset);
        int run = 0;
        for (int k = 0; k < it->writtenBytes / 2 && !IsIdeograph(t[k]); ++k) {
          if (t[k] != 0xFF9E && t[k] != 0xFF9F) ++run;
        }
        longest = std::max(longest, run);
      }
      bool special = false;
      for (int i = 0; i < typedBytes; ++i) {
        const uint8_t c = y[i];
        // ASCII other than comma and full stop, the small vowels ｧ-ｫ and the long mark ｰ let a
        // reading pass with fewer syllables than col[1].
        special = special || (c < 0x80 && c != ',' && c != '.') || (c >= 0xA7 && c <= 0xAB) || c == 0xB0;
      }
      if ((longest >= int(text.size()) || longest >= nSyllables(yomi, yomiLen)) &&
          (typedSyl >= col[1] || special))
        accept = true;
    }
    // f. Agreement rule.
    if (!accept) {
      const bool context0 = winner_ == 0 && (best_[0].score & 0x80000000u);
      if (context0) {
        accept = true;
      } else if (typedSyl >= col[1]) {
        std::u16string other;
        const int w2 = 1 - winner_;
        if (best_[w2].record >= 0) {
          Ranked r{w2, best_[w2].record, best_[w2].chain, best_[w2].state, best_[w2].score};
          // bFindBest overwrites breaks_, which belongs to the chosen text, so it is saved around
          // this look at the other source.
          const std::vector<int> keep = breaks_;
          bFindBest(r, typedBytes, &other, nullptr);
          breaks_ = keep;
        }
        // Any one of three is enough: both sources give the same text, the source 1 record is
        // among the newest 30, or the count reaches col[8].
        if (!other.empty() && other == text) accept = true;
        else if (winner_ == 1 && best_[1].record < 30) accept = true;
        else if (mark >= col[8]) accept = true;
      }
    }
    // Every path through the tests above ends here, accepted or not.
    list_ = saveList;
    listCap_ = saveCap;
    listCount_ = saveCount;
    pool_ = savePool;
    poolBytes_ = saveBytes;
    poolUsed_ = saveUsed;
    marks_ = saveMarks;
  }
  if (!accept) return Clear();
  // Keeps the length at which this completion first appeared; later calls with more typed leave it
  // alone.
  if (!firstShownLen_) firstShownLen_ = yomiLen;
  shownLen_ = yomiLen;
  shownPrefix_ = prefixLen_;
  shownKeys_ = keyLen;
  shownSource_ = winner_;
  shownRecord_ = best_[winner_].record;
  shown_ = text.substr(0, kMaxUnits);
  std::memcpy(out, shown_.data(), shown_.size() * 2);
  out[shown_.size()] = 0;
  return 1;
}

bool CHistoryCandFinder::bGetCandidate(const uint8_t* yomi, int yomiLen, const uint8_t* keys,
                                       int keyLen, int pending, const FOLLOWLIST* follow,
                                       char16_t* out, int* units, BUNSETSUREC* clause, int force) {
  // Gives the text to convert to and ends the completion. If the lengths are still those of the
  // last shown completion and force is 0, that record is written out again; otherwise a new search
  // runs in non-completion mode.
  std::u16string text;
  BUNSETSUREC cl = {};
  bool ok = false;
  if (!force && !shown_.empty() && yomiLen == shownLen_ && keyLen == shownKeys_ && shownSource_ >= 0) {
    // State and score are left 0 because bFindBest reads only source, record and chain.
    Ranked r{shownSource_, shownRecord_, best_[shownSource_].chain, 0, 0};
    ok = bFindBest(r, yomiLen - shownPrefix_ + (pending > 3 ? 1 : 0), &text, &cl);
  }
  if (!ok) ok = bBuild(yomi, std::min(yomiLen, 32), keys, keyLen, pending, follow, false, false, &text, &cl);
  // The shown state is cleared on success and failure alike, and without Reject, so taking a
  // completion does not count against it.
  shown_.clear();
  shownSource_ = shownRecord_ = -1;
  firstShownLen_ = 0;
  if (!ok) return false;
  if (out) {
    // The text is at most kMaxUnits long, the bound kept in bChainWritten, so out needs room for
    // one unit more.
    std::memcpy(out, text.data(), text.size() * 2);
    out[text.size()] = 0;
  }
  if (units) *units = int(text.size());
  if (clause) *clause = cl;
  return true;
}

}  // namespace ovra::core
