// Word-entry pruning: cuts back what the grammar tables accept but the language does not allow
// (attached words that may not end a clause, boundaries inside a typed unit or where the
// boundary table forbids one, stretches that must be split, era names and closing symbols after
// a prefix, entries that would cut the fixed part of the reading).
#include <algorithm>
#include <cstring>

#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

namespace {

// Cuts a word entry back, or clears it, when it ends where a word may not stop. PruneEntry runs
// its tests in a fixed order on one entry, in place; nShortenEntry takes off the newest attached
// word through nPopAttached and clears the entry when there is none to take. A cleared entry is
// all zero bytes, and that is how a rejection reaches the caller, so the state is checked again
// after steps that may shorten. Each cut moves kAccEnd, so the end is worked out afresh from the
// entry. The tables hold half-width kana bytes, where a voiced mark is a byte of its own.
struct CutRow {
  const char* yomi;
  int keep;
};
// Stretches after the stem that must be split, and how many bytes the entry keeps.
const CutRow kCutList[] = {
    {"\xB2\xC0\xB6\xBC", 2},                 // ｲﾀｶｼ
    {"\xB6\xCA\xBC\xC0\xB6\xBC", 5},         // ｶﾊｼﾀｶｼ
    {"\xB6\xD7\xCA\xBC\xC6", 3},             // ｶﾗﾊｼﾆ
    {"\xB6\xDE\xC5\xB2\xC4\xB6\xDE", 5},     // ｶﾞﾅｲﾄｶﾞ
    {"\xBB\xDA\xD6\xB3\xC4\xB6\xDE", 5},     // ｻﾚﾖｳﾄｶﾞ
    {"\xBC\xC0\xB2\xC4\xA6", 4},             // ｼﾀｲﾄｦ
    {"\xBC\xD4\xBD\xB2\xC4\xBC\xC6", 6},     // ｼﾔｽｲﾄｼﾆ
    {"\xBC\xD6\xB3\xC3\xDE\xBD", 3},         // ｼﾖｳﾃﾞｽ
    {"\xBD\xD9\xC4\xB6\xDE", 3},             // ｽﾙﾄｶﾞ
    {"\xC0\xDE\xBF\xB3\xC4\xBD\xD9", 5},     // ﾀﾞｿｳﾄｽﾙ
    {"\xC3\xC9\xC6", 2},                     // ﾃﾉﾆ
    {"\xC3\xDE\xBC\xAE\xB3\xB6\xC3\xDE", 6}, // ﾃﾞｼｮｳｶﾃﾞ
    {"\xC3\xDE\xC9\xC6", 3},                 // ﾃﾞﾉﾆ
    {"\xC4\xBC\xC3\xC3", 3},                 // ﾄｼﾃﾃ
    {"\xC4\xBC\xC3\xC4", 3},                 // ﾄｼﾃﾄ
    {"\xC5\xB2\xC6\xCA\xB2\xD9", 4},         // ﾅｲﾆﾊｲﾙ
    {"\xC5\xC4\xBC\xC0\xB6", 2},             // ﾅﾄｼﾀｶ
    {"\xC5\xC4\xDE\xC9\xC4", 4},             // ﾅﾄﾞﾉﾄ
    {"\xC5\xC4\xDE\xC9\xC6", 4},             // ﾅﾄﾞﾉﾆ
    {"\xC6\xBC\xC0\xB6\xDE", 1},             // ﾆｼﾀｶﾞ
    {"\xC6\xBC\xC3\xC3\xDE", 3},             // ﾆｼﾃﾃﾞ
    {"\xC6\xC4\xA6", 2},                     // ﾆﾄｦ
    {"\xC6\xC4\xB6\xDE", 3},                 // ﾆﾄｶﾞ
    {"\xC6\xCA\xB2\xD9", 2},                 // ﾆﾊｲﾙ
    {"\xC6\xD6\xD8\xC9", 3},                 // ﾆﾖﾘﾉ
    {"\xC6\xD6\xD8\xD3\xB6\xB6\xDE", 4},     // ﾆﾖﾘﾓｶｶﾞ
    {"\xC9\xCA\xBC\xC6", 2},                 // ﾉﾊｼﾆ
    {"\xC9\xCA\xC5\xAF\xC0", 2},             // ﾉﾊﾅｯﾀ
    {"\xCA\xBC\xC0\xB6\xBC", 4},             // ﾊｼﾀｶｼ
    {"\xCA\xBC\xC0\xB6\xC3\xDE", 4},         // ﾊｼﾀｶﾃﾞ
    {"\xD3\xC4\xB6\xDE", 2},                 // ﾓﾄｶﾞ
    {"\xD4\xBD\xB2\xC4\xBC\xC6", 5},         // ﾔｽｲﾄｼﾆ
    {"\xD6\xD8\xD3\xB6\xB6\xDE", 3},         // ﾖﾘﾓｶｶﾞ
};

struct HeldWord {
  const char* yomi;
  bool alone;  // may stand alone at the end
};
// No entry is the beginning of another, so the order does not matter to bHeldBoundaryOk, which
// takes the first match. An added entry that breaks this would make the order count.
const HeldWord kHeldWords[] = {
    {"\xB2\xAF\xC0", true},   {"\xB2\xAF\xC3", true},   {"\xB2\xC0\xBB", false},
    {"\xB2\xC0\xBC", false},  {"\xB2\xC0\xBD", true},   {"\xB2\xC0\xBE", false},
    {"\xB2\xC0\xC0\xDE", false}, {"\xB6\xB2", true},    {"\xB6\xDE\xC0\xB2", true},
    {"\xB7\xC0\xB2", true},   {"\xBA\xC4", true},       {"\xBC\xC0", true},
    {"\xBC\xC3", true},       {"\xBC\xC5", false},      {"\xBC\xD6\xB3", true},
    {"\xBD\xB7\xDE", true},   {"\xC3\xDE\xB7", true},   {"\xC4\xB5\xD8", true},
    {"\xC4\xB7", true},       {"\xC4\xBA\xDB", true},   {"\xC4\xDE\xBA\xDB", true},
    {"\xC5\xB2", true},       {"\xC5\xB8", true},       {"\xC5\xB6\xDB", false},
    {"\xC5\xB7\xAC", true},   {"\xC5\xB9\xDA", false},  {"\xD3\xC9", true},
    {"\xD4\xBD", false},      {"\xDC\xB9", true},
};

}  // namespace

