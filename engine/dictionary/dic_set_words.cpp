// Registration, deletion, change and look-up of words in a set. Only the user dictionary is
// written: a change to a system or auxiliary word is stored as a user-dictionary copy that leads
// the word's group in the merged list.
#include <cstring>

#include "engine/dictionary/dic_attr.h"
#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_comment_list.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_set.h"
#include "engine/dictionary/dic_yomi_check.h"
#include "engine/dictionary/sys_dic_file.h"
#include "engine/dictionary/user_dic_file.h"

namespace ovra::dic {

namespace {

// A user list without an order table gets one naming every word in list order, so a word can
// be hidden by its mark.
bool bEnsureOrder(CYomiEntryList& list) {
  if (list.Order() != nullptr) return true;
  for (uint32_t k = 0; k < list.nCount(); ++k) {
    if (!list.bSetOrder(k, k)) return false;
  }
  return true;
}

// The word stays in the list and only its order entry is marked. A word the table does not name is
// therefore added at the end of the table first, as there would be nothing to mark.
bool bHideWord(CYomiEntryList& list, uint32_t i) {
  if (!bEnsureOrder(list) || list.Order() == nullptr) return false;
  if (list.Order()->nFind(i) < 0 && !list.bSetOrder(i, list.Order()->count)) return false;
  return list.bMark(i);
}

}  // namespace

bool CDicSet::bAddWord(const DICWORDKEY& key, const DICSETENV& env, const uint8_t* attr,
                       const DICPAIRREC* pair, bool mark) {
  return bAddWordImpl(key, env, attr, pair, mark, false, false);
}

bool CDicSet::bAddWordEx(const DICWORDKEY& key, const DICSETENV& env, const uint8_t* attr,
                         const DICPAIRREC* pair, bool kind_flag) {
  return bAddWordImpl(key, env, attr, pair, false, true, kind_flag);
}

// Adds the word as new if no equal word exists. Otherwise the equal word is brought to the front
// of the user dictionary's order: a user word is changed in place, while a word of another
// dictionary is copied into the user dictionary first.
bool CDicSet::bAddWordImpl(const DICWORDKEY& key, const DICSETENV& env, const uint8_t* attr,
                           const DICPAIRREC* pair, bool mark, bool ex, bool kind_flag) {
  const DICSEARCHOPT* opt = env.opt;
  if (!ovra::dic::bCheckYomi(key.pYomi) || !bCheckHyoki(key.pHyoki)) return false;
  if (!bPrepareYomi(key.pYomi, env, true)) return false;
  CDicWordRec nw;
  if (!nw.bFromKey(key)) return false;
  if (mark) nw.OrClassByte(0x01);
  if (attr != nullptr && !nw.bSetAttrFromRecord(attr)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const bool with_pair = pair != nullptr && pair->nLen2 != 0;
  CUserDicFile* user = pUser();
  auto add_new = [&]() {
    if (with_pair && !nw.bAttachPairRecord(*pair)) return false;
    return ex ? user->bAddEntryEx(yomi_, nw, opt, 0, kind_flag) : user->bAddEntry(yomi_, nw, opt, 0);
  };
  if (!bHasHits()) return add_new();

  // Two searches decide whether the word exists: by key over the group leaders, then by comparison
  // over the words of all dictionaries. The match by key takes precedence, but a replaceable entry
  // does not count there.
  int32_t key_target = -1;
  uint32_t pos = 0;
  if (bFindCand(key, opt, &pos, true)) {
    const CDicWordRec* found = pTakeEntry(pos);
    if (found != nullptr && !found->Attr().bIsReplaceable()) key_target = static_cast<int32_t>(pos);
  }
  uint32_t start = MakeCandId(0, kDicNoSystem);
  const int same = nFindInDics(nw, opt, &start, true);
  if (same == -1 && key_target < 0) return add_new();
  // A match by comparison may be any member of a group, so the change is made to the leader, which
  // stands for the whole group.
  const uint16_t target =
      key_target >= 0 ? cand_.nGet(static_cast<uint32_t>(key_target)) : cand_.nLeader(start);
  const int32_t target_pos = cand_.nFind(target);
  CDicWordRec* tw = pWordOf(target);
  if (tw == nullptr || target_pos < 0) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  const bool hidden = (target & kCandHidden) != 0;
  // Not joined means that the suppressor has no other word behind it in its group.
  const bool lone_suppressor =
      tw->bIsSuppressor() && (cand_.nGet(static_cast<uint32_t>(target_pos)) & kCandJoined) == 0;
  const int32_t kind = key.nKind;
  bool replaceable = false;
  CYomiEntryList& list = user->Group().list;
  if (CandDicNo(target) == kDicNoUser) {
    const uint32_t i = CandIndex(target);
    replaceable = tw->Attr().bIsReplaceable();
    if (replaceable) list.EditWord(i, [](CDicWordRec& r) { r.DropAttrGroups(); return 0; });
    if (hidden) {
      list.ClearMark(i);
      // The user words that follow in the same group lose their marks too.
      for (uint32_t p = static_cast<uint32_t>(target_pos) + 1;
           p < cand_.nCount() && (cand_.nGet(p - 1) & kCandJoined) != 0 &&
           CandDicNo(cand_.nGet(p)) == kDicNoUser;
           ++p)
        list.ClearMark(CandIndex(cand_.nGet(p)));
    }
    if (!list.bSetOrder(i, 0)) return false;
    if (!ex || (kind & 0xFFFF) == 2) user->TouchEntry(i);
    if (hidden || replaceable) user->Group().bSetWordKind(i, kind);
    if (lone_suppressor) user->Group().nSetKindUnmark(i, kind);
  } else {
    if (list.nCount() >= kMaxWordsPerYomi) {
      SetDicError(DICERR_READINGFULL);
      return false;
    }
    CDicWordRec copy;
    if (!copy.bCopy(*tw)) {
      SetDicError(DICERR_NOMEMORY);
      return false;
    }
    replaceable = copy.Attr().bIsReplaceable();
    if (replaceable) {
      copy.DropAttrGroups();
      copy.nSetKind(kind);
    }
    if (with_pair && !copy.bAttachPairRecord(*pair)) return false;
    if (!user->Group().bAppendWord(copy)) return false;
    // The copy was appended, so its index is the last one. Order position 0 makes it the first
    // user word in the walk of BuildCandList.
    const uint32_t c = list.nCount() - 1;
    if (!list.bSetOrder(c, 0)) return false;
    if (!ex || (kind & 0xFFFF) == 2) user->TouchEntry(c);
  }
  CDicYomiGroup& g = user->Group();
  // Clears the low five bits of the flag byte and keeps the upper three: 0x35 becomes 0x20.
  g.flagByte = static_cast<uint8_t>(g.flagByte & ~0x1F);
  if (!user->bStoreYomi(yomi_)) return false;
  cand_.Clear();
  // The duplicate error is set even when true is returned, so a caller must look at the result
  // before the error. True means that attributes were passed or that a hidden, replaceable or
  // suppressed word was brought back into use.
  SetDicError(DICERR_DUPLICATE);
  return attr != nullptr || hidden || replaceable || lone_suppressor;
}

// Deletes by hiding. A user word is marked in place; a word of another dictionary gets a user copy
// carrying the mark, which then leads the group and hides it. Every visible group whose leader
// matches is handled, and removing the key from the cache alone already counts as success.
bool CDicSet::bDeleteWord(const DICWORDKEY& key, const DICSETENV& env) {
  const DICSEARCHOPT* opt = env.opt;
  const bool in_cache = cache_ != nullptr && cache_->bRemoveKey(key);
  if (!bPrepareYomi(key.pYomi, env, true)) return false;
  auto none = [&]() {
    if (in_cache) return true;
    SetDicError(DICERR_NOWORD);
    return false;
  };
  if (!bHasHits()) return none();
  CUserDicFile* user = pUser();
  CYomiEntryList& list = user->Group().list;
  uint32_t handled = 0;
  // The merged list is not rebuilt inside the loop, and copies are appended to the user list, so
  // positions and word indexes stay valid until the end.
  const uint32_t count = cand_.nCount();
  for (uint32_t pos = 0; pos < count;) {
    const uint16_t leader = cand_.nGet(pos);
    const int32_t end = cand_.nGroupEnd(pos);
    pos = end > 0 ? static_cast<uint32_t>(end) : count;
    if ((leader & kCandHidden) != 0) continue;
    CDicWordRec* lw = pWordOf(leader);
    if (lw == nullptr || !lw->bMatchKey(key, opt, true, nullptr)) continue;
    // A part of speech of -1 means the whole word. Otherwise a word with several loses only the
    // one named: from a word with two, the first deletion excludes one and a second deletion hides
    // the word.
    const bool one_pos = key.nHinshi == -1;
    if (CandDicNo(leader) == kDicNoUser) {
      const uint32_t i = CandIndex(leader);
      if (!one_pos && lw->Attr().nCountHinshi(false) > 1) {
        list.EditWord(i, [&](CDicWordRec& r) { r.ExcludeHinshi(key.nHinshi); return 0; });
      } else if (!bHideWord(list, i)) {
        return false;
      }
    } else {
      if (list.nCount() >= kMaxWordsPerYomi) {
        SetDicError(DICERR_READINGFULL);
        return false;
      }
      CDicWordRec copy;
      if (!copy.bCopy(*lw)) {
        SetDicError(DICERR_NOMEMORY);
        return false;
      }
      // The count before appending is the index the copy will get. The copy needs its order entry
      // before it can be marked.
      const uint32_t d = list.nCount();
      if (!user->Group().bAppendWord(copy) || !bEnsureOrder(list) || !list.bSetOrder(d, d))
        return false;
      if (!one_pos && copy.Attr().nCountHinshi(false) > 1) {
        list.EditWord(d, [&](CDicWordRec& r) { r.ExcludeHinshi(key.nHinshi); return 0; });
      } else if (!bHideWord(list, d)) {
        return false;
      }
    }
    ++handled;
  }
  if (handled == 0) return none();
  const bool ok = user->bStoreYomi(yomi_);
  cand_.Clear();
  return ok;
}

// Takes the comments from the first group shown in the old written form that has the old part of
// speech and a fitting comment. True with *any false means there is nothing to carry over; false
// is kept for real failures.
bool CDicSet::bCollectComments(const DICWORDKEY& old_key, const DICWORDKEY& new_key,
                               const DICSETENV& env, CDicCommentList* out, bool* any) {
  *any = false;
  if (!bPrepareYomi(old_key.pYomi, env, true)) return false;
  uint32_t pos = 0;
  while (const CDicWordRec* e = pNextShownAs(old_key.pHyoki, env.opt, &pos)) {
    bool has_pos = false;
    for (int h = 0; h < e->Attr().nCountHinshi(true); ++h) {
      if (e->Attr().nGetHinshi(h, true) == old_key.nHinshi) has_pos = true;
    }
    // The user dictionary keys the comments it stores by part of speech, so a comment for the
    // old part of speech counts as well as one without a part of speech.
    if (!has_pos || !(e->bHasCommentFor(0) || e->bHasCommentFor(old_key.nHinshi))) continue;
    if (!e->bCopyComments(out)) return false;
    out->KeepOnly(static_cast<uint8_t>(new_key.nHinshi > 0 ? new_key.nHinshi : 0));
    *any = !out->bIsEmpty();
    return true;
  }
  return true;
}

// Must follow the adding of the word, as the comments are attached within the user dictionary's
// group and then stored with the reading.
bool CDicSet::bAttachComments(const DICWORDKEY& key, const DICSETENV& env,
                              const CDicCommentList& list) {
  if (!bPrepareYomi(key.pYomi, env, true)) return false;
  if (!pUser()->Group().bAttachComments(key, env.opt, list)) return false;
  const bool ok = pUser()->bStoreYomi(yomi_);
  cand_.Clear();
  return ok;
}

// Stores the new word first and deletes the old one last, so a failure on the way leaves the old
// word in place. Comments are collected before anything else, while the old word can still be
// found.
bool CDicSet::bChangeWord(const DICWORDKEY& old_key, const DICWORDKEY& new_key,
                          const DICSETENV& env) {
  const DICSEARCHOPT* opt = env.opt;
  CDicCommentList comments;
  bool have_comments = false;
  if (!bCollectComments(old_key, new_key, env, &comments, &have_comments)) return false;
  // Under a different reading the change is an add followed by a delete. bAddWord also returns
  // false for a plain duplicate, which ends the change with the old word untouched.
  if (nCompareBytes(old_key.pYomi, new_key.pYomi) != 0) {
    if (!bAddWord(new_key, env, nullptr, nullptr, false)) return false;
    if (have_comments && !bAttachComments(new_key, env, comments)) return false;
    return bDeleteWord(old_key, env);
  }
  if (!bPrepareYomi(new_key.pYomi, env, true)) return false;
  if (!bHasHits()) {
    SetDicError(DICERR_NOWORD);
    return false;
  }
  const bool form_change = nCompareWide(old_key.pHyoki, new_key.pHyoki) != 0 ||
                           old_key.nHinshi != new_key.nHinshi;
  if (!form_change && old_key.nKind == new_key.nKind) {
    SetDicError(DICERR_DUPLICATE);
    return false;
  }
  CUserDicFile* user = pUser();
  CYomiEntryList& list = user->Group().list;
  uint32_t pos = 0;
  // The target word already exists. Unless it is replaceable, that is a duplicate when the form
  // changes, or when the word already has the wanted kind; what remains is a change of kind.
  if (bFindCand(new_key, opt, &pos, true)) {
    const uint16_t id = cand_.nGet(pos);
    CDicWordRec* e = pWordOf(id);
    if (e == nullptr) {
      SetDicError(DICERR_BADARG);
      return false;
    }
    const bool replaceable = e->Attr().bIsReplaceable();
    const bool several = e->Attr().nCountHinshi(false) > 1;
    if (!replaceable && (form_change || e->nGetKind() == (new_key.nKind & 0xFFFF))) {
      SetDicError(DICERR_DUPLICATE);
      return false;
    }
    if (CandDicNo(id) == kDicNoUser) {
      const uint32_t c = CandIndex(id);
      if (replaceable) list.EditWord(c, [](CDicWordRec& r) { r.DropAttrGroups(); return 0; });
      if (!several) {
        user->Group().bSetWordKind(c, new_key.nKind);
        user->TouchEntry(c);
      } else {
        // The kind belongs to the whole word, but only one part of speech is to change. For a word
        // with parts of speech 3 and 5 and a change to 3, a new word with 3 is stored at the front
        // and the old one keeps 5.
        if (list.nCount() >= kMaxWordsPerYomi) {
          SetDicError(DICERR_READINGFULL);
          return false;
        }
        CDicWordRec nw;
        if (!nw.bFromKey(new_key)) return false;
        if (have_comments && !nw.bSetComments(comments)) return false;
        if (!user->Group().bAppendWord(nw)) return false;
        const uint32_t n = list.nCount() - 1;
        if (!list.bSetOrder(n, 0)) return false;
        user->TouchEntry(n);
        list.EditWord(c, [&](CDicWordRec& r) { r.ExcludeHinshi(new_key.nHinshi); return 0; });
      }
    } else {
      if (list.nCount() >= kMaxWordsPerYomi) {
        SetDicError(DICERR_READINGFULL);
        return false;
      }
      CDicWordRec copy;
      if (!copy.bCopy(*e)) {
        SetDicError(DICERR_NOMEMORY);
        return false;
      }
      if (replaceable) copy.DropAttrGroups();
      copy.nSetKind(new_key.nKind);
      if (have_comments && !copy.bSetComments(comments)) return false;
      if (!user->Group().bAppendWord(copy)) return false;
      const uint32_t n = list.nCount() - 1;
      if (!list.bSetOrder(n, 0)) return false;
      user->TouchEntry(n);
    }
    if (!user->bStoreYomi(yomi_)) return false;
    cand_.Clear();
    // If only the kind changed, old and new key name the same word, and deleting the old one would
    // hide what was just stored.
    if (!form_change) return true;
    return bDeleteWord(old_key, env);
  }
  CDicWordRec nw;
  if (!nw.bFromKey(new_key)) return false;
  if (have_comments && !nw.bSetComments(comments)) return false;
  if (!user->bAddEntry(yomi_, nw, opt, 0)) return false;
  cand_.Clear();
  return bDeleteWord(old_key, env);
}

// Results: 0 found, 3 written form present but not with this part of speech, 4 no such written
// form, 5 no such reading, 6 found with another kind. presence must arrive zeroed, because entries
// are only set to 1 here and the count takes in every non-zero one.
bool CDicSet::bFindWord(const DICWORDKEY& key, uint8_t presence[41], int32_t* count,
                        int32_t* result, const DICSETENV& env) {
  *count = 0;
  if (!bPrepareYomi(key.pYomi, env, false)) return false;
  if (!bHasHits()) {
    *result = 5;
    return true;
  }
  bool seen = false, kind_mismatch = false;
  uint32_t pos = 0;
  while (const CDicWordRec* e = pNextShownAs(key.pHyoki, env.opt, &pos)) {
    seen = true;
    // Kinds are compared as bits, so a key kind of 3 accepts words of kind 1 or 2 but not 4.
    const bool kind_ok = (e->nGetKind() & key.nKind) != 0;
    const int n = e->Attr().nCountHinshi(true);
    for (int h = 0; h < n; ++h) {
      const int hinshi = e->Attr().nGetHinshi(h, true);
      if (hinshi < 1 || hinshi > kHinshiCount) continue;
      if (key.nHinshi == -1) {
        if (kind_ok) {
          if (presence != nullptr) presence[hinshi - 1] = 1;
        } else {
          kind_mismatch = true;
        }
      } else if (hinshi == key.nHinshi) {
        // For a given part of speech the first entry that has it decides, even with the wrong
        // kind; later groups are not looked at.
        if (kind_ok) {
          if (presence != nullptr) presence[hinshi - 1] = 1;
          *count = 1;
          *result = 0;
        } else {
          *result = 6;
        }
        return true;
      }
    }
  }
  if (key.nHinshi == -1) {
    int32_t marked = 0;
    for (int k = 0; presence != nullptr && k < kHinshiCount; ++k) marked += presence[k] != 0;
    *count = marked;
    *result = marked != 0 ? 0 : kind_mismatch ? 6 : seen ? 3 : 4;
    return true;
  }
  *result = seen ? 3 : 4;
  return true;
}

// The cache is optional and the outcome of marking it is ignored; only the user dictionary decides
// the result.
bool CDicSet::bRememberWord(const DICWORDKEY& key) {
  if (cache_ != nullptr) cache_->bMarkByKey(key);
  return pUser()->bSetTrailerFromHinshi(key.pYomi, key.nHinshi);
}

}  // namespace ovra::dic
