/*
 * Reads records by number out of a private copy of a history ring, finds those that match a typed
 * reading, and decides how many consecutive records form one unit. Record reads go through
 * bGetRecord, which moves one shared position, so searches and chain checks may be mixed in any
 * order, at the cost of extra steps. nFindYomi leaves its match state and chain length in members
 * for the caller to fetch. nCheckChain likewise leaves stop_, which nChooseChainLen reads right
 * after each call to know whether a longer chain is worth trying.
 */
#include "ime/core/decision_cursor.h"
#include "ime/core/yomi_text.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ovra::core {

namespace {

constexpr uint8_t kNoByte = 0xC9;  // ﾉ
constexpr int kMaxInvalid = 10;    // unusable records a search passes over
constexpr int kMaxHeadYomi = 32;

bool IsOpenBracket(uint8_t b) { return b == '(' || b == '[' || b == '{' || b == 0xA2; }
bool IsCloseBracket(uint8_t b) { return b == ')' || b == ']' || b == '}' || b == 0xA3; }
bool IsAsciiAlnum(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}
}  // namespace

CDecisionCursor::CDecisionCursor(const DECISIONHIST* block, int sourceTag, int* ok,
                                 IHistoryLock* lock, const HISTMATCH* match)
    : source_(sourceTag), match_(match) {
  if (ok) *ok = 1;
  std::unique_ptr<DECISIONHIST> copy(new (std::nothrow) DECISIONHIST);
  if (!block || !copy || !CopyHistoryBlock(block, lock, copy.get()) ||
      !ring_.bAttach(copy.get())) {
    if (ok) *ok = 0;
    return;
  }
  // The ring already points into this block; moving the unique_ptr keeps the address, so the
  // binding stays good.
  copy_ = std::move(copy);
  stop_ = 1;
  // The result is ignored: an empty ring still leaves *ok at 1, and later reads simply return
  // false.
  bGoNewest();
}

CDecisionCursor::~CDecisionCursor() = default;

bool CDecisionCursor::bGoNewest() {
  cur_ = -1;
  if (!copy_ || !ring_.bStep(0)) return false;
  cur_ = 0;
  return true;
}

// cur_ always names the record the ring stands on, even when a walk stops halfway, so the next
// call can go on from there.
bool CDecisionCursor::bGetRecord(int n, CDecisionRecord* view) {
  if (n < 0 || n > kHistMaxRecordNumber || !copy_) return false;
  if (cur_ < 0 && !bGoNewest()) return false;
  if (n != cur_) {
    if (n == 0) {
      if (!bGoNewest()) return false;
    } else if (n < cur_) {
      // Takes the shorter way: from record 10 to 8, two newer steps; from 10 to 3, a restart at
      // the newest and three older steps.
      if (cur_ - n < n) {
        while (cur_ > n) {
          if (!ring_.bStep(2)) {
            // A newer record that cannot be stepped to is still reached from the newest one.
            if (!bGoNewest()) return false;
            break;
          }
          --cur_;
        }
      } else if (!bGoNewest()) {
        return false;
      }
    }
    while (cur_ < n) {
      if (!ring_.bStep(1)) return false;
      ++cur_;
    }
  }
  uint8_t image[kHistMaxRecord];
  const int len = ring_.nCopyRecord(ring_.nPosition(), image, sizeof(image));
  if (!len) return false;
  if (view) {
    view->SetMatchOptions(match_);
    view->Bind(n, source_, image, len);
  }
  return true;
}

bool CDecisionCursor::bUsable(CDecisionRecord& r) const {
  return r.bIsValid() && r.nGetYomiLen(0, 0) > 0 && r.nGetHeadYomiLen() <= kMaxHeadYomi;
}

int CDecisionCursor::nFindYomi(const uint8_t* yomi, int yomiLen, const uint8_t* text,
                               int textLen, const FOLLOWLIST* follow, int start, int flags) {
  chainLen_ = 0;
  matchState_ = -1;
  if (start < 0 || start > kHistMaxRecordNumber || !yomi || yomiLen < 0) return -1;
  bool useText = text && textLen > 0;
  // Text holding any kana byte is not compared with written forms; then the reading alone can
  // match.
  for (int i = 0; useText && i < textLen; ++i) useText = !IsKanaByte(text[i]);
  CDecisionRecord view;
  int invalid = 0;
  for (int b = start; b <= kHistMaxRecordNumber; ++b) {
    if (!bGetRecord(b, &view)) return -1;
    if (!view.bIsValid()) {
      // The eleventh unusable record ends the search, which bounds the work on a damaged ring.
      // Records skipped below for an empty reading or a long head do not count.
      if (++invalid > kMaxInvalid) return -1;
      continue;
    }
    if (view.nGetYomiLen(0, 0) == 0 || view.nGetHeadYomiLen() > kMaxHeadYomi) continue;
    if (flags & (kMatchWhole | kMatchChain)) {
      if (view.bMatchYomiEx(yomi, yomiLen, follow, flags)) {
        // States 0 and 1 settle the match on this record alone. Otherwise its whole reading is
        // taken as used up, and the rest must match the newer records from b - 1 on: 10 typed
        // bytes against a reading of 4 leave 6 to follow.
        const int st = view.nGetMatch();
        if (st == 0 || st == 1) {
          matchState_ = st;
          chainLen_ = 1;
          return b;
        }
        const int r = view.nGetYomiLen(0, 0);
        const int c = nFollowChain(yomi + r, yomiLen - r, follow, b - 1, 1, flags);
        if (c >= 2) {
          chainLen_ = c;
          return b;
        }
        continue;
      }
      if (useText && view.bMatchHyokiBytes(text, textLen, flags)) {
        matchState_ = view.nGetMatch();
        chainLen_ = 1;
        return b;
      }
    } else if (view.bMatchYomi(yomi, yomiLen, flags) ||
               (useText && view.bMatchHyokiBytes(text, textLen, flags))) {
      matchState_ = view.nGetMatch();
      chainLen_ = 1;
      return b;
    }
  }
  return -1;
}

