// The learning steps of one committed clause: the chosen word joined with the clauses before it,
// a word learnt by its script, the chosen candidate with its connection and clause length, the
// word pairs of adjacent clauses, and the character widths of the committed text. Each step
// builds the records of the dictionary engine's learning commands from the clause views of the
// pass and returns FALSE only when a command failed (error 9, already registered, counts as
// success where a word is registered).
#include <algorithm>
#include <cstring>

#include "common/char_conv.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/yomi_text.h"

namespace ovra::core {

using namespace ovra::dic;

namespace {

constexpr int kErrRegistered = 9;
// Readings are counted in bytes and written forms in UTF-16 units. Local buffers are declared at
// least one element longer than these limits, so a word of full length still ends in a zero.
constexpr int kMaxWordYomi = 32;
constexpr int kMaxWordUnits = 64;

bool HasAsciiLetter(const uint8_t* y, int n) {
  for (int i = 0; i < n; ++i) {
    if (IsAsciiLetter(y[i])) return true;
  }
  return false;
}
// The long vowel mark is left out in both widths (0x30FC and 0xFF70), so it does not count as
// evidence of katakana when nWrittenScript decides the script.
bool IsKatakana(char16_t c) {
  return (c >= 0x30A1 && c <= 0x30F6) || (c >= 0xFF66 && c <= 0xFF6F) || (c >= 0xFF71 && c <= 0xFF9F);
}
bool IsLatin(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xFF21 && c <= 0xFF3A) ||
         (c >= 0xFF41 && c <= 0xFF5A);
}
}  // namespace

// Helpers -----------------------------------------------------------------------------------------

int CHenkanEngine::nSwapLatinCase(uint8_t* yomi, int len, int settingB) {
  // A nonzero setting turns the case variant off. The result 0 then tells the callers that there
  // is no second spelling to learn.
  if (settingB != 0) return 0;
  int n = 0;
  for (int i = 0; i < len; ++i) {
    if (IsAsciiLetter(yomi[i])) {
      // Flipping bit 0x20 turns 'a' (0x61) into 'A' (0x41) and back, so a second call with setting
      // 0 restores the reading. bLearnWordStep relies on this.
      yomi[i] ^= 0x20;
      ++n;
    }
  }
  return n;
}

// Returns 4 for Latin, 1 for hiragana, 2 for katakana and 0 when none of them occurs, as in a word
// of kanji alone. Latin is searched through the whole text first, so one letter outweighs the kana
// before it. Otherwise the first kana decides: a kanji followed by hiragana gives 1.
int CHenkanEngine::nWrittenScript(const char16_t* text, int len) {
  for (int i = 0; i < len; ++i) {
    if (IsLatin(text[i])) return 4;
  }
  for (int i = 0; i < len; ++i) {
    if (IsHiragana(text[i])) return 1;
    if (IsKatakana(text[i])) return 2;
  }
  return 0;
}

void CHenkanEngine::CopyClauseSymbolPair(int clause) {
  CHenkanContext& c = *pContext;
  SYMPAIR& p = c.learn.pair1;
  // The old pair is cleared before the checks, so a clause that is not one bracket leaves kind 0,
  // which bLearnPendingPair takes as nothing to learn.
  p = SYMPAIR{};
  CLAUSESPAN sp;
  // Two bytes are one UTF-16 unit. h0 is a byte offset as well, hence the halving when wHyoki is
  // indexed.
  if (!bClauseSpan(clause, &sp) || sp.nHyokiBytes() != 2) return;
  const char16_t ch = c.wHyoki[sp.h0 / 2];
  const char16_t partner = nBracketPartner(ch);
  if (!partner) return;
  // An opening symbol and the closing one it goes with.
  p.kind = 1;
  p.form1[0] = ch;
  p.form2[0] = partner;
  p.len1 = p.len2 = 1;
}

// Having no pending pair counts as success. With clearToo, a pair of kind 1 or 3 also has the
// setting between the written text and form2 cleared after the new one is set. The pending pair
// itself is left as it was.
bool CHenkanEngine::bLearnPendingPair(const char16_t* written, bool clearToo) {
  SYMPAIR& p = pContext->learn.pair1;
  if (!p.kind) return true;
  if (!bPairSet(p.form1, p.form2, p.kind)) return false;
  if (clearToo && (p.kind == 1 || p.kind == 3) && written && !bPairClear(written, p.form2, 1))
    return false;
  return true;
}

// True when the current clause starts with the half-width kana bytes C3 DE BD (desu) and the
// clause before it is a bare word with no tail.
bool CHenkanEngine::bIsDesuAfterWord() const {
  const LEARNVIEW& v0 = pLearn->views[0];
  const LEARNVIEW& v1 = pLearn->views[1];
  if (!v1.rec || v1.rec->tailYomiLen != 0 || !(v1.rec->attr.b[10] & 0xEC)) return false;
  if (v0.yomiLen < 3 || v0.yomi[0] != 0xC3 || v0.yomi[1] != 0xDE || v0.yomi[2] != 0xBD) return false;
  // Another kana straight after the three bytes means a longer word, so C3 DE BD B6 is refused,
  // while the three bytes alone or followed by a sign are accepted.
  return v0.yomiLen == 3 || v0.yomi[3] < 0xA6 || v0.yomi[3] > 0xDE;
}

