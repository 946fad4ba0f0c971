/*
 * Checks the clauses of a converted sentence against the notes the dictionary attaches to their
 * words, and keeps what is found per clause. nCheckAll and bCheckBunsetsu both lead to
 * nCheckClause, which walks the matching words and their notes; bNoteEnabled filters these by the
 * user's options and bOnNote turns each survivor into a list node, a note text or a replacement of
 * the clause's form. The found flags, the note list and the text store share one clause numbering,
 * so dropping clauses must shift all three together. The example tables at the end form a separate
 * result set, owned by the checker.
 */
#include "ime/core/bunsetsu_checker.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/str_routines.h"
#include "common/str_table.h"
#include "ime/core/bunsetsu_iter.h"
#include "ime/core/core_alloc.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"

namespace ovra::core {

using dic::DICCANDREC;
using dic::DICNOTEREC;
using dic::DICTEXTPAIR;

namespace {

constexpr char16_t kTrademark[] = u"商標名";
constexpr char16_t kReplaceOffered[] = u"置換候補有り";
constexpr char16_t kReplacePrefix[] = u"置換：";
constexpr int kNoteUnits = 80;  // a note text with its items
constexpr int kItemUnits = 64;  // one replacement word

// A trademark whose note is wrong in the phrase the next clause starts: the generic term is
// written out there already ("コーラ飲料").
struct TRADEMARKEXCEPTION {
  // Compared whole with an item of the note.
  const char16_t* item;
  // Needs only to be the beginning of the next clause's form.
  const char16_t* next;
};
constexpr TRADEMARKEXCEPTION kTrademarkExceptions[] = {{u"コーラ飲料", u"飲料"}};

// The note's own text is bounded by the record: it never runs past its 65 units, whatever the
// dictionary left there.
int NoteTextUnits(const DICNOTEREC& note) {
  int n = 0;
  while (n < 64 && note.szText[n]) ++n;
  return n;
}

// Null counts as empty. A result equal to cap means no terminator was met within cap units, so
// callers that must refuse long words pass their limit plus one and test for a result above the
// limit.
int BoundedUnits(const char16_t* s, int cap) {
  if (!s) return 0;
  int n = 0;
  while (n < cap && s[n]) ++n;
  return n;
}

// The text need not be terminated, since len bounds it; a prefix longer than the text does not
// match.
bool StartsWith(const char16_t* text, int len, const char16_t* prefix) {
  const int n = BoundedUnits(prefix, 64);
  return n <= len && std::memcmp(text, prefix, size_t(n) * 2) == 0;
}

}  // namespace

// Nodes ----------------------------------------------------------------------------------------

CBunsetsuTextNote::CBunsetsuTextNote(int clause, int kind, const char16_t* text)
    : CBunsetsuNote(clause, kind) {
  const int n = BoundedUnits(text, 64);
  std::memcpy(wText, text, size_t(n) * 2);
}

CBunsetsuMisuseNote::CBunsetsuMisuseNote(int clause, int kind, const char16_t* text)
    : CBunsetsuNote(clause, kind) {
  const int n = BoundedUnits(text, 64);
  std::memcpy(wText, text, size_t(n) * 2);
}

// Splits an item into exactly four comma-separated fields: reading, flag and digit, reading, text.
// "ab,13,cd,X" gives the readings "ab" and "cd", a set flag, the digit 3 and the text "X". A fifth
// or a missing field makes the result false.
bool CBunsetsuMisuseNote::bParseItem(const char16_t* item, MISUSEENTRY* out) {
  *out = MISUSEENTRY{};
  const int len = BoundedUnits(item, kItemUnits);
  int start[4] = {}, end[4] = {};
  int field = 0;
  // Runs up to and including len so that the end of the item closes the last field as a comma
  // would.
  for (int i = 0; i <= len; ++i) {
    if (i == len || item[i] == u',') {
      if (field >= 4) return false;
      end[field++] = i;
      if (i < len && field < 4) start[field] = i + 1;
    }
  }
  if (field != 4) return false;
  // Fields 1 and 3: readings in ASCII and half-width katakana; anything else gives none.
  auto reading = [&](int f, uint8_t* dst, bool* has) {
    // len is at most 64, so a reading and its terminator fit in the 65 bytes that are cleared on
    // failure.
    const int n = end[f] - start[f];
    if (n <= 0) return;
    for (int k = 0; k < n; ++k) {
      const char16_t c = item[start[f] + k];
      if (c >= 0x20 && c <= 0x7E) {
        dst[k] = uint8_t(c);
      } else if (c >= 0xFF61 && c <= 0xFF9F) {
        // Maps half-width katakana to its single-byte code: 0xFF61 becomes 0xA1 and 0xFF9F becomes
        // 0xDF.
        dst[k] = uint8_t(c - 0xFEC0);
      } else {
        // One character outside both ranges discards the whole reading, including the bytes
        // already written, and leaves its presence flag false.
        std::memset(dst, 0, 65);
        return;
      }
    }
    dst[n] = 0;
    *has = true;
  };
  reading(0, out->abYomi1, &out->bHasYomi1);
  reading(2, out->abYomi2, &out->bHasYomi2);
  const int n2 = end[1] - start[1];
  // Whatever character other than "0" stands first sets the flag; the digit after it is optional,
  // and a non-digit there counts as 0.
  if (n2 >= 1) out->bFlag = item[start[1]] != u'0';
  if (n2 >= 2) {
    const int d = int(item[start[1] + 1]) - int(u'0');
    out->nDigit = uint8_t(d >= 0 && d <= 9 ? d : 0);
  }
  const int n4 = end[3] - start[3];
  if (n4 > 0) {
    std::memcpy(out->wText, item + start[3], size_t(n4) * 2);
    out->bHasText = true;
  }
  return true;
}

// Entries are packed: a null or malformed item is skipped without leaving a gap, so nEntries can
// be smaller than the note's count. A note without text of its own, or with a count outside 1 to
// 5, gives no entries.
void CBunsetsuMisuseNote::TakeItems(const DICNOTEREC& note) {
  nEntries = 0;
  if (!wText[0] || note.nCount == 0 || note.nCount > 5) return;
  for (int k = 0; k < note.nCount; ++k) {
    if (!note.pItems[k]) continue;
    MISUSEENTRY e;
    if (bParseItem(note.pItems[k], &e)) entries[nEntries++] = e;
  }
}

// The note list --------------------------------------------------------------------------------

void CBunsetsuFindList::Reset() {
  // The list owns its nodes; the successor is read before the node that holds it is deleted.
  CBunsetsuNote* p = pHead;
  while (p) {
    CBunsetsuNote* next = p->pNext;
    delete p;
    p = next;
  }
  pHead = pPrev = pCur = nullptr;
}

// Moves the cursor and keeps the node just left in pPrev, which pDeleteCurrent needs to unlink
// from this singly linked list. Once the cursor is null it stays null.
CBunsetsuNote* CBunsetsuFindList::pNext() {
  if (!pCur) return nullptr;
  pPrev = pCur;
  pCur = pCur->pNext;
  return pCur;
}

// The cursor stays on its node; without a current node the new one becomes the head.
void CBunsetsuFindList::InsertAfterCurrent(CBunsetsuNote* node) {
  if (!pCur) {
    PushFront(node);
    return;
  }
  node->pNext = pCur->pNext;
  pCur->pNext = node;
}

void CBunsetsuFindList::PushFront(CBunsetsuNote* node) {
  node->pNext = pHead;
  pHead = node;
}

// The cursor moves on to the successor while pPrev stays, so a loop that deletes must not also
// call pNext or it would skip a node. A null pPrev means the current node is the head.
CBunsetsuNote* CBunsetsuFindList::pDeleteCurrent() {
  if (!pCur) return nullptr;
  CBunsetsuNote* next = pCur->pNext;
  if (pPrev) pPrev->pNext = next;
  else pHead = next;
  delete pCur;
  pCur = next;
  return next;
}

// Keeps the list sorted by clause, with notes of one clause in the order they were added. False
// means only that the allocation failed; a kind the list does not hold is passed over with true.
bool CBunsetsuFindList::AddNote(int clause, const DICNOTEREC& note) {
  // The node type follows the note's own kind, the stored kind does not: a note of kind 5 with 6
  // items becomes a misuse node of kind 0 without entries.
  const int kind = note.nCount > 5 ? 0 : note.nKind;
  char16_t text[65] = {};
  std::memcpy(text, note.szText, size_t(NoteTextUnits(note)) * 2);
  CBunsetsuNote* node = nullptr;
  if (note.nKind >= 1 && note.nKind <= 3) {
    node = new (std::nothrow) CBunsetsuTextNote(clause, kind, text);
  } else if (note.nKind == 5) {
    auto* m = new (std::nothrow) CBunsetsuMisuseNote(clause, kind, text);
    if (m && kind) m->TakeItems(note);
    node = m;
  } else {
    return true;
  }
  if (!node) return false;
  // Covers the empty list and a clause before the head, so the walk below can start from a node
  // that belongs in front of the new one.
  if (!pHead || clause < pHead->nClause) {
    PushFront(node);
    return true;
  }
  // Stops at the last node whose clause is not greater: with clauses 0, 2, 2, 5 a new 2 goes in
  // just before the 5.
  First();
  while (pCur->pNext && pCur->pNext->nClause <= clause) pNext();
  InsertAfterCurrent(node);
  return true;
}

// Follows the removal of the first n clauses: with n = 2 a note of clause 1 is deleted and one of
// clause 3 becomes clause 1. Deleting already advances the cursor, hence pNext only in the other
// branch.
void CBunsetsuFindList::Shift(int n) {
  First();
  while (pCur) {
    if (pCur->nClause < n) {
      pDeleteCurrent();
    } else {
      pCur->nClause = int16_t(pCur->nClause - n);
      pNext();
    }
  }
}

// Relies on the sorted order to stop at the first later clause.
void CBunsetsuFindList::RemoveClause(int clause) {
  First();
  while (pCur && pCur->nClause <= clause) {
    if (pCur->nClause == clause) pDeleteCurrent();
    else pNext();
  }
}

// Leaves the cursor on the node found, from which pFindNext continues; changing the list or the
// cursor between the two calls breaks the iteration.
CBunsetsuNote* CBunsetsuFindList::pFindFirst(int clause) {
  First();
  while (pCur && pCur->nClause < clause) pNext();
  return pCur && pCur->nClause == clause ? pCur : nullptr;
}

// Moves the cursor even when it returns null, so going through the clause again takes a new
// pFindFirst.
CBunsetsuNote* CBunsetsuFindList::pFindNext(int clause) {
  pNext();
  return pCur && pCur->nClause == clause ? pCur : nullptr;
}

// Note texts and the option filter ----------------------------------------------------------

bool bNoteEnabled(const DICNOTEREC& note, const CHenkanContext& c, int clause) {
  // Word comments (254 and 255) depend on their own option alone; kinds 1 to 6 need the general
  // optKousei as well as the option of their group. Unlisted kinds are off.
  switch (note.nKind) {
    case 254:
    case 255:
      return c.optWordComment != 0;
    case 1:
    case 2:
    case 3:
      if (!c.optKousei || !c.optKouseiKanazukai) return false;
      break;
    case 4:
      if (!c.optKousei || !c.optKouseiShouhyou) return false;
      break;
    case 5:
      if (!c.optKousei || !c.optKouseiGoyou) return false;
      break;
    case 6:
      if (!c.optKousei || !c.optKouseiDouongo) return false;
      break;
    default:
      return false;
  }
  // Only a trademark note can still be suppressed by its surroundings, and only when the caller
  // names a clause; a negative clause skips that test.
  if (note.nKind != 4 || clause < 0) return true;
  const int next = clause + 1;
  // Without a following clause there is nothing to compare, so the note stands.
  if (next >= c.nFocus + c.nBunsetsu || next >= kMaxBunsetsu) return true;
  CBunsetsuIter it(const_cast<CHenkanContext*>(&c), nullptr);
  // The iterator's positions also count the clauses before this sentence part, so the clause index
  // is offset by nPrevCount.
  it.Go(it.nPrevCount() + next);
  const char16_t* form = it.pGetHyoki();
  const int formLen = it.nGetHyokiBytes() / 2;
  for (int k = 0; k < note.nCount && k < 5; ++k) {
    const char16_t* item = note.pItems[k];
    if (!item) continue;
    for (const auto& row : kTrademarkExceptions) {
      // The item "コーラ飲料" is suppressed when the next clause begins with "飲料"; a longer form such
      // as "飲料を" matches too.
      if (StrCmpW(item, row.item) == 0 && form && StartsWith(form, formLen, row.next)) return false;
    }
  }
  return true;
}

// Tells whether bAutoReplace has something to work with, which is why the first item in particular
// must be present.
bool bHasNoteCandidates(const DICNOTEREC& note) {
  if (note.nKind != 254 && note.nKind != 255) return false;
  return note.pHasItems && note.nCount >= 1 && note.nCount <= 5 && note.pItems[0];
}

namespace {

// "→" and the replacement words, "，" between them, the whole text within 80 units.
void AppendNoteItems(const DICNOTEREC& note, char16_t* out, int* len, const CHenkanEngine* engine) {
  // The caller's buffer must hold 81 units, because the terminator is written after up to 80 units
  // of text.
  if (*len + 1 > kNoteUnits) return;
  out[(*len)++] = u'→';
  const int itemsStart = *len;
  int taken = 0;
  for (int k = 0; k < note.nCount && k < 5; ++k) {
    if (!note.pItems[k]) continue;
    char16_t item[kItemUnits + 2];
    // Asking for one unit more than allowed tells a word of exactly 64 units from a longer one,
    // which is skipped rather than cut.
    int n = BoundedUnits(note.pItems[k], kItemUnits + 1);
    if (n == 0 || n > kItemUnits) continue;
    std::memcpy(item, note.pItems[k], size_t(n) * 2);
    item[n] = 0;
    // May change both the word and its length, so the emptiness and duplicate tests come after it
    // and compare what would really be shown.
    if (engine) engine->bSecondConversion(item, &n, kItemUnits);
    if (n == 0) continue;
    // An item equal to one already listed is listed once.
    bool dup = false;
    // Walks the words already written, split at "，", and compares whole words: "AB" is not a
    // duplicate of "ABC".
    for (int i = itemsStart; i < *len && !dup;) {
      int e = i;
      while (e < *len && out[e] != u'，') ++e;
      dup = e - i == n && std::memcmp(out + i, item, size_t(n) * 2) == 0;
      i = e + 1;
    }
    if (dup) continue;
    if (taken > 0) {
      // A separator is written only if at least one unit of the next word still fits behind it, so
      // the text cannot end in a bare "，".
      if (*len + 1 >= kNoteUnits) return;
      out[(*len)++] = u'，';
    }
    const int room = kNoteUnits - *len;
    if (room <= 0) return;
    // The last word is cut to the room left, and a cut word ends the list.
    const int m = std::min(n, room);
    std::memcpy(out + *len, item, size_t(m) * 2);
    *len += m;
    ++taken;
    if (m < n) return;
  }
}

}  // namespace

// Returns the length in units, or 0 with an empty text for kinds that have no text here. Prefix
// and note text take at most 3 + 64 units, so only the appended items need the check against 80.
int nMakeNoteText(const DICNOTEREC& note, char16_t* out, bool withPrefix, bool windowMode,
                  const CHenkanEngine* engine) {
  out[0] = 0;
  const char16_t* text = nullptr;
  int n = 0;
  if (note.nKind == 4) {
    text = kTrademark;
    n = BoundedUnits(text, 64);
  } else if (note.nKind == 254 || note.nKind == 255) {
    n = NoteTextUnits(note);
    // A word comment without text of its own still tells the user that replacements are offered.
    text = n ? note.szText : kReplaceOffered;
    if (!n) n = BoundedUnits(text, 64);
  } else {
    return 0;
  }
  int len = 0;
  if (withPrefix) {
    const int p = BoundedUnits(kReplacePrefix, 8);
    std::memcpy(out, kReplacePrefix, size_t(p) * 2);
    len = p;
  }
  std::memcpy(out + len, text, size_t(n) * 2);
  len += n;
  if (windowMode && note.nCount > 0 && note.nCount <= 5) AppendNoteItems(note, out, &len, engine);
  out[len] = 0;
  return len;
}

// The checker --------------------------------------------------------------------------------

CBunsetsuChecker::CBunsetsuChecker(CHenkanContext* context, CHenkanEngine* engine,
                                   IDicLink* dicEngine)
    : CBunsetsuTextStore(context, engine, 0), pDicEngine(dicEngine) {}

// The tables must be deleted before the array that points to them is freed.
CBunsetsuChecker::~CBunsetsuChecker() {
  ClearResults();
  findList.Reset();
  CoreFree(pResults);
}

int CBunsetsuChecker::ForgetClause(int clause) {
  findList.RemoveClause(clause);
  return CBunsetsuTextStore::ForgetClause(clause);
}

// The found flags are cleared from clause on, but the note list is emptied whole whatever the
// clause. Window mode goes off as well, until nCheckAll sets it again.
void CBunsetsuChecker::ResetFrom(int clause) {
  if (clause >= 0 && clause < kClauses) {
    std::memset(abFound + clause, 0, size_t(kClauses - clause));
  } else if (clause < 0) {
    std::memset(abFound, 0, sizeof(abFound));
  }
  findList.Reset();
  ResetTextFrom(clause);
  fWindowMode = false;
}

// Removes the first n clauses by moving flags, notes and texts down by the same n, which keeps
// their numbering in step. Dropping the whole sentence or more becomes a full reset.
void CBunsetsuChecker::DropHead(int n) {
  if (n >= nSentenceEnd()) {
    ResetFrom(0);
    return;
  }
  if (n <= 0) return;
  std::memmove(abFound, abFound + n, size_t(kClauses - n));
  std::memset(abFound + kClauses - n, 0, size_t(n));
  findList.Shift(n);
  DropHeadText(n);
}

// The result points into the shared replacement buffer and is not a copy.
const char16_t* CBunsetsuChecker::pGetReplaceText(int clause) const {
  return bHasText(clause) ? wReplace + nTextStart(clause) : nullptr;
}

// Packs the length into the low 16 bits and the end offset into the high 16 bits: a text from 5 to
// 12 gives 7 | 12 << 16, or 0x000C0007. Zero means no text or offsets out of range.
uint32_t CBunsetsuChecker::GetReplaceSpan(int clause) const {
  if (clause < 0 || clause >= nSentenceEnd()) return 0;
  const int s = awReplaceStart[clause], e = awReplaceStart[clause + 1];
  if (s < 0 || s > kTextUnits + 1 || e > kTextUnits + 1 || e <= s) return 0;
  return uint32_t(e - s) | (uint32_t(e) << 16);
}

void CBunsetsuChecker::ClearKouseiText(int clause) {
  const int len = nTextLength(clause);
  if (len == 0) return;
  // The pending count is limited to the text's real length, so the removal cannot reach into the
  // next clause's text.
  const int p = std::clamp<int>(awReplacePending[clause], 0, len);
  if (p == 0) return;
  if (nRemoveText(clause, nTextStart(clause), p) != 0) awReplacePending[clause] = 0;
}

// Returns 1 to let nCheckClause go on to the next note and 0 to end the clause's check.
// Separately, *result becomes 1 once a text was stored or the form was replaced; recording a list
// note does not set it.
int CBunsetsuChecker::bOnNote(int clause, const DICNOTEREC& note, bool firstCheck, int* result) {
  switch (note.nKind) {
    case 1:
    case 2:
    case 3:
    case 5:
      SetNoteFlag(clause);
      findList.AddNote(clause, note);
      return 1;
    case 4:
    case 254:
    case 255:
      break;
    default:
      return 1;
  }
  if (note.nCount >= 6) {
    *result = 0;
    return 0;
  }
  // Replacement happens only on a clause's first check. Later checks, and notes without usable
  // candidates, just add a note text.
  if (!firstCheck || !bHasNoteCandidates(note)) {
    char16_t text[kNoteUnits + 1];
    if (nMakeNoteText(note, text, false, fWindowMode, pEngine) > 0 && bAppendNoteText(clause, text)) {
      if (CBunsetsuIter::pClauseRec(pContext, clause)) {
        BUNSETSUREC* rec = CBunsetsuIter::pClauseRec(pContext, clause);
        // This bit marks the clause as noted and makes firstCheck false in a later nCheckClause.
        rec->flags |= 0x800000u;
        rec->noteWord[0] = 1;
        rec->noteWord[1] = rec->noteWord[2] = rec->noteWord[3] = 0;
      }
      *result = 1;
    }
    return 1;
  }
  // Ends the clause's check whether or not the replacement succeeded.
  if (bAutoReplace(clause, note)) *result = 1;
  return 0;
}

bool CBunsetsuChecker::bAutoReplace(int clause, const DICNOTEREC& note) {
  if (note.nCount == 0 || note.nCount > 5 || !note.pItems[0]) return false;
  char16_t cand[kItemUnits + 2];
  int n = BoundedUnits(note.pItems[0], kItemUnits + 1);
  if (n == 0 || n > kItemUnits) return false;
  std::memcpy(cand, note.pItems[0], size_t(n) * 2);
  cand[n] = 0;
  // In the first clause a candidate recognised as a URL is inserted as the dictionary gives it,
  // without the second conversion.
  const bool url = clause == 0 && pContext->bIsUrlYomi(cand, n, 0x1000000u, 0, nullptr);
  if (!url && pEngine) pEngine->bSecondConversion(cand, &n, kItemUnits);
  if (n == 0 || n > kItemUnits) return false;
  CBunsetsuIter it(pContext, pEngine);
  // The record is marked only after the form was really replaced; a failure here leaves its flags
  // alone.
  if (!it.bReplaceClauseHyoki(clause, cand, n)) return false;
  BUNSETSUREC* rec = CBunsetsuIter::pClauseRec(pContext, clause);
  if (rec) {
    rec->flags |= 0x800000u | 0x1000000u;
    rec->noteWord[0] = 1;
    rec->noteWord[1] = rec->noteWord[2] = rec->noteWord[3] = 0;
  }
  char16_t text[kNoteUnits + 1];
  if (nMakeNoteText(note, text, true, fWindowMode, pEngine) > 0) bSetNoteText(clause, text);
  return true;
}

int CBunsetsuChecker::nCheckClause(int clause, int recheck) {
  CHenkanContext& c = *pContext;
  BUNSETSUREC* rec = CBunsetsuIter::pClauseRec(pContext, clause);
  if (!rec || !pEngine) return 0;
  // A recheck, or a clause already marked as noted, must not trigger an automatic replacement.
  const bool firstCheck = recheck == 0 && !(rec->flags & 0x800000u);
  ForgetClause(clause);
  const uint32_t f = rec->flags;
  // Bits of the mask end the check unless 0x04000000 and 0x00800000 are both set. A clause that
  // bAutoReplace marked with 0x01800000 stops here, since 0x01000000 is in the mask and 0x04000000
  // is not set.
  if ((f & 0x8F400000u) && !((f & 0x04000000u) && (f & 0x00800000u))) return 0;
  // Byte 8 holds the reading's flag byte inverted: a reading whose words carry both of these
  // marks has nothing to note.
  if (!(rec->attr.b[8] & 0x80) && !(rec->attr.b[8] & 0x02)) return 0;
  CHenkanEngine& e = *pEngine;
  DICCANDREC dr;
  e.PrepareClauseSearch(clause, &dr, recheck != 0);
  uint8_t key[16];
  std::memcpy(key, e.noteKey, sizeof(key));
  int result = 0;
  // A reading has at most 512 words per dictionary; the guard only keeps a damaged answer from
  // looping.
  for (int d = 0; d < 6 * 512 + 340; ++d) {
    // The search condition is restored before each step, so every word is searched under the same
    // key whatever the previous answer left in noteKey.
    std::memcpy(e.noteKey, key, sizeof(key));
    dr.pCond = e.noteKey;
    dr.nStatus = 0;
    const bool ok = d == 0 ? e.bSearch(&dr, nullptr) : e.bSearchNext(&dr, nullptr);
    if (!ok) return 0;
    // The regular end of the words: what was found so far is returned, whereas a failed search
    // returns 0.
    if (dr.nStatus != 1) return result;
    if (!(e.noteAttr[8] & 0x80) && !(e.noteAttr[8] & 0x02)) return 0;
    if (!e.bCandMatchesClause(clause, &dr, recheck)) continue;
    // The note query runs on a copy, so that bSearchNext can continue from an undisturbed dr.
    DICCANDREC q = dr;
    q.pCond = e.noteAttr;
    DICNOTEREC note;
    std::memset(&note, 0, sizeof(note));
    if (!e.bCandQuery(&q, &note, 0)) return 0;
    while (q.nStatus) {
      if (bNoteEnabled(note, c, clause) && !bOnNote(clause, note, firstCheck, &result)) {
        return result;
      }
      std::memset(&note, 0, sizeof(note));
      if (!e.bCandQueryNext(&q, &note)) return 0;
    }
  }
  return result;
}

int CBunsetsuChecker::nCheckAll() {
  CHenkanContext& c = *pContext;
  if (!c.optWordComment && !c.optKousei) return 0;
  if (!pEngine) return 0;
  const int first = c.nFocus, end = nSentenceEnd();
  if (first < end) {
    DICCANDREC dr;
    pEngine->PrepareClauseSearch(first, &dr, true);
    pEngine->bCheckYomi(&dr);
  }
  std::memset(abFound, 0, sizeof(abFound));
  // Must be set before the clauses are checked, because it decides whether their note texts list
  // the replacement words.
  fWindowMode = c.pOwner && c.pOwner->CommentPosition() == 1;
  int found = 0;
  for (int i = first; i < end; ++i) {
    const BUNSETSUREC* rec = CBunsetsuIter::pClauseRec(pContext, i);
    if (!rec) break;
    // An automatically replaced clause counts as found and is not checked again.
    if (rec->flags & 0x1000000u) {
      found = 1;
      continue;
    }
    found |= nCheckClause(i, 0);
  }
  return found;
}

int CBunsetsuChecker::bCheckBunsetsu(int clause, const char16_t* text) {
  CHenkanContext& c = *pContext;
  if (!c.optWordComment && !c.optKousei) return 0;
  BUNSETSUREC* rec = CBunsetsuIter::pClauseRec(pContext, clause);
  if (!rec || !pEngine) return 0;
  DICCANDREC dr;
  pEngine->PrepareClauseSearch(clause, &dr, true);
  pEngine->bCheckYomi(&dr);
  ForgetClause(clause);
  const bool given = text && text[0];
  int stored = 0;
  // In window mode a given text is kept only for a clause with flags set, and the check goes on
  // regardless. Otherwise a clause without the note flag is finished here.
  if (fWindowMode) {
    if (given && rec->flags != 0 && bSetNoteText(clause, text)) stored = 1;
  } else {
    if (given && bSetNoteText(clause, text)) stored = 1;
    if (!bNoteFlag(clause)) return given ? 1 : 0;
  }
  CBunsetsuIter it(pContext, pEngine);
  it.Go(it.nPrevCount() + clause);
  // Overlong clauses are not looked up; the tail's reading does not count towards the 32.
  if (it.nGetYomiLen() - rec->tailYomiLen > 32 || rec->headHyokiLen > 128) return 0;
  if (rec->flags & 0x1000000u) return stored;
  // Passing recheck as 1 rules out automatic replacement, so this path can only produce notes and
  // note texts.
  if ((rec->flags & 0x800000u) || bNoteFlag(clause)) return nCheckClause(clause, 1);
  return 0;
}

// Example tables --------------------------------------------------------------------------------

bool CBunsetsuChecker::bAddResult(CStrTable* table) {
  // The capacity grows 1, 2, 4, 8. The table belongs to the checker only after true; on false the
  // caller still has to delete it.
  if (nResultCount == nResultCap) {
    const int cap = nResultCount >= 2 ? nResultCap * 2 : nResultCap + 1;
    // One slot more than the tables: a null after the last one, so that the user interface,
    // which is handed only the array's address, finds its end.
    auto* p = static_cast<CStrTable**>(CoreAlloc(sizeof(CStrTable*) * size_t(cap + 1)));
    if (!p) return false;
    if (pResults) std::memcpy(p, pResults, sizeof(CStrTable*) * size_t(nResultCount));
    CoreFree(pResults);
    pResults = p;
    nResultCap = cap;
  }
  pResults[nResultCount++] = table;
  pResults[nResultCount] = nullptr;
  return true;
}

// The array itself is kept for reuse, with the null moved to its front.
void CBunsetsuChecker::ClearResults() {
  for (int i = 0; i < nResultCount; ++i) delete pResults[i];
  nResultCount = 0;
  if (pResults) pResults[0] = nullptr;
  pSpanItems = nullptr;
  nSpanItems = 0;
}

// The array and its tables stay owned by the checker. An empty set gives null, even if an array is
// allocated.
CStrTable* const* CBunsetsuChecker::pGetResults(int* count) const {
  if (count) *count = nResultCount;
  return nResultCount > 0 ? pResults : nullptr;
}

void CBunsetsuChecker::AddExampleTable(const DICNOTEREC& note) {
  // For this use the first two units of the note text are not characters but the numbers that
  // identify the table.
  const uint16_t id = note.szText[0], value = note.szText[1];
  for (int i = 0; i < nResultCount; ++i) {
    if (pResults[i]->nGetTag() == id && pResults[i]->nGetValue() == value) return;
  }
  if (!pEngine) return;
  DICTEXTPAIR pair{};
  if (!pEngine->bGetTextPair(&pair, id, value)) return;
  // Both texts are big-endian UTF-16 from the dictionary's text table.
  auto units = [](const uint8_t* p, int cap) {
    int n = 0;
    while (p && n < cap && (p[2 * n] | p[2 * n + 1])) ++n;
    return n;
  };
  const uint8_t* title = pair.pFirst;
  const uint8_t* list = pair.pSecond;
  constexpr int kCap = 4096;
  const int nt = units(title, kCap), nl = units(list, kCap);
  if (nt == 0 || !list || nl < 4) return;
  // The high byte comes first: 0x30 0x42 gives 0x3042.
  auto native = [](const uint8_t* p, int i) { return char16_t((p[2 * i] << 8) | p[2 * i + 1]); };
  CStrTable* table = new (std::nothrow) CStrTable(id, value);
  if (!table) return;
  std::u16string t;
  bool ok = true;
  try {
    t.reserve(size_t(nt));
    // Growing the string can throw; the exception is turned into a failure here so that the table
    // is still deleted below.
    for (int i = 0; i < nt; ++i) t.push_back(native(title, i));
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  ok = ok && table->SetTitle(t.c_str());
  char16_t line[kCap];
  int ln = 0;
  // One step past the end supplies a line feed, so a last row without one is stored too. Empty
  // lines give no row: "a", two line feeds and "b" make two rows.
  for (int i = 0; ok && i <= nl; ++i) {
    const char16_t ch = i < nl ? native(list, i) : u'\n';
    if (ch == u'\n') {
      if (ln > 0) ok = table->AddRow(line, size_t(ln));
      ln = 0;
    } else if (ln < kCap) {
      line[ln++] = ch;
    }
  }
  // bAddResult comes last because it takes the table over; if an earlier test fails it is not
  // called and the table is deleted.
  if (!ok || table->nRows() == 0 || !bAddResult(table)) delete table;
}

// Keeps only the tables named by the items and sorts them into the items' order. Each item is 57
// bytes long, with a table's tag at offset 53 and its value at 55, both low byte first.
void CBunsetsuChecker::PruneResults(const uint8_t* items, int count) {
  // One item already decides which tables stay.
  if (!items || count < 1 || nResultCount < 1) return;
  // Only the pointer is kept, so the caller's items must outlive its use.
  pSpanItems = items;
  nSpanItems = count;
  auto word = [](const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); };
  // The first item naming a table, or count when none does.
  auto rank = [&](const CStrTable* t) {
    for (int k = 0; k < count; ++k) {
      const uint8_t* it = items + size_t(k) * 57;
      if (word(it + 53) == t->nGetTag() && word(it + 55) == t->nGetValue()) return k;
    }
    return count;
  };
  // Going backwards, a removal shifts only tables that were already examined.
  for (int i = nResultCount - 1; i >= 0; --i) {
    if (rank(pResults[i]) < count) continue;
    delete pResults[i];
    std::memmove(pResults + i, pResults + i + 1, sizeof(CStrTable*) * size_t(nResultCount - i - 1));
    --nResultCount;
    pResults[nResultCount] = nullptr;
  }
  // An insertion sort by rank, in place and without allocation: ranks 2, 0, 1 become 0, 1, 2. The
  // strict comparison leaves tables of equal rank in their order.
  for (int i = 1; i < nResultCount; ++i) {
    CStrTable* t = pResults[i];
    const int r = rank(t);
    int j = i - 1;
    while (j >= 0 && rank(pResults[j]) > r) {
      pResults[j + 1] = pResults[j];
      --j;
    }
    pResults[j + 1] = t;
  }
}

}  // namespace ovra::core