// The stretch must equal a row over its full length; a longer stretch that merely begins with one
// is left alone. ﾃﾉﾆ with length 3 gives 2, so ﾃﾉ is kept, and -1 means that no row applies.
int CHenkanEngine::nCutLength(const uint8_t* stretch, int len) const {
  for (const CutRow& r : kCutList) {
    const int rl = int(std::strlen(r.yomi));
    if (rl == len && std::memcmp(stretch, r.yomi, size_t(rl)) == 0) return r.keep;
  }
  return -1;
}

bool CHenkanEngine::bSeparatorAfter(int x) const {
  // This test has to come first, as it keeps the reads at x below inside the reading.
  if (x >= yomiLimit) return true;
  if (pYomiAttr[x] & 0x10) return true;
  if (x > 0 && bIsPunct(pYomi[x - 1])) return true;
  return bIsSymbolByte(pYomi[x]);
}

bool CHenkanEngine::bMatchRecentPhrase(const uint8_t* stretch, int len, const SEGREC* seg,
                                       const WORDENTRY* e) const {
  // Also keeps a phrase slot with length byte 0 from matching an empty stretch.
  if (len <= 0) return false;
  for (const auto& r : recentPhrases) {
    const int rl = r[0];
    if (rl == len && rl <= 28 && std::memcmp(r + 1, stretch, size_t(rl)) == 0) return true;
  }
  return false;
}

bool CHenkanEngine::bHeldBoundaryOk(const uint8_t* t, int len) const {
  // True when the text after the held position begins with a held-boundary word.
  for (const HeldWord& w : kHeldWords) {
    const int wl = int(std::strlen(w.yomi));
    if (len < wl || std::memcmp(t, w.yomi, size_t(wl)) != 0) continue;
    // A word that fills the text exactly is decided by its alone flag, without trying further
    // rows.
    if (len == wl) return w.alone;
    // A voiced or semi-voiced mark after the match changes its last kana (ｼﾀ before 0xDE is really
    // ｼﾀﾞ), so the row does not count and the loop goes on.
    if (t[wl] != 0xDE && t[wl] != 0xDF) return true;
  }
  return false;
}