// Packs byte 3 and bytes 10 to 14 of a full attribute record into the first six bytes of the
// condition. The remaining nine stay zero.
bool CHenkanEngine::bLearnConnection(const uint8_t* yomi, const uint8_t* attr15, int flag) {
  uint8_t conn[15] = {};
  conn[0] = attr15[3];
  conn[1] = attr15[10];
  conn[2] = attr15[11];
  conn[3] = attr15[12];
  conn[4] = attr15[13];
  conn[5] = attr15[14];
  // Clears the top bit of byte 3 when it stands without the bit below it: 0x85 becomes 0x05, but
  // 0xC5 stays. Records from bBuildLearnAttr keep just the low five bits of that byte, so this
  // matters for the attributes bLearnClauseWord passes.
  if (flag && (attr15[11] & 0x01) && (attr15[3] & 0x80) && !(attr15[3] & 0x40)) conn[0] &= 0x7F;
  DICCANDREC rec = {};
  rec.pYomi = yomi;
  rec.pCond = conn;
  return bLearnConn(&rec, 0);
}

// The attribute record of a word being learnt: the grammar bytes by the clause's flags, the
// dictionary's record of the candidate, or the clause's own. before receives it as it stands
// before the fix-ups that join it to the clause before.
bool CHenkanEngine::bBuildLearnAttr(const BUNSETSUREC& rec, const uint8_t* wordYomi,
                                    const BUNSETSUREC* prev, uint8_t* a, uint8_t* before) {
  std::memset(a, 0, kDicAttrBytes);
  a[0] = rec.attr.b[0] & 0x08;
  a[3] = rec.attr.b[3] & 0x1F;
  a[4] = rec.attr.b[4] & 0x0E;
  const uint32_t rf = rec.flags;
  // These two flag groups get fixed grammar bytes and skip both the dictionary and the fix-ups.
  // before is still filled, because the caller uses it after every successful return.
  if (rf & 0x84000000u) {
    a[10] = 0x40;
    a[12] = 0x20;
    std::memcpy(before, a, kDicAttrBytes);
    return true;
  }
  if (rf & 0x38000000u) {
    a[10] = 0x80;
    std::memcpy(before, a, kDicAttrBytes);
    return true;
  }
  if (rf & 0x10000u) {
    std::memcpy(a + 5, rec.attr.b + 5, 10);
  } else {
    char16_t scratch[kCandHyokiUnits + 1] = {};
    uint8_t found[16] = {};
    DICCANDREC q = {};
    q.pYomi = wordYomi;
    q.pHyoki = scratch;
    // The candidate number is taken without bits 0x1800000, and it belongs to the reading in
    // wordYomi. This is why the caller passes the clause's own word and not the joined reading.
    q.nCandId = rf & ~0x1800000u & kBunCandIdMask;
    q.pAttr = found;
    if (!bGetCandInfoW(&q)) return false;
    // A command that succeeds but finds no record (nStatus 0) is no failure; the clause's own
    // bytes 5 to 14 are used instead.
    std::memcpy(a + 5, q.nStatus ? found + 5 : rec.attr.b + 5, 10);
  }
  // The copy must be taken here, ahead of the changes below: the link record describes the word as
  // it is by itself, while a describes it as joined.
  std::memcpy(before, a, kDicAttrBytes);
  // The fallback for byte 10 when the bits below are dropped: 0x40 if byte 12 has 0x20, otherwise
  // 0x80.
  const uint8_t usual = (a[12] & 0x20) ? 0x40 : 0x80;
  if (a[11] & 0x08) {
    a[11] = uint8_t(a[11] & ~0x08);
    a[10] = usual;
  }
  // The 0x0C bits are inherited from the clause before. With 0x04 here and 0x08 there, the result
  // is 0x08; if the previous clause has neither bit, the fallback value goes in.
  if (a[10] & 0x0C) {
    const uint8_t prevBits = prev ? uint8_t(prev->attr.b[10] & 0x0C) : 0;
    a[10] = uint8_t((a[10] & ~0x0C) | (prevBits ? prevBits : usual));
  }
  // This test needs byte 9 before the next line rewrites it.
  if (a[9] > 1) a[13] = a[14] = 0;
  // The top three bits are replaced by 0x20 and the low five kept, so 0x45 becomes 0x25.
  if (prev && (prev->attr.b[9] & 0x80) && (a[9] & 0x40)) a[9] = uint8_t((a[9] & 0x1F) | 0x20);
  if (prev && (prev->attr.b[4] & 0x02)) a[4] |= 0x02;
  return true;
}

