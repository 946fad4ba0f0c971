// CSysDicFile: registering, deleting, changing and finding words, word comments and examples.
// Each operation loads the reading's word list into the reading group, changes it there and
// stores the reading back; a failure leaves the group changed in memory but unstored, and the
// next operation on the reading reloads it.
#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_yomi_check.h"
#include "engine/dictionary/sys_dic_file.h"

namespace ovra::dic {

namespace {

// Adds, deletes, changes and finds words along with their comments and examples. The editing
// methods share one path: the key is checked, nLoadYomiForUpdate brings the reading's words into
// group_, the list is edited there, and bStoreYomi writes the reading back. group_ holds one
// reading at a time, so list indexes and word references are good only until the next load.
// Lookups that only read, such as bFindWord and bGetComment, skip the store.
bool CheckKey(const DICWORDKEY& key) {
  if (key.pYomi == nullptr || key.pHyoki == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  return bCheckYomi(key.pYomi) && bCheckHyoki(key.pHyoki);
}

// The comment key of a word: its part of speech when it stands for several, none otherwise.
uint8_t CommentKey(const CDicWordRec& w, int32_t hinshi) {
  // Part of speech 5 gives 5 for a word with two of them and 0 for a word with one.
  return (w.Attr().nCountHinshi(false) > 1 && hinshi > 0) ? static_cast<uint8_t>(hinshi) : 0;
}

// The two words of an example in the order it is stored under, their data bytes in step.
struct OrderedExample {
  DICWORDKEY k1;
  DICWORDKEY k2;
  uint8_t d1[3];
  uint8_t d2[3];
  OrderedExample(const DICWORDKEY& w1, const DICWORDKEY& w2, const uint8_t data[3],
                 const uint8_t extra[3])
      : k1(w1), k2(w2) {
    std::memcpy(d1, data, 3);
    std::memcpy(d2, extra, 3);
    // Swaps the data bytes together with the words, so that an example given as A, B or as B, A
    // ends up under the same word and can be deleted either way round. The keys still point to the
    // caller's strings.
    bOrderPair(&k1, &k2, d1, d2);
  }
};

}  // namespace

bool CSysDicFile::bAddWord(const DICWORDKEY& key, const DICSEARCHOPT* opt, const DICPAIRREC* pair,
                           bool limit) {
  return bAddOrReplace(key, opt, pair, limit, false);
}

// Kind 2 puts the word at the front of its list, whether the caller gave it or kindFlag turned
// kind 4 into it. The comparison uses the low 16 bits of nKind.
bool CSysDicFile::bAddWordEx(const DICWORDKEY& key, const DICSEARCHOPT* opt,
                             const DICPAIRREC* pair, bool kindFlag) {
  DICWORDKEY k = key;
  if (kindFlag && (k.nKind & 0xFFFF) == 4) k.nKind = 2;
  return bAddOrReplace(k, opt, pair, false, (k.nKind & 0xFFFF) == 2);
}

bool CSysDicFile::bAddOrReplace(const DICWORDKEY& key, const DICSEARCHOPT* opt,
                                const DICPAIRREC* pair, bool limit, bool front) {
  if (!CheckKey(key)) return false;
  // Negative is an error, 0 a reading without an entry, 1 a reading whose words are now in group_.
  const int32_t present = nLoadYomiForUpdate(key.pYomi, true);
  if (present < 0) return false;
  CDicWordRec rec;
  if (!rec.bFromKey(key)) return false;
  if (pair != nullptr && pair->nLen2 != 0 && !rec.bAttachPairRecord(*pair)) return false;
  CYomiEntryList& list = group_.list;
  if (present == 1) {
    uint32_t i = 0;
    bool same = false;
    if (list.bFindFrom(key, opt, &i, false, &same)) {
      // A replaceable match is no duplicate: it loses its attribute groups, takes the new kind and
      // keeps its place in the list.
      if (!list.Word(i).Attr().bIsReplaceable()) {
        SetDicError(DICERR_DUPLICATE);
        return false;
      }
      list.EditWord(i, [&](CDicWordRec& w) {
        w.DropAttrGroups();
        return w.nSetKind(key.nKind);
      });
      group_.RefreshSummary();
      return bStoreYomi(key.pYomi);
    }
    // limit adds the bCanAdd test, while kMaxWordsPerYomi holds in either case. A new reading
    // starts empty and needs neither.
    if ((limit && !list.bCanAdd(key.pYomi)) || list.nCount() >= kMaxWordsPerYomi) {
      SetDicError(DICERR_READINGFULL);
      return false;
    }
  }
  const bool ok = front ? group_.bInsertWord(rec, 0) : group_.bAppendWord(rec);
  if (!ok) return false;
  return bStoreYomi(key.pYomi);
}

bool CSysDicFile::bDeleteWord(const DICWORDKEY& key, const DICSEARCHOPT* opt) {
  // Only null pointers are refused here; the reading and written form do not go through CheckKey
  // as they do when a word is added.
  if (key.pYomi == nullptr || key.pHyoki == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const int32_t present = nLoadYomiForUpdate(key.pYomi, true);
  if (present < 0) return false;
  if (present == 0 || !group_.bDeleteWord(key, opt)) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  return bStoreYomi(key.pYomi);
}

// With the same reading the word is changed inside its list. With another reading the new word is
// added first and the old one deleted last, so a failure in between leaves both words rather than
// none.
bool CSysDicFile::bChangeWord(const DICWORDKEY& oldKey, const DICWORDKEY& newKey,
                              const DICSEARCHOPT* opt) {
  if (oldKey.pYomi == nullptr || oldKey.pHyoki == nullptr || !CheckKey(newKey)) {
    if (oldKey.pYomi == nullptr || oldKey.pHyoki == nullptr) SetDicError(DICERR_BADARG);
    return false;
  }
  if (nCompareBytes(oldKey.pYomi, newKey.pYomi) == 0) {
    const int32_t present = nLoadYomiForUpdate(oldKey.pYomi, true);
    if (present < 0) return false;
    if (present == 0) {
      SetDicError(DICERR_NOWORD);
      return false;
    }
    uint32_t serial = 0;
    if (IsUserFile()) {
      // A change takes two serials: the new word gets the first.
      const uint32_t s = ext_.nWord78();
      // With 10 stored, the new word gets 11 and 12 is stored.
      ext_.SetWord78(s + 2);
      serial = s + 1;
    }
    if (!group_.bChangeWord(oldKey, newKey, opt, serial)) return false;
    return bStoreYomi(oldKey.pYomi);
  }
  if (!bAddWord(newKey, opt, nullptr, false)) return false;
  int32_t status = 0;
  if (!bPrepareYomi(oldKey.pYomi, &status, true)) return false;
  uint32_t i = 0;
  if (status == 1 && group_.bFindWordComments(oldKey, opt, &i)) {
    // The comments are copied out because loading the new reading replaces the contents of group_.
    CDicCommentList kept;
    if (!group_.bCopyComments(i, &kept)) return false;
    if (!bPrepareYomi(newKey.pYomi, &status, true)) return false;
    // The old word may stand for several parts of speech; only the comments of the one being
    // changed move along.
    kept.KeepOnly(static_cast<uint8_t>(oldKey.nHinshi > 0 ? oldKey.nHinshi : 0));
    if (nLoadYomiForUpdate(newKey.pYomi, true) != 1) return false;
    if (!group_.bAttachComments(newKey, opt, kept)) return false;
    if (!bStoreYomi(newKey.pYomi)) return false;
  }
  return bDeleteWord(oldKey, opt);
}

// Returns 1 when the lookup ran, 0 when it could not start and -1 when it failed. *status is 5 for
// a reading that is not stored and stays untouched on 0 and -1, so the return value must be tested
// first.
int32_t CSysDicFile::bFindWord(const DICWORDKEY& key, uint8_t presence[41], int32_t* found,
                               int32_t* status) {
  *found = 0;
  std::memset(presence, 0, 41);
  if (key.pYomi == nullptr || key.pHyoki == nullptr) return 0;
  group_.Reset();
  if (!group_.bSetReading(key.pYomi)) return 0;
  if (!bLoadBlockFor(key.pYomi, false)) return 0;
  int32_t result = 0;
  if (!block_.bLookup(this, &group_, codes_, &result, true)) return -1;
  if (result != 1) {
    *status = 5;
    return 1;
  }
  group_.list.GetHinshiPresence(group_.Key(), key, presence, found, status);
  group_.RefreshSummary();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Comments

bool CSysDicFile::bFindCommented(const DICWORDKEY& key, const DICSEARCHOPT* opt, uint32_t* i) {
  if (!CheckKey(key)) return false;
  bool same = false;
  // A failed load is also reported as DICERR_NOWORD here, unlike in bEditFoundWord, which keeps
  // the load's own error.
  if (nLoadYomiForUpdate(key.pYomi, true) != 1 ||
      !group_.list.bFindFrom(key, opt, i, true, &same)) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  return true;
}

// Takes the part of speech from the key even for a word that has just one, where bAddComment uses
// CommentKey.
bool CSysDicFile::bSetComment(const DICWORDKEY& key, const DICCOMMENTREC& c,
                              const DICSEARCHOPT* opt) {
  uint32_t i = 0;
  if (!bFindCommented(key, opt, &i)) return false;
  const uint8_t k = static_cast<uint8_t>(key.nHinshi > 0 ? key.nHinshi : 0);
  const bool ok = group_.list.EditWord(i, [&](CDicWordRec& w) { return w.bAddComment(c, k); });
  if (!ok) {
    // Drops the half-changed words from memory, so that a later operation cannot store them.
    group_.Reset();
    return false;
  }
  group_.RefreshSummary();
  return bStoreYomi(key.pYomi);
}

bool CSysDicFile::bAddComment(const DICWORDKEY& key, const DICCOMMENTREC& c,
                              const DICSEARCHOPT* opt) {
  uint32_t i = 0;
  if (!bFindCommented(key, opt, &i)) return false;
  CYomiEntryList& list = group_.list;
  // Works on a copy and puts it back only when the comment was added, so the listed word keeps its
  // old comments until then.
  CDicWordRec copy;
  if (!copy.bCopy(list.Word(i))) return false;
  if (list.bIsMarked(i)) {
    // A hidden word shows again with only the new comment.
    copy.DropComments();
    list.ClearMark(i);
  }
  if (!copy.bAddComment(c, CommentKey(copy, key.nHinshi))) {
    group_.Reset();
    return false;
  }
  if (!group_.bReplaceWord(copy, i)) return false;
  group_.RefreshSummary();
  return bStoreYomi(key.pYomi);
}

bool CSysDicFile::bDeleteComment(const DICWORDKEY& key, const DICCOMMENTREC& c,
                                 const DICSEARCHOPT* opt) {
  if (key.pYomi == nullptr || key.pHyoki == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  if (nLoadYomiForUpdate(key.pYomi, true) != 1) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  bool removed = false;
  CYomiEntryList& list = group_.list;
  for (uint32_t i = 0; i < list.nCount(); ++i) {
    bool same = false;
    uint32_t at = i;
    // Several words can match the key, so every index is tried and counts only if the search stops
    // right there. With matches at 2 and 5, i = 3 finds 5 and is skipped, and i = 5 is taken.
    if (!list.bFindFrom(key, opt, &at, true, &same) || at != i) continue;
    const uint8_t k = static_cast<uint8_t>(key.nHinshi > 0 ? key.nHinshi : 0);
    if (!list.Word(i).bCommentExists(c, k) && !list.Word(i).bCommentExists(c, 0)) continue;
    const bool ok = list.EditWord(i, [&](CDicWordRec& w) {
      // The comment under the part of speech goes first; the one stored without it is tried only
      // if that deletion fails.
      return w.bDeleteComment(c, k) || w.bDeleteComment(c, 0);
    });
    removed = removed || ok;
  }
  if (!removed) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  group_.RefreshSummary();
  return bStoreYomi(key.pYomi);
}

// Gives one comment per call. cont goes on from comment_pos_, a single position for the whole
// object, so a continued call must use the same key with no other comment query in between.
bool CSysDicFile::bGetComment(const DICWORDKEY& key, DICCOMMENTREC* out, const DICSEARCHOPT* opt,
                              bool cont, int32_t* status) {
  *status = 1;
  if (key.pYomi == nullptr || key.pHyoki == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  int32_t st = 0;
  uint32_t i = 0;
  bool same = false;
  if (!bPrepareYomi(key.pYomi, &st, false) || st != 1 ||
      !group_.list.bFindFrom(key, opt, &i, true, &same)) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  if (!cont) comment_pos_ = 0;
  const CDicWordRec& w = group_.list.Word(i);
  int pos = comment_pos_;
  int s = 1;
  if (!w.bGetComment(out, CommentKey(w, key.nHinshi), &pos, &s)) return false;
  // Kept only after success, so a failed call does not move the position.
  comment_pos_ = pos;
  *status = s;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Examples

template <typename Edit>
bool CSysDicFile::bEditFoundWord(const DICWORDKEY& key, const DICSEARCHOPT* opt, Edit edit) {
  // Runs edit on the word matching the key and stores the reading. When edit returns false nothing
  // is stored, so an edit may fail halfway without touching the file.
  if (!CheckKey(key)) return false;
  const int32_t present = nLoadYomiForUpdate(key.pYomi, true);
  if (present < 0) return false;
  uint32_t i = 0;
  bool same = false;
  if (present == 0 || !group_.list.bFindFrom(key, opt, &i, true, &same)) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  if (!group_.list.EditWord(i, edit)) return false;
  group_.RefreshSummary();
  return bStoreYomi(key.pYomi);
}

bool CSysDicFile::bAddExample(const DICWORDKEY& w1, const DICWORDKEY& w2, const uint8_t data[3],
                              const uint8_t extra[3], const DICSEARCHOPT* opt, bool update) {
  // The example is kept with x.k1, which need not be the caller's w1, so that word has to exist in
  // the dictionary.
  const OrderedExample x(w1, w2, data, extra);
  return bEditFoundWord(x.k1, opt, [&](CDicWordRec& w) {
    return w.bAddExample(x.k1, x.k2, x.d1, x.d2, update);
  });
}

bool CSysDicFile::bDeleteExample(const DICWORDKEY& w1, const DICWORDKEY& w2,
                                 const uint8_t data[3], const uint8_t extra[3],
                                 const DICSEARCHOPT* opt) {
  const OrderedExample x(w1, w2, data, extra);
  return bEditFoundWord(x.k1, opt,
                        [&](CDicWordRec& w) { return w.bDeleteExample(x.k1, x.k2, x.d1, x.d2); });
}

bool CSysDicFile::bSetExampleMarks(const DICWORDKEY& key, const DICITEMVIEW& items, bool both,
                                   const DICSEARCHOPT* opt) {
  return bEditFoundWord(key, opt, [&](CDicWordRec& w) {
    if (!w.bSetExampleArea(items, kExampleGroup, true)) return false;
    // If this second area is refused, the whole edit fails and the first one is not stored either.
    return !both || w.bSetExampleArea(items, kPairGroup, true);
  });
}

bool CSysDicFile::bSetWordData(const DICWORDKEY& key, const DICWORDDATA& d,
                               const DICSEARCHOPT* opt) {
  return bEditFoundWord(key, opt, [&](CDicWordRec& w) {
    return w.bSetWordData(d.pCodes, d.nCodesLen, d.pExtra, d.nExtraLen, d.pGrammar, d.nGrammarLen);
  });
}

}  // namespace ovra::dic