bool CHenkanEngine::bCutAtHeld(const WORDENTRY* e) const {
  if (pContext->heldCheckOpt == 0) return false;
  const int w = GroupStartOfClause() + anaStart;
  const int x = w + e->b[we::kAccEnd];
  const int H = pContext->heldPos;
  // Where a separator follows the end, the forms below are not tried: the entry is cut only if the
  // lane at this clause position is empty and the whole word equals a recent phrase.
  if (bSeparatorAfter(x)) {
    const int pos = ClausePosition();
    return segLane[pos].len() == 0 && bMatchRecentPhrase(pYomi + w, x - w, &segLane[pos], e);
  }
  const int ee = x - H;
  const uint8_t* t = pYomi + H;
  // g is the length of the attached part. Its minimum below is the length of the joined form, 2
  // for ﾃﾉ, 3 for ﾄｶﾞ and 4 for ｶﾗﾃﾞ, so a form that lies partly in the stem or inflection is not
  // cut.
  const int g = e->b[we::kAccEnd] - e->b[we::kInflEnd];
  const uint8_t before = ByteAt(H - 1);
  if (ee > 1 && t[0] == 0xC0 && ByteAt(H + 1) != 0xDE && pContext->thirdByteOpt == 2) return true;
  if (ee == 1 && t[0] == 0xC9 && before == 0xC3 && g >= 2) return true;  // ﾉ after ﾃ
  if (ee == 2) {
    if (t[0] == 0xC3 && t[1] == 0xDE && before == 0xD7 && ByteAt(H - 2) == 0xB6 && g >= 4) {
      return true;  // ﾃﾞ after ｶﾗ
    }
    if (t[0] == 0xB6 && t[1] == 0xDE && ((before == 0xC4 && g >= 3) || before == 0xD3)) {
      return true;  // ｶﾞ after ﾄ or ﾓ
    }
  }
  return false;
}

void CHenkanEngine::nPopAttached(WORDENTRY* e, int k) {
  const int count = e->b[we::kAttCount];
  k = std::min(k, count);
  if (k <= 0) return;
  for (int i = 0; i < k; ++i) {
    // The saved class bytes form a stack of three groups of three. Each popped word takes back the
    // top group, moves the others up and fills the freed bytes with 0.
    if (e->b[we::kClass] >= 64) {
      // Restore the class bytes kept before the popped word.
      e->A(13) = e->b[we::kSaved];
      e->A(14) = e->b[we::kSaved + 1];
      e->A(15) = e->b[we::kSaved + 2];
      std::memmove(e->b + we::kSaved, e->b + we::kSaved + 3, 6);
      std::memset(e->b + we::kSaved + 6, 0, 3);
    }
  }
  // The histories run from newest to oldest, so removing k words shifts them forward by k and
  // clears the rest.
  for (int h : {we::kEndHist, we::kClassHist, we::kFlagHist}) {
    for (int i = 0; i < 4; ++i) e->b[h + i] = i + k < 4 ? e->b[h + i + k] : 0;
  }
  e->b[we::kAttCount] = uint8_t(count - k);
  // The low six bits hold the end and 0x40 marks an open one. With ends 5 and 3, one pop sets
  // kAccEnd to 3; a second returns it to the end of the inflection.
  const int newest = e->b[we::kEndHist] & 0x3F;
  e->b[we::kAccEnd] = uint8_t(e->b[we::kAttCount] && newest ? newest : e->b[we::kInflEnd]);
}

// Takes off attached words from the newest back while their end is marked open. A return of false
// means the entry itself was cleared, so the caller must not go on with it.
bool CHenkanEngine::bDropOpenEnds(WORDENTRY* e) {
  for (int i = 0; i < 4 && e->b[we::kAttCount] && (e->b[we::kEndHist] & 0x40); ++i) {
    nPopAttached(e, 1);
  }
  if (e->b[we::kAttCount]) return true;
  // Reached with no attached word left: a class with bit 0x20 must now be able to stand by itself,
  // which A(15) decides.
  if (e->b[we::kClass] & 0x20) {
    const uint8_t f = e->A(15);
    const bool inflects = e->A(12) || (e->A(11) & 0x03);
    if ((f >= 0x80 && f <= 0x83) || (f >= 0x08 && f <= 0x0B) || (inflects && (f & 0x02))) {
      std::memset(e, 0, sizeof(*e));
      return false;
    }
  }
  return true;
}