// Describes the previous word and the current one as a pair for the learning command. nKind holds
// the length of the previous clause's whole reading, and 0 there means no link: LearnWord then
// passes a null pointer. FALSE is kept for a failed lookup.
bool CHenkanEngine::bBuildLinkRecord(DICPAIRREC* ext, const uint8_t* wordYomi, int wordLen,
                                     int wordUnits, const uint8_t* wordAttrBefore) {
  std::memset(ext, 0, sizeof(*ext));
  const LEARNVIEW& v1 = pLearn->views[1];
  if (!v1.rec) return true;
  const BUNSETSUREC& prev = *v1.rec;
  const int prevTail = std::min<int>(prev.tailYomiLen, v1.yomiLen);
  const int prevWord = v1.yomiLen - prevTail;
  const int prevUnits = prev.headHyokiLen / 2;
  uint8_t prevYomi[kMaxWordYomi + 1] = {};
  if (prevWord > 0 && prevWord <= kMaxWordYomi) std::memcpy(prevYomi, v1.yomi, size_t(prevWord));
  uint8_t prevAttr[kDicAttrBytes] = {};
  if (prevWord > 0 && prevWord <= kMaxWordYomi) {
    char16_t scratch[kCandHyokiUnits + 1] = {};
    uint8_t found[16] = {};
    DICCANDREC q = {};
    q.pYomi = prevYomi;
    q.pHyoki = scratch;
    q.nCandId = prev.flags & ~0x1800000u & kBunCandIdMask;
    q.pAttr = found;
    if (!bGetCandInfoW(&q)) return false;
    if (q.nStatus) {
      std::memcpy(prevAttr, found, kDicAttrBytes);
    } else {
      // Without a dictionary record the previous word gets the same default grammar bytes that
      // bLearnScriptWord gives a new word.
      prevAttr[10] = 0x40;
      prevAttr[12] = 0x20;
    }
  }
  ext->nKind = uint8_t(v1.yomiLen & 0xFF);
  ext->nLen1 = uint8_t(prevWord);
  std::memcpy(ext->text1, prevYomi, sizeof(ext->text1));
  ext->nByte1 = uint8_t(prevUnits);
  std::memcpy(ext->attr1, prevAttr, sizeof(ext->attr1));
  ext->nLen2 = uint8_t(std::clamp(wordLen, 0, 255));
  if (wordLen > 0 && wordLen <= kMaxWordYomi) std::memcpy(ext->text2, wordYomi, size_t(wordLen));
  ext->nByte2 = uint8_t(std::clamp(wordUnits, 0, 255));
  std::memcpy(ext->attr2, wordAttrBefore, sizeof(ext->attr2));
  // The long vowel mark and the two voicing marks cannot begin a word, so a reading that starts
  // with one was cut in the wrong place.
  const auto badStart = [](uint8_t b) { return b == 0xB0 || b == 0xDE || b == 0xDF; };
  if (ext->nKind >= 60 || prevWord <= 0 || prevWord > kMaxWordYomi || wordLen <= 0 ||
      wordLen > kMaxWordYomi || prevUnits <= 0 || prevUnits > kMaxWordUnits || wordUnits <= 0 ||
      wordUnits > kMaxWordUnits || badStart(prevYomi[0]) || badStart(wordYomi[0])) {
    // Values outside the limits drop the link but not the word. The lengths above were narrowed to
    // bytes, so this check uses the full integers where it can.
    ext->nKind = 0;
  }
  return true;
}

// Reads the keys of the previous and the current clause again as one run. FALSE means this is no
// such join, or that the reading came out unchanged or conversion failed. TRUE with length 0 means
// the word step should stop without learning. TRUE with a length delivers the new reading; out
// needs kMaxWordYomi + 1 bytes.
bool CHenkanEngine::bJoinAlnum(uint8_t* out, int* outLen) {
  CHenkanContext& c = *pContext;
  const LEARNVIEW& v0 = pLearn->views[0];
  const LEARNVIEW& v1 = pLearn->views[1];
  *outLen = 0;
  if (v1.yomiLen <= 1 || !v1.rec || !v0.rec) return false;
  const uint8_t a1 = v1.yomiAttr ? v1.yomiAttr[0] : 0, a0 = v0.yomiAttr ? v0.yomiAttr[0] : 0;
  if ((a1 | a0) & 0x30) return false;
  if ((v1.rec->flags & 0x28000000u) == 0x08000000u) return false;
  const uint8_t last = v1.yomi[v1.yomiLen - 1];
  // The seam is worth reading again when the first clause ends in a letter or in the kana n (0xDD)
  // and the second began with a letter key. In romaji, "kan" and "a" typed together can read as
  // "kana".
  if (!IsAsciiLetter(last) && last != 0xDD) return false;
  if (!v0.src || v0.srcLen < 1 || !IsAsciiLetter(v0.src[0])) return false;
  if (v1.srcLen < 1 || v1.srcLen > 299 || v0.srcLen > 299 || v1.srcLen + v0.srcLen > kMaxKeys)
    return true;
  // The keys of both clauses with the reading attributes spread over them.
  uint8_t keys[kMaxKeys + 1] = {}, ka1[kMaxKeys + 1] = {}, ka2[kMaxKeys + 1] = {};
  int nk = 0;
  for (const LEARNVIEW* v : {&v1, &v0}) {
    for (int p = 0; p < v->yomiLen; ++p) {
      const int k = nAbsKeyAt(v->yomiAbs + p);
      if (k < 0) continue;
      int e = -1;
      // A reading byte covers the keys from its own first key up to that of the next byte that has
      // one. If one kana came from the two keys "ka", both keys get its attributes. The last byte
      // runs to the end of the clause's keys.
      for (int q = p + 1; q <= v->yomiLen && e < 0; ++q) e = nAbsKeyAt(v->yomiAbs + q);
      if (e < 0 || e > v->srcAbs + v->srcLen) e = v->srcAbs + v->srcLen;
      for (int x = k; x < e && x - v->srcAbs < v->srcLen; ++x) {
        const int at = nk + (x - v->srcAbs);
        if (at < 0 || at >= kMaxKeys) continue;
        ka1[at] = v->yomiAttr ? v->yomiAttr[p] : 0;
        ka2[at] = v->yomiAttr2 ? v->yomiAttr2[p] : 0;
      }
    }
    std::memcpy(keys + nk, v->src, size_t(v->srcLen));
    nk += v->srcLen;
  }
  uint8_t joined[2 * 121] = {};
  int nj = 0, used = 0;
  // A conversion may use just part of the keys, so a second pass continues from there, with the
  // last byte produced as its context. Keys still left after that are appended unconverted.
  for (int pass = 0; pass < 2 && used < nk; ++pass) {
    TYPEDKEYS req;
    req.keys = keys + used;
    req.keyAttr1 = ka1 + used;
    req.keyAttr2 = ka2 + used;
    req.count = nk - used;
    req.prevChar = nj > 0 ? joined[nj - 1] : 0;
    if (!c.TypedToYomi(req)) return false;
    const int n = std::clamp(req.outYomiLen, 0, 120);
    if (nj + n > int(sizeof(joined))) return true;
    std::memcpy(joined + nj, req.outYomi, size_t(n));
    nj += n;
    if (req.outKeysUsed <= 0) break;
    used += req.outKeysUsed;
  }
  for (; used < nk && nj < int(sizeof(joined)); ++used) joined[nj++] = keys[used];
  const int word0 = v0.yomiLen - std::min<int>(v0.rec->tailYomiLen, v0.yomiLen);
  // The comparison covers the total length, with the current clause's tail left out, and the two
  // bytes at the seam, not the whole reading.
  if (nj == v1.yomiLen + word0 && joined[v1.yomiLen - 1] == last && joined[v1.yomiLen] == v0.yomi[0])
    return false;  // nothing changed
  if ((v1.yomiLen < nj && joined[v1.yomiLen - 1] == 0xDD && joined[v1.yomiLen] == 0xB5) ||
      nj > kMaxWordYomi)
    return true;
  std::memcpy(out, joined, size_t(nj));
  out[nj] = 0;
  *outLen = nj;
  return true;
}