int CDecisionCursor::nFollowChain(const uint8_t* rest, int restLen, const FOLLOWLIST* follow,
                                  int b, int depth, int flags) {
  // The first record was depth 1, so a success returns at least 2, and the depth test keeps the
  // chain within kHistMaxChain. A record of kind kHistNewSource may begin a chain but not continue
  // one.
  if (b < 0 || depth >= kHistMaxChain || restLen <= 0) return 0;
  CDecisionRecord view;
  if (!bGetRecord(b, &view) || !bUsable(view) || view.nGetKind() == kHistNewSource) return 0;
  if (!view.bMatchYomiEx(rest, restLen, follow, flags)) return 0;
  if (view.nGetMatch() == -1) {
    const int r = view.nGetYomiLen(0, 0);
    return nFollowChain(rest + r, restLen - r, follow, b - 1, depth + 1, flags);
  }
  matchState_ = view.nGetMatch();
  return depth + 1;
}

// Checks the k records a, a-1, ... from older to newer. A return with stop_ still set tells the
// caller that adding records will not help; clearing it means that this length fails or passes but
// a longer one may do.
int CDecisionCursor::nCheckChain(int a, int k) {
  int result = 2;
  stop_ = 1;
  if (k > kHistMaxChain || a < k - 1) return 0;
  if (k <= 0) {
    stop_ = 0;
    return 2;
  }
  int depth = 0;
  bool address = false;
  CDecisionRecord v, next;
  for (int i = 0; i < k; ++i) {
    const bool last = i == k - 1;
    if (!bGetRecord(a - i, &v) || !bUsable(v)) return 0;
    WORDATTR attr;
    v.GetWordAttr(&attr);
    const uint8_t* y = v.pGetYomi();
    const int r = v.nGetYomiLen(0, 0);
    const int h = v.nGetHeadYomiLen();
    if (i == 0) {
      // The first record decides whether the whole chain is an address; in one, most punctuation
      // tests below are skipped.
      address = BeginsWith(y, r, "http") || BeginsWith(y, r, "ftp") ||
                BeginsWith(y, r, "h\xAFtp");
    }
    const bool bare = v.bIsBareParticle(&attr);
    if (bare && !(r == 1 && y[0] == kNoByte)) result = 1;
    if (i > 0 && v.nGetKind() == kHistNewSource) return 0;
    for (int j = 0; j < r; ++j) {
      const uint8_t c = y[j];
      bool early = false;
      if (j < h) {
        // Inside the head, punctuation right after an ASCII letter or digit does not end the
        // chain. Elsewhere it does, and is then accepted only in the first record.
        if (c == '?' || c == '!') early = true;
        else if (!address && IsSentencePunct(c) && (j == 0 || !IsAsciiAlnum(y[j - 1])))
          early = true;
      } else if (!address && IsSentencePunct(c)) {
        // Punctuation after the head must close the chain: with it in the first record, k = 1
        // passes and k = 2 gives 0.
        return last ? result : 0;
      }
      if (early) return i == 0 ? result : 0;
    }
    // A chain may not end on a bare particle, but stop_ is cleared because the next record can
    // still carry it on.
    if (bare && (k == 1 || (last && i > 0))) {
      stop_ = 0;
      return 0;
    }
    if (r == 1 && (y[0] == '!' || y[0] == '?' || IsSentencePunct(y[0]))) return 0;
    if (r == 1 && IsOpenBracket(y[0])) {
      // A bracket may open only at the start of a chain or inside another bracket. For "(", a word
      // and ")", lengths 1 and 2 end with depth 1 and give 0 with stop_ clear, and length 3
      // passes.
      if (i > 0 && depth == 0) return 0;
      ++depth;
    } else if (IsCloseBracket(y[0])) {
      if (--depth < 0) return 0;
      if (depth == 0) return last ? result : 0;
    }
    if (last) {
      const char16_t* hy = v.pGetHyoki();
      if (r == 1 && (y[0] == ' ' || y[0] == '/' || y[0] == 0xA5) && hy[0] != u'/') {
        stop_ = 0;
        return 0;
      }
      // Looks at the newer record just past the end: if it belongs to this one, as a "/" does
      // within an address, cutting here is refused and a longer chain is left open.
      if (a - i - 1 >= 0 && bGetRecord(a - i - 1, &next) && next.bIsValid()) {
        WORDATTR na;
        next.GetWordAttr(&na);
        bool cut = false;
        if (attr.b[10] == 0x01) cut = (na.b[10] & 0x20) != 0;
        else if (attr.b[10] == 0x20) cut = (na.b[10] & 0x04) && !(na.b[10] & 0xC0);
        else if (address) cut = next.nGetYomiLen(0, 0) == 1 && next.pGetHyoki()[0] == u'/';
        if (cut) {
          stop_ = 0;
          return 0;
        }
      }
    }
  }
  stop_ = 0;
  return depth == 0 ? result : 0;
}