// Every call either removes at least one attached word or clears the entry, so loops built on it
// make progress. Returns 0 once the entry is cleared.
int CHenkanEngine::nShortenEntry(WORDENTRY* e) {
  if (!e->b[we::kAttCount]) {
    std::memset(e, 0, sizeof(*e));
    return 0;
  }
  nPopAttached(e, 1);
  // When the last attached word has gone, A(15) is taken from the byte that the pop moved to the
  // front of the class history.
  if (!e->b[we::kAttCount] && (e->b[we::kClass] & 0x20)) e->A(15) = e->b[we::kClassHist];
  if (e->b[we::kAttCount] || (e->b[we::kClass] & 0x20)) bDropOpenEnds(e);
  return e->b[we::kState] ? 1 : 0;
}

void CHenkanEngine::GiveWayInsideReading(WORDENTRY* e, int w) {
  // A word the grammar lets end a clause only at the reading's end or a punctuation mark (する's
  // し after に, a bare volitional) gives way inside the reading, where its kana run on into the
  // next word.  A later cut may bare such a word (すぐにしようを cut back to すぐにし), so the
  // check runs again after the last cut.
  for (int x = w + e->b[we::kAccEnd];
       IsLiveState(e->b[we::kState]) && e->b[we::kAttCount] && (e->b[we::kFlagHist] & we::kC5ReadingEnd) &&
       x < yomiLimit && !bIsPunct(pYomi[x]) && !bIsSymbolByte(pYomi[x]);
       x = w + e->b[we::kAccEnd]) {
    nShortenEntry(e);
  }
}