// Word step ------------------------------------------------------------------------------------

bool CHenkanEngine::bLearnByOptOk(DICCANDREC* rec, int subType, void* ext) {
  return bLearnByOpt(rec, subType, ext) || dicParam.nResult == kErrRegistered;
}

// Learns the current word joined with up to two clauses before it. Giving up for length or missing
// data returns TRUE, so the pass goes on. The pair mark and the clause length near the end are
// handled even when the word itself is not learnt.
bool CHenkanEngine::bLearnWordStep(int i) {
  (void)i;
  CHenkanContext& c = *pContext;
  LEARNHEADER& h = *pLearn;
  const LEARNVIEW& v0 = h.views[0];
  const LEARNVIEW& v1 = h.views[1];
  const LEARNVIEW& v2 = h.views[2];
  BUNSETSUREC& rec = *v0.rec;
  if (!v1.rec || ((rec.flags & 0x80000000u) && (rec.flags & 0x04000000u)) ||
      nGetPrevSet() != h.clauseSet)
    return true;
  if (!bRestoreSet()) return false;
  // d is the number of earlier clauses to join. It selects the views below and also decides
  // whether a link record and a connection are learnt, which happens for exactly one.
  int d = h.flags & kLfJoinedMask;
  uint8_t yomi[kMaxWordYomi + 2] = {};
  int ylen = 0;
  bool built = false;
  if (h.flags & kLfAlnumCont) {
    int len = 0;
    if (bJoinAlnum(yomi, &len)) {
      if (len == 0) return true;
      // The new reading was made from views 1 and 0, so the written form must be joined from the
      // same two.
      d = 1;
      ylen = len;
      built = true;
    } else {
      // With the flag cleared, the choices of switch, byte 7 and sub type further down treat this
      // as an ordinary relearn; without a relearn flag there is nothing left to do.
      h.flags &= uint16_t(~kLfAlnumCont);
      if (!(h.flags & (kLfRelearnA | kLfRelearnB))) return true;
    }
  }
  const int tail = std::min<int>(rec.tailYomiLen, v0.yomiLen);
  const int wordLen = v0.yomiLen - tail;
  const int headUnits = std::min<int>(rec.headHyokiLen, v0.hyokiBytes) / 2;
  if ((h.flags & kLfRelearnA) && !(h.flags & kLfAlnumCont) && (rec.flags & 0x84000000u)) {
    bool hira = false;
    for (int k = 0; k < v0.hyokiBytes / 2; ++k) hira = hira || IsHiragana(v0.hyoki[k]);
    if (!hira && bIsDesuAfterWord()) {
      // Desu written without hiragana after a bare word is not taken as a new word. Both flags are
      // cleared in the shared header, so the decision also holds for code that tests them later.
      h.flags &= uint16_t(~(kLfRelearnA | kLfScript));
      return true;
    }
  }
  // Oldest clause first, because the reading and the written form are both appended in this order.
  const LEARNVIEW* joined[2] = {d == 2 ? &v2 : nullptr, d >= 1 ? &v1 : nullptr};
  const auto NoteWord = [](const BUNSETSUREC* r) {
    return r ? uint32_t(r->noteWord[0] | (r->noteWord[1] << 8) | (r->noteWord[2] << 16) |
                        (uint32_t(r->noteWord[3]) << 24))
             : 0u;
  };
  uint32_t data = NoteWord(&rec);
  for (const LEARNVIEW* v : joined) {
    if (v) data |= NoteWord(v->rec);
  }
  if (!built) {
    for (const LEARNVIEW* v : joined) {
      if (!v) continue;
      // Earlier clauses join with their tails, the current one without. Joined readings of 20 and
      // 13 bytes make 33, over the limit of 32, so nothing is learnt.
      if (!v->rec || ylen + v->yomiLen > kMaxWordYomi) return true;
      std::memcpy(yomi + ylen, v->yomi, size_t(v->yomiLen));
      ylen += v->yomiLen;
    }
    if (ylen + wordLen > kMaxWordYomi || ylen + wordLen <= 0) return true;
    std::memcpy(yomi + ylen, v0.yomi, size_t(wordLen));
    ylen += wordLen;
    yomi[ylen] = 0;
  }
  char16_t hyoki[kMaxWordUnits + 1] = {};
  int units = 0;
  for (const LEARNVIEW* v : joined) {
    if (!v) continue;
    const int n = v->hyokiBytes / 2;
    if (units + n > kMaxWordUnits) return true;
    std::memcpy(hyoki + units, v->hyoki, size_t(n) * 2);
    units += n;
  }
  if (units + headUnits > kMaxWordUnits || units + headUnits <= 0) return true;
  std::memcpy(hyoki + units, v0.hyoki, size_t(headUnits) * 2);
  units += headUnits;
  hyoki[units] = 0;
  // The attribute record, looked up by this clause's own word reading.
  uint8_t word[kMaxWordYomi + 1] = {};
  std::memcpy(word, v0.yomi, size_t(std::min(wordLen, kMaxWordYomi)));
  uint8_t a[kDicAttrBytes], before[kDicAttrBytes];
  if (!bBuildLearnAttr(rec, word, v1.rec, a, before)) return false;
  const uint8_t sw = (h.flags & kLfAlnumCont) ? c.learn.relearnCont
                     : (h.flags & kLfRelearnB) ? c.learn.relearn
                                               : c.learn.relearnOrdinary;
  // A switch of 0 blocks learning only when one of the joined clauses carries a nonzero note word;
  // without notes the word is learnt whatever the switch says.
  const bool learnt = !(sw == 0 && data != 0);
  DICPAIRREC ext;
  std::memset(&ext, 0, sizeof(ext));
  if (d == 1 && !bBuildLinkRecord(&ext, v0.yomi, wordLen, headUnits, before)) return false;
  int sub = 0;
  // The captures are by reference, so the call picks up the byte 7 and sub type set below, and the
  // second call picks up the reading with its letter case flipped.
  const auto LearnWord = [&]() {
    DICCANDREC q = {};
    q.pYomi = yomi;
    q.pHyoki = hyoki;
    q.nCandId = rec.flags & ~0x1800000u & kBunCandIdMask;
    q.pCond = a;
    return bLearnByOptOk(&q, sub, ext.nKind ? &ext : nullptr) &&
           (d != 1 || bLearnConnection(yomi, a, rec.midLen != 0));
  };
  if (learnt) {
    // Byte 7 and the sub type must be changed together: wherever this file sets byte 7, the sub
    // type is one less, here and in the script and clause steps.
    if (h.flags & kLfAlnumCont) {
      a[7] = 7;
      sub = 6;
    } else if (h.flags & kLfRelearnB) {
      if (h.option1 == 1) h.flags &= uint16_t(~kLfPair);
      a[7] = 2;
      sub = 1;
    } else {
      a[7] = 1;
      sub = 0;
    }
    if (!LearnWord()) return false;
  }
  SYMPAIR& p2 = c.learn.pair2;
  if ((h.flags & kLfAnnotated) && (h.flags & kLfRelearnA) &&
      !(h.flags & (kLfAlnumCont | kLfRelearnB)) && p2.kind) {
    p2.form1[std::min<int>(p2.len1, 8)] = 0;
    p2.form2[std::min<int>(p2.len2, 8)] = 0;
    const bool ok = (p2.kind & 0x0C) ? bPairSet(p2.form1, p2.form2, 1)
                                     : bPairMark(p2.form1, p2.form2);
    // Cleared before the result is tested, so the annotated pair is used up even when the command
    // fails.
    p2 = SYMPAIR{};
    if (!ok) return false;
  }
  const int settingB = nGetSlotValue9(h.learnSlot);
  // A reading with letters is learnt a second time in the opposite case, "Ab" also as "aB". The
  // link texts are flipped as well to match. The reading is then flipped back, since the clause
  // length below is learnt under the first spelling.
  if (learnt && HasAsciiLetter(yomi, ylen) && nSwapLatinCase(yomi, ylen, settingB)) {
    nSwapLatinCase(ext.text1, ext.nLen1, 0);
    nSwapLatinCase(ext.text2, ext.nLen2, 0);
    if (!LearnWord()) return false;
    nSwapLatinCase(yomi, ylen, 0);
  }
  if (ylen < v0.clauseLen && tail > 0) {
    // Extends the reading into the tail as far as the clause length chosen. With clauseLen 9, a
    // word of 6 bytes and a tail of 4, three tail bytes are added and nValue is 3.
    const int more = std::min({v0.clauseLen - ylen, tail, kMaxWordYomi - ylen});
    if (more > 0) {
      std::memcpy(yomi + ylen, v0.yomi + wordLen, size_t(more));
      yomi[ylen + more] = 0;
      DICCANDREC q = {};
      q.pYomi = yomi;
      q.nValue = more;
      if (!bLearnClause(&q)) return false;
    }
  }
  return true;
}