int CDecisionCursor::nChooseChainLen(int a, int nMin, const FOLLOWLIST* follow, int bKeep,
                                     int bNoParticleEnd) {
  int best = 1;
  // Finds the longest usable length. Unusable lengths in between do not end the loop, since a
  // bracket may still close; stop_ does, once nMin is reached.
  for (int i = 1; i <= a + 1 && i <= kHistMaxChain + 1; ++i) {
    if (nCheckChain(a, i) > 0) best = i;
    if (stop_ && i >= nMin) break;
  }
  if (best <= nMin || bKeep || source_ == 1) return best;
  // Shorter lengths are now tried from m on, which is one record more when nothing is known to
  // follow: nMin 1 gives m = 2 without a follow list and 1 with one.
  const int m = nMin + ((follow && follow->count > 0) ? 0 : 1);
  bool P = false, Q = false;
  int chosen = 0, bareCount = 0;
  CDecisionRecord v;
  for (int j = 1; j < best; ++j) {
    if (!bGetRecord(a - j + 1, &v)) return best;
    const uint8_t* y = v.pGetYomi();
    const int r = v.nGetYomiLen(0, 0);
    // A chain that opens with a bracket is kept whole, as any shorter cut could leave the bracket
    // open.
    if (j == 1 && r > 0 && IsOpenBracket(y[0])) return best;
    WORDATTR attr;
    v.GetWordAttr(&attr);
    const bool inflecting = attr.b[12] != 0 || (attr.b[11] & 0x02);
    const bool strong = inflecting || (attr.b[11] & 0x80);
    if (v.bIsBareParticle(&attr) && j >= m && ++bareCount >= 2 && chosen) break;
    if (nCheckChain(a, j) != 0) {
      if (chosen && j > m) {
        if (!(attr.b[10] & 0xCC) && (attr.b[11] & 0x78) && r > 0 && IsKanaByte(y[0])) break;
        if (P && attr.b[10] == 0) break;
        if (!Q && inflecting && attr.b[10] == 0) break;
        if (Q && !inflecting) break;
      }
      const int endClass = v.nGetEndClass(0, 0);
      // P and Q let the unit grow past m: P is cleared after one more usable length, while Q lasts
      // as long as each usable length ends in a strong record of end class 2.
      if (j == m) {
        P = !bNoParticleEnd && endClass == 8;
        Q = endClass == 2 && strong;
      } else {
        P = false;
        Q = Q && strong && endClass == 2;
      }
      chosen = j;
      if (r > v.nGetHeadYomiLen() && j >= m && !P && !Q) break;
    } else if ((P || Q) && j >= m) {
      break;
    }
  }
  return chosen;
}

int CDecisionCursor::nGetChainYomiLen(int a, int k, int limit) {
  int total = 0;
  CDecisionRecord v;
  for (int i = 0; i < k && i <= kHistMaxChain; ++i) {
    if (!bGetRecord(a - i, &v)) continue;  // a record gone from the ring is left out
    if (i == k - 1) {
      // The limit covers the whole chain but is applied to the last record: with readings of 3 and
      // 5 bytes and a limit of 6, the last one is asked with 3.
      const int lim = limit == kDecisionNoLimit ? limit : limit - total;
      total += v.nGetYomiLen(1, lim);
    } else {
      total += v.nGetYomiLen(0, 0);
    }
  }
  return total;
}

int CDecisionCursor::nGetChainYomi(int a, int k, uint8_t* buf, int cap, int limit) {
  if (!buf || cap <= 0) return 0;
  int total = 0;
  CDecisionRecord v;
  for (int i = 0; i < k && i <= kHistMaxChain; ++i) {
    if (!bGetRecord(a - i, &v)) continue;
    int n = v.nGetYomiLen(0, 0);
    if (i == k - 1) n = v.nGetYomiLen(1, limit == kDecisionNoLimit ? limit : limit - total);
    // One byte is kept for the terminating 0: with cap 8 and two readings of 4 bytes, the second
    // is left out whole and 4 is returned.
    if (n < 0 || total + n > cap - 1) break;
    std::memcpy(buf + total, v.pGetYomi(), size_t(n));
    total += n;
  }
  buf[total] = 0;
  return total;
}

}  // namespace ovra::core