void CHenkanEngine::PruneEntry(WORDENTRY* e) {
  if (!IsLiveState(e->b[we::kState])) return;
  const int w = GroupStartOfClause() + anaStart;
  // Read from the entry at every use because shortening moves the end; a stored copy would test
  // the old place.
  auto x = [&]() { return w + e->b[we::kAccEnd]; };
  auto alive = [&]() { return IsLiveState(e->b[we::kState]); };
  // 1. Boundary table and open ends.
  if (x() < yomiLimit && x() > 0 && aBoundary[x() - 1] == -1) nShortenEntry(e);
  if (!alive()) return;
  if (!bDropOpenEnds(e) || !alive()) return;
  GiveWayInsideReading(e, w);
  if (!alive()) return;
  // 2. A typed unit that continues past the end.
  if (x() < yomiLimit && x() > 0 && pYomiAttr[x()] == pYomiAttr[x() - 1] &&
      x() != pContext->heldPos) {
    // The test for a continuing typed unit is made once, before the loop. After that each new end
    // is judged by the kana on its two sides until no rule asks for a cut.
    for (int guard = 0; guard < 8 && alive(); ++guard) {
      const int xx = x();
      if (xx >= yomiLimit || xx <= 0) break;
      const uint8_t c = pYomi[xx], b = pYomi[xx - 1];
      bool cut = false;
      // ｦ, ｭ, ｯ and ﾝ may not begin the next word, except after a punctuation mark.
      if ((c == 0xA6 || c == 0xAD || c == 0xAF || c == 0xDD) && !bIsPunct(b)) cut = true;
      const int tail = e->b[we::kAccEnd] - e->b[we::kStemEnd];
      if (!cut && tail > 0 && (b == 0xD6 || b == 0xAE) && c >= 0xA6 && c <= 0xDF) cut = true;
      // A single attached ﾓ before ﾉ is given up, so that ﾓﾉ stays together. It is kept after ｲｲ
      // and after an uninflected word with bit 0x40 in A(12).
      if (!cut && e->b[we::kAccEnd] == e->b[we::kInflEnd] + 1 &&
          (e->A(12) || (e->A(11) & 0x02)) && !(e->A(12) & 0x02) && b == 0xD3 && c == 0xC9) {
        const bool ii = e->b[we::kInflEnd] == 2 && pYomi[w] == 0xB2 && pYomi[w + 1] == 0xB2;
        const bool bare = e->b[we::kInflEnd] == e->b[we::kStemEnd] && (e->A(12) & 0x40);
        cut = !(ii || bare);
      }
      if (!cut && e->b[we::kAttCount] &&
          (e->b[we::kClassHist] == 3 || (e->b[we::kFlagHist] & 0x02)) &&
          !bIsSymbolByte(c)) {
        cut = true;
      }
      // ﾓﾂ after ｦ, or after ﾉ when A(12) is below 0x40, takes its ﾓ back from the entry. The
      // second end in the history must be set, so an older attached word remains to fall back on.
      if (!cut && b == 0xD3 && c == 0xC2 && xx >= 2 &&
          (pYomi[xx - 2] == 0xA6 || (pYomi[xx - 2] == 0xC9 && e->A(12) < 0x40)) &&
          e->b[we::kEndHist + 1]) {
        cut = true;
      }
      if (!cut) break;
      nShortenEntry(e);
    }
    if (!alive()) return;
  }
  // 3. What follows a prefix.
  if (e->b[we::kPrefixExtra]) {
    const uint8_t c = ByteAt(w + e->b[we::kPrefixLen] + e->b[we::kPrefixExtra]);
    const bool closing = c == 0x22 || c == ')' || c == '>' || c == ']' || c == '}' || c == 0xA3;
    const int low = e->b[we::kPrefixCode] & 0x0F;
    // With one of these prefix codes the entry survives only if the next byte is 0xC8 (ﾈ).
    const bool era = e->b[we::kPrefixLen] && (low == 3 || low == 4 || low == 6 || low == 8);
    const bool senGo = e->b[we::kPrefixExtra] == 4 && pYomi[w] == 0xBE && ByteAt(w + 1) == 0xDD &&
                       ByteAt(w + 2) == 0xBA && ByteAt(w + 3) == 0xDE;
    if (closing || (era && c != 0xC8) || senGo) {
      std::memset(e, 0, sizeof(*e));
      return;
    }
  }
  const int cls = e->b[we::kClass];
  const bool noInfl = e->b[we::kInflEnd] == e->b[we::kStemEnd];
  // 4. A bare word.
  if (noInfl && !e->b[we::kAttCount]) {
    // Nothing is attached or inflected here. If one of the kept bits is set, the other class bits
    // of A(11) and A(12) are dropped; if none is, the word needs support from both A(12) and A(15)
    // or is cleared.
    if (cls >= 32 && cls < 64) {
      if ((e->A(12) & 0x40) || (e->A(11) & 0x03)) {
        e->A(12) &= 0x40;
        e->A(11) &= 0x03;
      } else if (!((e->A(12) & 0x3C) && (e->A(15) & 0x7C))) {
        std::memset(e, 0, sizeof(*e));
        return;
      }
    } else if (cls >= 0x80 && cls < 0xA0) {
      e->A(12) = 0;
    }
  }
  // 5. Inflecting words of class 0x80 with attached words.
  if (cls == 0x80 && e->b[we::kAttCount] && ((e->A(12) & 0x33) || (e->A(11) & 0x03))) {
    if (!e->b[we::kTrailing]) {
      e->A(12) = 0;
      e->A(11) &= uint8_t(~0x03);
    } else if (e->A(13) >= 32) {
      e->A(12) &= 0x03;
    }
  }
  // 6. The cut list and a few fixed forms.
  if (e->b[we::kAttCount]) {
    const int stem = e->b[we::kStemEnd];
    const int newest = e->b[we::kEndHist] & 0x3F;
    const int keep = nCutLength(pYomi + w + stem, newest - stem);
    if (keep >= 0) {
      // Whole attached words come off, so the result can be shorter than keep. With stem 2 and ﾃﾉﾆ
      // up to 5, cutting stops once kAccEnd is 4 or less.
      for (int guard = 0; guard < 4 && alive() && e->b[we::kAccEnd] - stem > keep; ++guard) {
        nShortenEntry(e);
      }
      if (!alive()) return;
    }
    const uint8_t* y = pYomi + w;
    // n reaches to the end of the reading, not of the entry, so these forms match even when their
    // last kana lie beyond the entry.
    const int n = yomiLimit - w;
    if ((stem == 2 && (e->A(10) & 0x20) && BeginsWith(y, n, "\xB2\xAF\xAF\xC3")) ||
        (stem == 1 && (e->A(12) & 0x80) &&
         ((BeginsWith(y, n, "\xB1\xD7\xC5") && (e->A(14) & 0x80)) ||
          ((BeginsWith(y, n, "\xD5\xAF\xC0") || BeginsWith(y, n, "\xD5\xAF\xC3")) &&
           (e->A(14) & 0x10)) ||
          (BeginsWith(y, n, "\xB1\xDD\xC5") && (e->A(14) & 0x80))))) {
      std::memset(e, 0, sizeof(*e));
      return;
    }
  }
  // 7. Long tails in analysis mode 1.
  if (pContext->analysisModeByte == 1 &&
      (pContext->secondOptWord == 1 || pContext->secondOptWord == 0)) {
    auto shortenBy = [&](int k) {
      // The target is fixed before the loop: from end 7 with k = 3, words come off until the end
      // is 4 or less, which may remove more than k bytes.
      const int target = e->b[we::kAccEnd] - k;
      for (int guard = 0; guard < 6 && alive() && e->b[we::kAccEnd] > target; ++guard) {
        nShortenEntry(e);
      }
    };
    const int tail = e->b[we::kAccEnd] - e->b[we::kStemEnd];
    const uint8_t* last4 = pYomi + w + e->b[we::kAccEnd] - 4;
    // More than three bytes after the stem guarantee that the four bytes at last4 all lie in that
    // tail. The first matching ending decides, so at most one of these cuts is made.
    if (tail > 3) {
      const bool inf = e->b[we::kInflEnd] != e->b[we::kStemEnd];
      if (std::memcmp(last4, "\xC4\xBC\xC0\xB6", 4) == 0) shortenBy(3);
      else if (std::memcmp(last4, "\xC4\xB7\xD6\xD8", 4) == 0) shortenBy(4);
      else if (tail >= 5 && !inf &&
               (std::memcmp(last4, "\xBC\xC0\xB6\xBC", 4) == 0 ||
                std::memcmp(last4, "\xBC\xC0\xDB\xB3", 4) == 0 ||
                std::memcmp(last4, "\xBC\xC3\xD9\xD6", 4) == 0)) {
        shortenBy(4);
      } else if (!inf && std::memcmp(last4 + 1, "\xBC\xD6\xB3", 3) == 0) {
        shortenBy(3);
      }
    }
    if (!alive()) return;
    // Measured again because the cuts above may have moved the end.
    const int t2 = e->b[we::kAccEnd] - e->b[we::kStemEnd];
    const int end = w + e->b[we::kAccEnd];
    if (t2 >= 2 && pYomi[end - 2] == 0xB6 && pYomi[end - 1] == 0xC5) nShortenEntry(e);
    if (!alive()) return;
  }
  GiveWayInsideReading(e, w);
  if (!alive()) return;
  // 8. The held position.
  const int H = pContext->heldPos;
  // In this mode an entry must reach the end of the reading, and the held position is not looked
  // at.
  if (pContext->analysisModeWord == 3) {
    if (x() < yomiLimit) std::memset(e, 0, sizeof(*e));
    return;
  }
  if (x() < H) {
    std::memset(e, 0, sizeof(*e));
    return;
  }
  // An entry that ends exactly at H passes untouched; the tests below concern one that starts
  // before H and runs past it.
  if (pContext->heldMode != 2 && w < H && x() > H) {
    int end = x();
    // A last byte that is not kana, such as a closing mark, is left out so that it does not hide a
    // word standing alone at the end.
    if (end - 1 >= 0 && (pYomi[end - 1] < 0xA6 || pYomi[end - 1] > 0xDF)) --end;
    const int n = end - H;
    if (n >= 2) {
      const uint8_t* t = pYomi + H;
      // ｼﾀｲ is exempt because its first two bytes are themselves a held word. A true result from
      // bHeldBoundaryOk clears the entry.
      const bool shitai = n >= 3 && t[0] == 0xBC && t[1] == 0xC0 && t[2] == 0xB2;
      if (bHeldBoundaryOk(t, n) && !shitai) {
        std::memset(e, 0, sizeof(*e));
        return;
      }
      if (pContext->thirdByteOpt == 8 && t[0] == 0xD6 && t[1] == 0xB3) {
        std::memset(e, 0, sizeof(*e));
        return;
      }
    }
    if (bCutAtHeld(e)) std::memset(e, 0, sizeof(*e));
  }
}

}  // namespace ovra::core