// Script-kind step -------------------------------------------------------------------------------

bool CHenkanEngine::bLearnScriptWord() {
  // Learns the clause's word as written in one script, without a candidate number. Symbols go to
  // bLearnSymbolChoice, and words too short, too long or with no kana or Latin in the written form
  // are passed over with TRUE.
  LEARNHEADER& h = *pLearn;
  const LEARNVIEW& v0 = h.views[0];
  BUNSETSUREC& rec = *v0.rec;
  const int tail = std::min<int>(rec.tailYomiLen, v0.yomiLen);
  const int wordLen = v0.yomiLen - tail;
  const int units = std::min<int>(rec.headHyokiLen, v0.hyokiBytes) / 2;
  if (bIsSymbolYomi(v0.yomi, wordLen)) {
    bLearnSymbolChoice(v0.yomi, wordLen, v0.hyoki, units);
    return true;
  }
  if (wordLen < 2 || wordLen > kMaxWordYomi) return true;
  // Two bytes of which the second is a voicing mark are a single kana: B6 DE is ga.
  if (wordLen == 2 && (v0.yomi[1] == 0xDE || v0.yomi[1] == 0xDF)) return true;
  if (units < 2 || units > kMaxWordUnits) return true;
  bool allMarks = true;
  for (int k = 0; k < wordLen && allMarks; ++k) {
    const uint8_t b = v0.yomi[k];
    allMarks = (b >= 0x21 && b <= 0x41) || b == 0x5F || b == 0xB0;
  }
  if (allMarks) return true;
  const int script = nWrittenScript(v0.hyoki, units);
  if (script == 0) return true;
  if (!bRestoreSet()) return false;
  uint8_t a[kDicAttrBytes] = {};
  a[10] = 0x40;
  a[12] = 0x20;
  int sub = 3;
  if (script == 1) {
    a[7] = 6;
    sub = 5;
  } else if (script == 2) {
    a[7] = 5;
    sub = 4;
  } else {
    a[7] = 4;
    sub = 3;
  }
  uint8_t yomi[kMaxWordYomi + 1] = {};
  std::memcpy(yomi, v0.yomi, size_t(wordLen));
  char16_t hyoki[kMaxWordUnits + 1] = {};
  std::memcpy(hyoki, v0.hyoki, size_t(units) * 2);
  const int settingB = nGetSlotValue9(h.learnSlot);
  for (int round = 0; round < 2; ++round) {
    DICCANDREC q = {};
    q.pYomi = yomi;
    q.pHyoki = hyoki;
    q.pCond = a;
    if (!bLearnByOptOk(&q, sub, nullptr)) return false;
    if (round == 0) {
      // The clause now stands for the word just learnt. Its old candidate number would no longer
      // match, and the new grammar bytes replace the old. Being in round 0, this and the pending
      // pair happen once, while the connection is learnt for both spellings.
      rec.flags = 0;
      std::memcpy(rec.attr.b, a, kDicAttrBytes);
      if (!bLearnPendingPair(nullptr, false)) return false;
    }
    if (!bLearnConnection(yomi, a, 0)) return false;
    // The condition itself flips the case in yomi, which gives round 1 its reading.
    if (round == 1 || !HasAsciiLetter(yomi, wordLen) || !nSwapLatinCase(yomi, wordLen, settingB))
      break;
  }
  return true;
}

// The result tells whether the reading was a bracket or a symbol, not whether something was
// learnt: it is TRUE even when the slot has learning off. Brackets are tested first and have their
// own learning call.
bool CHenkanEngine::bLearnSymbolChoice(const uint8_t* yomi, int len, const char16_t* hyoki,
                                       int units) {
  if (len <= 0 || units <= 0) return false;
  const bool learning = nGetSlotFlag(pLearn ? pLearn->learnSlot : nGetPrevSet()) != 0;
  if (bIsBracketYomi(yomi, len)) {
    if (learning) bLearnBracketCand(yomi[0], hyoki[0]);
    return true;
  }
  if (bIsSymbolYomi(yomi, len)) {
    if (learning) bLearnSymbolCand(yomi[0], hyoki[0]);
    return true;
  }
  return false;
}

// Clause step --------------------------------------------------------------------------------------

bool CHenkanEngine::bLearnClassWord(DICCANDREC* q, uint8_t* attr) {
  // The callers point q's condition at this same array, so the added bit reaches the command and
  // also the connection learnt afterwards.
  if (attr[10] & 0x40) attr[12] |= 0x20;
  if (!bRestoreSet()) return false;
  return bLearnByClass(q) || dicParam.nResult == kErrRegistered;
}

// The flags are tested in a fixed order: numbers, symbols, kinds not learnt here, words without a
// candidate number, and then dictionary candidates. An earlier branch takes a clause that carries
// several of the flags.
bool CHenkanEngine::bLearnClauseWord() {
  CHenkanContext& c = *pContext;
  LEARNHEADER& h = *pLearn;
  const LEARNVIEW& v0 = h.views[0];
  BUNSETSUREC& rec = *v0.rec;
  const uint32_t rf = rec.flags & ~0x1800000u;
  const int tail = std::min<int>(rec.tailYomiLen, v0.yomiLen);
  const int wordLen = v0.yomiLen - tail;
  const int units = std::min<int>(rec.headHyokiLen, v0.hyokiBytes) / 2;
  if (rf & 0x20000000u) {
    // A number: the notation chosen becomes the one offered first.
    if (nGetSlotFlag(h.learnSlot)) {
      const uint32_t type = rf & kBunCandIdMask;
      if (rf & 0x08000000u) c.numNotationKana = type;
      else c.numNotationDigits = type;
    }
    return true;
  }
  if ((rf & 0x8C000000u) && bIsSymbolYomi(v0.yomi, wordLen)) {
    bLearnSymbolChoice(v0.yomi, wordLen, v0.hyoki, units);
    return true;
  }
  if (wordLen < 1 || wordLen > kMaxWordYomi || units < 1 || units > kMaxWordUnits) return true;
  uint8_t yomi[kMaxWordYomi + 1] = {};
  std::memcpy(yomi, v0.yomi, size_t(wordLen));
  // The cached entry for this reading is dropped before the commands below change what the
  // dictionary would answer.
  if (pWork) bDropCachedYomi(yomi);
  char16_t hyoki[kMaxWordUnits + 1] = {};
  std::memcpy(hyoki, v0.hyoki, size_t(units) * 2);
  uint8_t attr[kAttrBytes];
  std::memcpy(attr, rec.attr.b, sizeof(attr));
  DICCANDREC q = {};
  q.pYomi = yomi;
  q.pHyoki = hyoki;
  q.nCandId = rf & kBunCandIdMask;
  q.pCond = attr;
  if (rf & 0x90000000u) return true;
  if (rf & 0x08000000u) {
    if (!bRestoreSet()) return false;
    // With no grammar in bytes 10 to 12, the word gets the default record; otherwise the clause's
    // own attributes are kept, byte 7 included.
    if (attr[10] == 0 && attr[11] == 0 && attr[12] == 0) {
      std::memset(attr, 0, kDicAttrBytes);
      attr[7] = 3;
      attr[10] = 0x40;
      attr[12] = 0x20;
    }
    if (!bLearnByOptOk(&q, 2, nullptr)) return false;
    rec.flags = 0;
    if (!bLearnConnection(yomi, attr, 0)) return false;
    return bLearnPendingPair(nullptr, false);
  }
  // Flag 0x10000 sends the word to the class command. Other candidates are learnt in the clause's
  // own set, which bRestoreSet below leaves again. When no flag or number remains, as after
  // bLearnScriptWord has cleared them, just the connection is learnt.
  if (rf & 0x10000u) {
    if (!bLearnClassWord(&q, attr)) return false;
  } else if (rf & ~0x01800000u) {
    if (!bSetCurSet(h.clauseSet, nullptr) || !bLearnWord(&q)) return false;
  }
  if (!bLearnConnection(yomi, attr, rec.midLen != 0)) return false;
  if (h.flags & kLfClause) {
    if (!bLearnPendingPair(hyoki, true)) return false;
    const int learntLen = rec.auxPos1;
    // The clause length the look-up settled on, when it reaches past the word.
    if (learntLen > wordLen && learntLen <= std::min(v0.yomiLen, kMaxWordYomi)) {
      uint8_t cl[kMaxWordYomi + 1] = {};
      std::memcpy(cl, v0.yomi, size_t(learntLen));
      DICCANDREC r = {};
      r.pYomi = cl;
      // The value counts the bytes past the word: a word of 4 in a settled length of 6 sends the
      // first 6 bytes of the reading with the value 2.
      r.nValue = learntLen - wordLen;
      if (!bLearnClause(&r)) return false;
    }
  }
  if (!bRestoreSet()) return false;
  if (nGetSlotFlag(h.learnSlot)) {
    // The signed type lets bit 31 be tested as marks < 0, and the mask 0xFFF removes the sign bits
    // the shift brings in. 0x80150000 gives code 21 and 0x80090000 gives code 9.
    const int32_t marks = int32_t(rec.reviewFlags);
    const int code = (marks >> 16) & 0xFFF;
    int list = -1;
    if (marks & 0x8000) list = 0;
    else if (marks < 0 && code == 21 && !(rec.attr.b[10] & 0x08)) list = 1;
    else if (marks < 0 && code == 9 && !(rec.attr.b[10] & 0x40) && !(rec.attr.b[12] & 0x20)) list = 2;
    if (list >= 0) {
      // The head the review looked at; a clause the review did not note is taken without its tail.
      const int n = v0.reviewLen > 0 ? std::min<int>(v0.reviewLen, v0.yomiLen) : wordLen;
      AddExceptionYomi(list, rec, v0.yomi, n);
    }
    LearnRuleMarks(rec, v0.hyoki, v0.hyokiBytes / 2);
  }
  return true;
}

void CHenkanEngine::AddExceptionYomi(int list, BUNSETSUREC& rec, const uint8_t* yomi, int len) {
  // The review marks are cleared even if the list number is refused, so the same clause is not
  // added again from these marks.
  rec.reviewFlags = 0;
  if (list >= 0 && list < 3) reviewExcept[list].bAdd(yomi, len);
}

void CHenkanEngine::LearnRuleMarks(const BUNSETSUREC& rec, const char16_t* hyoki, int units) {
  // Clauses with a flag from bit 17 up, except bit 30, do not teach the rules.
  if (rec.flags & 0xBFFE0000u) return;
  const uint32_t m = rec.reviewRule;
  // The top three bits name the rule tables and the low 29 the index they share: 0x80000005
  // disables rule 5 of table 0. The index is checked against each table's own size.
  const uint32_t k = m & 0x1FFFFFFFu;
  const auto disable = [this, k](int table) {
    if (k < uint32_t(kReviewRuleCount[table])) ruleDisabled[table][k] = 1;
  };
  if (m & 0x80000000u) disable(0);
  if (m & 0x40000000u) disable(1);
  if (!(m & 0x20000000u) || k >= uint32_t(kAuxRules)) return;
  disable(2);
  // The pair's script follows what the user committed: the kanji form (the odd rule) makes both
  // rules prefer kanji, anything else kana. A clause the review gave the kanji form is compared
  // with the kana form, so that turning it back to kana is learnt too.
  const int even = int(k & ~1u);
  if (even + 1 >= kAuxRules) return;
  // This length is in UTF-16 units, which is why the comparison doubles it again.
  const int bytes = std::min<int>(rec.headHyokiLen, 2 * units) / 2;
  const auto committed = [&](int rule) {
    const char16_t* form = pAuxRuleHyoki(rule);
    return form && Units(form, 64) == bytes && std::memcmp(form, hyoki, size_t(bytes) * 2) == 0;
  };
  // For rule 7 kanji stays preferred unless the committed text is the form of rule 6. For rule 6
  // kanji is chosen only if the text is the form of rule 7. Both entries of the pair then get the
  // same value.
  const bool kanji = (k & 1) ? !committed(even) : committed(even + 1);
  auxScript[even] = auxScript[even + 1] = kanji ? 1 : 0;
}

// Pair step --------------------------------------------------------------------------------------

bool CHenkanEngine::bLearnPairs() {
  LEARNHEADER& h = *pLearn;
  if (!bRestoreSet()) return false;
  if (h.rels[0].nValid || h.rels[1].nValid) {
    for (int s = 0; s < 3; ++s) {
      DICPAIRSNAPSHOT& snap = h.snaps[s];
      // Attribute bytes 9 to 14 move to the front, where bLearnPair gets them. The snapshot itself
      // is changed, so running this twice on one snapshot would spoil it.
      std::memmove(snap.attr, snap.attr + 9, 6);
      if (pWork) {
        uint8_t word[61] = {};
        const int n = std::clamp<int>(snap.nYomiLen - snap.nTailLen, 0, 60);
        std::memcpy(word, snap.yomi, size_t(n));
        if (n) bDropCachedYomi(word);
      }
    }
    if (!bLearnPair(h.snaps, h.rels)) return false;
  }
  const LEARNVIEW& v0 = h.views[0];
  // The pending pair is learnt even when neither relation was valid. The buffer starts zeroed and
  // has one spare unit, so a text cut at 64 units is still terminated.
  char16_t written[kMaxWordUnits + 1] = {};
  std::memcpy(written, v0.hyoki, size_t(std::min(v0.hyokiBytes / 2, kMaxWordUnits)) * 2);
  return bLearnPendingPair(written, true);
}

// Finishing step -----------------------------------------------------------------------------------

bool CHenkanEngine::bLearnFinish() {
  CHenkanContext& c = *pContext;
  const LEARNVIEW& v0 = pLearn->views[0];
  if (!nGetSlotFlag(pLearn->learnSlot) || !c.learn.widthLearn) return true;
  struct Group {
    uint8_t cls;
    uint32_t learn, mask, half, full;
  };
  // Each group owns four bits of widthSel, with 1 for half width and 2 for full, shifted by 0, 8
  // or 16 bits. Full-width letters, for example, set the 0xF00 part to 0x200.
  static const Group kWidthGroups[3] = {{kClassKana, 0x4, 0xF, 0x1, 0x2},
                                        {kClassLetter, 0x400, 0xF00, 0x100, 0x200},
                                        {kClassDigit, 0x40000, 0xF0000, 0x10000, 0x20000}};
  bool symbolsChanged = false;
  for (int k = 0; k < v0.hyokiBytes / 2; ++k) {
    const char16_t ch = v0.hyoki[k];
    const uint8_t cls = uint8_t(GetCharClass(ch, uint16_t(c.widthPairs)) >> 16);
    if (cls & kClassHiragana) continue;
    const uint32_t hw = ToHalfWidthChar(ch, 0, uint16_t(c.widthPairs));
    const bool full = !(hw & kHalfAlready);
    for (const Group& g : kWidthGroups) {
      if ((cls & g.cls) && (c.widthSettingBits & g.learn)) {
        // The characters are taken in order, so with mixed widths the last one of a group decides.
        c.widthSel = (c.widthSel & ~g.mask) | (full ? g.full : g.half);
      }
    }
    if (!(cls & (kClassSymbol | kClassPunct))) continue;
    const char16_t half = char16_t(hw & 0xFFFF);
    if (full && half == ch) continue;  // no half-width form
    if (half >= 0x100 && !(half >= 0xFF61 && half <= 0xFF65)) continue;
    // The half-width Japanese signs FF61 to FF65 become the single bytes A1 to A5, so FF62 gives
    // A2. ASCII signs keep their value.
    const uint8_t hb = half >= 0xFF61 ? uint8_t(half - 0xFF61 + 0xA1) : uint8_t(half);
    // The test on hb keeps a zero byte in the symbol array from counting as a match.
    if (!std::memchr(c.abLearnSymbols, hb, sizeof(c.abLearnSymbols)) || !hb) continue;
    uint8_t pair[2] = {hb, 0};
    switch (hb) {
      case '(': pair[1] = ')'; break;
      case ')': pair[1] = '('; break;
      case '{': pair[1] = '}'; break;
      case '}': pair[1] = '{'; break;
      case '[': pair[1] = ']'; break;
      case ']': pair[1] = '['; break;
      case 0xA2: pair[1] = 0xA3; break;
      case 0xA3: pair[1] = 0xA2; break;
      default: break;
    }
    // Both halves of a bracket pair change together, so choosing a half-width '(' also adds ')'.
    // The length is measured again for each byte because the first may have changed the list.
    for (uint8_t b : pair) {
      if (!b) continue;
      uint8_t* list = c.abLearnedHalf;
      const int n = int(strnlen(reinterpret_cast<const char*>(list), sizeof(c.abLearnedHalf)));
      uint8_t* at = static_cast<uint8_t*>(std::memchr(list, b, size_t(n)));
      if (full && at) {
        // The count takes in the terminating zero: with five entries and a match at index 2, three
        // bytes move, the last of them the zero.
        std::memmove(at, at + 1, size_t(n - (at - list)));
        symbolsChanged = true;
      } else if (!full && !at && n < 38) {
        list[n] = b;
        list[n + 1] = 0;
        symbolsChanged = true;
      }
    }
  }
  // The character set depends on the learnt list, so it is rebuilt once after the loop and only if
  // the list changed. The group overrides are fetched on each run that gets this far.
  if (symbolsChanged) c.RebuildCharSet();
  c.GetCharGroupOverrides();
  return true;
}

}  // namespace ovra::core
