// Search side of CDicSet: preparing a reading in all dictionaries, the merged candidate list,
// and the look-up commands of the conversion engine.
#include <cstring>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_set.h"
#include "engine/dictionary/sys_dic_file.h"
#include "engine/dictionary/dic_yomi_group.h"
#include "engine/dictionary/dic_yomi_len.h"

namespace ovra::dic {

namespace {

// Ids carry a 10-bit word index: at most 1,024 system and auxiliary entries are listed.
constexpr uint32_t kMaxListed = 1024;

}  // namespace

// hit_ describes the reading prepared last by bPrepareYomi or taken over by UseWalkGroups, so the
// answer changes with each of those calls.
bool CDicSet::bHasHits() const {
  for (bool h : hit_) {
    if (h) return true;
  }
  return false;
}

// Ids number the dictionaries from 1, so 1 is subtracted to index dic_. The result points into the
// group the dictionary holds at the moment; preparing another reading replaces those words, so the
// pointer must not be kept across bPrepareYomi.
CDicWordRec* CDicSet::pWordOf(uint32_t id) const {
  const int d = CandDicNo(id) - 1;
  if (d < 0 || d >= kDicsPerSet || dic_[d] == nullptr || !hit_[d]) return nullptr;
  CYomiEntryList& list = dic_[d]->Group().list;
  const uint32_t i = CandIndex(id);
  return i < list.nCount() ? &list.Word(i) : nullptr;
}

// The reading flag byte is what the reading's words carry (the OR of their contributions, kept
// as the group's summary byte): partner words, relation codes, comments, a learnt trailer. The
// group's own flag byte holds the reading value, which the look-up reports separately.
uint8_t CDicSet::nReadingFlags() const {
  uint8_t f = 0;
  for (int d = 0; d < kDicsPerSet; ++d) {
    if (hit_[d]) f = static_cast<uint8_t>(f | dic_[d]->Group().summaryByte);
  }
  return f;
}

// Gives the written form of w under the prepared reading. The options are copied so that mode 3,
// in which bNextCand steps through several variants of one entry, can be turned into mode 0
// without changing the caller's options.
bool CDicSet::bShown(const CDicWordRec& w, const DICSEARCHOPT* opt, char16_t out[65]) const {
  uint32_t len = 0;
  uint32_t state = 0;
  DICSEARCHOPT o = *opt;
  if (o.nSearchMode == 3) o.nSearchMode = 0;
  return w.bGetWritten(yomi_, out, &len, &o, &state);
}

// Loads the groups for a reading from every open dictionary and makes sure the merged list belongs
// to it. Only status 1 counts as a hit. A reading found nowhere is still a success, so callers
// test bHasHits or the list afterwards.
bool CDicSet::bPrepareYomi(const uint8_t* yomi, const DICSETENV& env, bool force) {
  const uint32_t len = YomiLen(yomi);
  if (len > kMaxYomiBytes) {
    SetDicError(DICERR_YOMI_TOOLONG);
    return false;
  }
  if (!bOpenAll()) return false;
  for (int d = 0; d < kDicsPerSet; ++d) {
    hit_[d] = false;
    if (dic_[d] == nullptr) continue;
    int32_t status = 0;
    if (!dic_[d]->bPrepareYomi(yomi, &status, force)) return false;
    hit_[d] = status == 1;
  }
  std::memcpy(yomi_, yomi, len);
  yomi_[len] = 0;
  if (force) cand_.Clear();
  // A list already built for this reading is reused, so new options in env have no effect until it
  // is rebuilt. Force clears it first, which the writing commands need because they edit the
  // groups by the positions and ids in the list.
  if (!cand_.bSameReading(yomi_)) BuildCandList(env);
  return true;
}

// Builds the list from groups the dictionaries already hold, without looking the reading up. yomi_
// must be filled first, because a dictionary counts only if the caller took it and its loaded
// group has that same reading. A reading that is too long is cut here, not refused as in
// bPrepareYomi.
void CDicSet::UseWalkGroups(const bool taken[6], const uint8_t* yomi, const DICSETENV& env) {
  const uint32_t len = YomiLen(yomi) <= kMaxYomiBytes ? YomiLen(yomi) : kMaxYomiBytes;
  std::memcpy(yomi_, yomi, len);
  yomi_[len] = 0;
  for (int d = 0; d < kDicsPerSet; ++d)
    hit_[d] = taken[d] && dic_[d] != nullptr && dic_[d]->Group().bSameReading(yomi_);
  cand_.Clear();
  BuildCandList(env);
}

// Returns the comparison result of the first word that matches, or -1 for none, and replaces
// *start_id with the id of that word. On -1 the start id is left as it was.
int CDicSet::nFindInDics(const CDicWordRec& word, const DICSEARCHOPT* opt, uint32_t* start_id,
                         bool include_user) {
  const int d0 = CandDicNo(*start_id) - 1;
  if (d0 < 0) return -1;
  const int last = include_user ? kSetUser : kSetUser - 1;
  for (int d = d0; d <= last; ++d) {
    if (!hit_[d]) continue;
    const CYomiEntryList& list = dic_[d]->Group().list;
    // The word index of the start id applies to its own dictionary only. A start at word 3 of
    // dictionary 2 looks at words 3, 4 and so on there, then begins at word 0 in dictionary 3.
    for (uint32_t j = d == d0 ? CandIndex(*start_id) : 0; j < list.nCount(); ++j) {
      int r = list.Word(j).nCompare(yomi_, word, opt, include_user);
      if (r == -1) continue;
      *start_id = MakeCandId(j, d + 1);
      // A user word that leads the group stands for the whole group, so its comparison result
      // replaces that of the matched word. *start_id still names the matched word; bAddWordImpl
      // asks for the leader itself.
      if (include_user) {
        const uint16_t leader = cand_.nLeader(*start_id);
        const CDicWordRec* lw = leader != 0xFFFF && CandDicNo(leader) == kDicNoUser
                                    ? pWordOf(leader)
                                    : nullptr;
        if (lw != nullptr) r = lw->nCompare(yomi_, word, opt, true);
      }
      return r;
    }
  }
  return -1;
}

// Lists the ids of all hits, arranged in groups of equal words. kCandJoined on an entry means that
// the next entry belongs to the same group, so the last member of a group lacks it. The preferred
// dictionary comes first, then the others by number, and the user words are worked in last because
// they may lead or move existing groups.
void CDicSet::BuildCandList(const DICSETENV& env) {
  const DICSEARCHOPT* opt = env.opt;
  cand_.Clear();
  // nPrefDic counts from 0 and may not name the user dictionary. The range test must stand before
  // hit_ is indexed; without a hit in that dictionary the list is built as if there were no
  // preference.
  const int pref = env.bPrefDic != 0 && env.nPrefDic >= 0 && env.nPrefDic < kSetUser &&
                           hit_[env.nPrefDic]
                       ? env.nPrefDic
                       : -1;
  uint32_t total = 0;
  if (pref >= 0) {
    const CYomiEntryList& list = dic_[pref]->Group().list;
    for (uint32_t n = 0; n < list.nCount() && n < kMaxListed; ++n)
      cand_.bAppend(MakeCandId(n, pref + 1));
    total = list.nCount();
  }
  for (int d = 0; d < kSetUser; ++d) {
    if (!hit_[d] || d == pref) continue;
    const CYomiEntryList& list = dic_[d]->Group().list;
    for (uint32_t j = 0; j < list.nCount() && total + j <= kMaxListed; ++j) {
      const CDicWordRec& w = list.Word(j);
      int32_t anchor = -1;
      // Finds the first word of dictionary a that equals w and sets anchor to its place in the
      // list. Anchor stays negative when there is no equal word or its id was not listed.
      auto look = [&](int a) {
        const CYomiEntryList& other = dic_[a]->Group().list;
        for (uint32_t k = 0; k < other.nCount(); ++k) {
          if (other.Word(k).nCompare(yomi_, w, opt, false) == 0) {
            anchor = cand_.nFind(MakeCandId(k, a + 1));
            return;
          }
        }
      };
      // With a preferred dictionary only its words can gather others into a group. Otherwise the
      // dictionaries before d are tried in order until one gives an anchor.
      if (pref >= 0) {
        look(pref);
      } else {
        for (int a = 0; a < d && anchor < 0; ++a) {
          if (hit_[a]) look(a);
        }
      }
      const uint16_t id = MakeCandId(j, d + 1);
      // The end is one past the last member of the group. For a group at positions 4 and 5 it is
      // 6: the new id goes in at 6, and entry 5, until now the last, gets kCandJoined to link
      // them.
      int32_t end = anchor >= 0 ? cand_.nGroupEnd(static_cast<uint32_t>(anchor)) : -1;
      if (end > 0 && cand_.bInsert(static_cast<uint32_t>(end), id)) {
        cand_.Set(static_cast<uint32_t>(end - 1),
                  static_cast<uint16_t>(cand_.nGet(static_cast<uint32_t>(end - 1)) | kCandJoined));
      } else {
        cand_.bAppend(id);
      }
    }
    total += list.nCount();
  }
  if (hit_[kSetUser]) {
    const CYomiEntryList& list = dic_[kSetUser]->Group().list;
    const DICORDERTABLE* order = list.Order();
    // Display order: the order table, then any word the table does not name (so no word of a
    // damaged or partial table is lost).
    std::vector<uint16_t> walk;
    std::vector<bool> seen(list.nCount(), false);
    if (order != nullptr) {
      for (uint32_t p = 0; p < order->count; ++p) {
        const uint16_t v = order->values[p];
        // The low 10 bits are the word index, and the hidden mark shares the same value. An index
        // outside the list or one already seen is dropped, so each word enters the walk once.
        const uint32_t i = v & 0x3FF;
        if (i >= list.nCount() || seen[i]) continue;
        seen[i] = true;
        walk.push_back(static_cast<uint16_t>(i | (v & kCandHidden)));
      }
    }
    for (uint32_t i = 0; i < list.nCount(); ++i) {
      if (!seen[i]) walk.push_back(static_cast<uint16_t>(i));
    }
    // cursor is where the next user word with a serial number goes. Such words and their groups
    // therefore line up at the front in walk order, while other user words join a group or go to
    // the end.
    uint32_t cursor = 0;
    for (uint16_t v : walk) {
      const uint32_t i = v & 0x3FF;
      const CDicWordRec& w = list.Word(i);
      const uint16_t id = static_cast<uint16_t>(MakeCandId(i, kDicNoUser) | (v & kCandHidden));
      uint32_t k = 0;
      // A user word that matches another user word joins that word's group and takes no place of
      // its own. If the group lies before cursor, the insertion shifts the list: with the match at
      // 0 and cursor 2, cursor becomes 3.
      if (list.bFindFirstMatch(yomi_, w, opt, &k, i) && k != i) {
        const int32_t at = cand_.nFind(MakeCandId(k, kDicNoUser));
        if (cand_.bJoinAfter(id, MakeCandId(k, kDicNoUser)) && at >= 0 &&
            static_cast<uint32_t>(at) < cursor)
          ++cursor;
        continue;
      }
      uint32_t start = MakeCandId(0, kDicNoSystem);
      const bool same = nFindInDics(w, opt, &start, false) != -1;
      if ((w.nFlagsA() & CDicWordRec::kA_Serial) != 0 && w.nSerial() != 0) {
        if (!cand_.bInsert(cursor, id)) continue;
        // The matching dictionary group is pulled up behind the user word just inserted. With
        // cursor 1 and a group of two, the word sits at 1, the group at 2 and 3, and cursor
        // becomes 4. The position is checked before joining, since the flag would otherwise tie
        // the word to an unrelated neighbour.
        if (same && cand_.bMoveGroup(cursor + 1, start)) {
          const int32_t moved = cand_.nFind(start);
          if (moved >= 0 && cand_.nGroupStart(static_cast<uint32_t>(moved)) == cursor + 1) {
            cand_.Set(cursor, static_cast<uint16_t>(cand_.nGet(cursor) | kCandJoined));
            const int32_t end = cand_.nGroupEnd(cursor);
            cursor = end > 0 ? static_cast<uint32_t>(end) : cand_.nCount();
            continue;
          }
        }
        ++cursor;
      } else if (same) {
        const int32_t at = cand_.nFind(start);
        const uint32_t gs = cand_.nGroupStart(static_cast<uint32_t>(at));
        cand_.bInsert(gs, static_cast<uint16_t>(id | kCandJoined));
      } else {
        cand_.bAppend(id);
      }
    }
  }
  cand_.SetReading(yomi_);
}

// Gives the entry at a group's first position. A word on its own is returned directly from its
// dictionary; a group is merged into scratch_, so that result lasts only until the next call.
// Positions outside the list give null.
const CDicWordRec* CDicSet::pTakeEntry(uint32_t pos) {
  const uint16_t id = cand_.nGet(pos);
  if (id == 0xFFFF) return nullptr;
  if ((id & kCandJoined) == 0) return pWordOf(id);
  scratch_.Reset();
  const CDicWordRec* leader = pWordOf(id);
  for (uint32_t p = pos; p < cand_.nCount(); ++p) {
    const uint16_t m = cand_.nGet(p);
    const CDicWordRec* w = pWordOf(m);
    if (w != nullptr && !scratch_.bMerge(*w, CandDicNo(m) == kDicNoSystem, false)) return nullptr;
    if ((m & kCandJoined) == 0) break;
  }
  // The merged record is built anew on each call, so the variant step, which bNextCand keeps on
  // the leader, has to be copied over.
  if (leader != nullptr) scratch_.SetVariantStep(leader->nVariantStep());
  return &scratch_;
}

// Gives the next visible group whose merged entry is written as hyoki. *pos is moved past a group
// before the group is judged, so a caller can repeat the call with the same pos until it gets
// null.
const CDicWordRec* CDicSet::pNextShownAs(const char16_t* hyoki, const DICSEARCHOPT* opt,
                                         uint32_t* pos) {
  // Both buffers start as zeros and are compared over their full size, so a form that merely
  // begins with the wanted text does not match.
  char16_t want[65] = {};
  for (uint32_t i = 0; i < kMaxHyokiChars && hyoki[i] != 0; ++i) want[i] = hyoki[i];
  while (*pos < cand_.nCount()) {
    const uint16_t leader = cand_.nGet(*pos);
    const int32_t end = cand_.nGroupEnd(*pos);
    const uint32_t here = *pos;
    *pos = end > 0 ? static_cast<uint32_t>(end) : cand_.nCount();
    if ((leader & kCandHidden) != 0) continue;
    const CDicWordRec* e = pTakeEntry(here);
    char16_t shown[65] = {};
    if (e == nullptr || !bShown(*e, opt, shown)) continue;
    if (std::memcmp(shown, want, sizeof(want)) == 0) return e;
  }
  return nullptr;
}

// Tests only the leader of each visible group, from *pos on. On success *pos is the match itself,
// not the place after it; on failure it is unchanged.
bool CDicSet::bFindCand(const DICWORDKEY& key, const DICSEARCHOPT* opt, uint32_t* pos, bool excl) {
  for (uint32_t p = *pos; p < cand_.nCount();) {
    const uint16_t leader = cand_.nGet(p);
    const int32_t end = cand_.nGroupEnd(p);
    const uint32_t next = end > 0 ? static_cast<uint32_t>(end) : cand_.nCount();
    if ((leader & kCandHidden) == 0) {
      const CDicWordRec* w = pWordOf(leader);
      if (w != nullptr && w->bMatchKey(key, opt, excl, nullptr)) {
        *pos = p;
        return true;
      }
    }
    p = next;
  }
  return false;
}

// Looks up the partner word under its own reading and takes data and area from it, then prepares
// yomi again, because the caller's list positions belong to that reading. e must be a copy, since
// its source group is replaced on the way. A partner that is not found still gives true, with zero
// lengths.
bool CDicSet::bResolvePair(const CDicWordRec& e, DICCANDDATA* data, DICITEMVIEW* area,
                           const uint8_t* yomi, const DICSETENV& env) {
  const CDicPairRec* pair = e.Pair();
  uint8_t reading[kMaxYomiBytes + 1] = {};
  std::memcpy(reading, pair->text2, pair->nLen2 <= kMaxYomiBytes ? pair->nLen2 : kMaxYomiBytes);
  char16_t shown[65] = {};
  uint32_t len = 0;
  DICSEARCHOPT o = *env.opt;
  if (o.nSearchMode == 3) o.nSearchMode = 0;
  if (!e.bGetWritten(reading, shown, &len, &o, nullptr)) len = 0;
  // The partner is written as the end of the entry's form. With a form of 5 characters and nByte2
  // of 2, characters 3 and 4 are taken; a larger nByte2 is limited to the whole form.
  const uint32_t n = pair->nByte2 < len ? pair->nByte2 : len;
  char16_t tail[65] = {};
  std::memcpy(tail, shown + (len - n), n * sizeof(char16_t));
  uint8_t rec2[15] = {};
  std::memcpy(rec2 + 9, pair->attr2, 6);
  CDicAttr attr;
  const bool has_attr = attr.bFromAttrRecord(rec2);
  const int count = has_attr ? attr.nCountHinshi(false) : 0;
  if (area != nullptr) {
    area->nPart1 = 0;
    area->nPart2 = 0;
  }
  if (!bPrepareYomi(reading, env, false)) return false;
  bool found = false;
  uint32_t pos = 0;
  if (bHasHits()) {
    DICWORDKEY key{reading, tail, count >= 1 ? attr.nGetHinshi(0, false) : -1, 7};
    if (count <= 1) {
      found = bFindCand(key, env.opt, &pos, true);
    } else {
      // Each search starts at the last match, not at the front. If the first part of speech is
      // found at 2 and the second at 4, position 4 is used; a part of speech without a match
      // leaves the position alone.
      uint32_t at = 0;
      for (int h = 0; h < count; ++h) {
        key.nHinshi = attr.nGetHinshi(h, false);
        uint32_t p = at;
        if (bFindCand(key, env.opt, &p, true)) {
          found = true;
          pos = at = p;
        }
      }
    }
  }
  if (found) {
    // The partner's data has to be fetched before yomi is prepared again, because that replaces
    // the groups w comes from.
    const CDicWordRec* w = pTakeEntry(pos);
    if (w != nullptr) w->GetBlobs(data, area);
    return bPrepareYomi(yomi, env, false);
  }
  if (!bPrepareYomi(yomi, env, false)) return false;
  if (data != nullptr) {
    data->nLen1 = 0;
    data->nLen2 = 0;
  }
  return true;
}

bool CDicSet::bFillRecords(const CDicWordRec& e, DICCANDDATA* data, DICITEMVIEW* area,
                           bool resolve, const uint8_t* yomi, const DICSETENV& env) {
  if (!resolve || e.Pair() == nullptr) {
    e.GetBlobs(data, area);
    return true;
  }
  // The resolution prepares other readings, which replaces the words the entry points into.
  CDicWordRec copy;
  if (!copy.bCopy(e)) return false;
  if (copy.nFlagsB() < CDicWordRec::kB_Part2) {
    bResolvePair(copy, data, area, yomi, env);
    return true;
  }
  // Here the entry keeps its own data and only borrows the partner's example area, which is set in
  // the copy under both groups. Two zero part lengths mean there is nothing to borrow, and the
  // copy is used as it is.
  DICITEMVIEW priv{};
  if (area != nullptr) priv = *area;
  if (!bResolvePair(copy, data, area != nullptr ? &priv : nullptr, yomi, env)) return true;
  bool ok = priv.nPart1 + priv.nPart2 == 0;
  if (!ok) {
    ok = copy.bSetExampleArea(priv, kExampleGroup, false) &&
         copy.bSetExampleArea(priv, kPairGroup, false);
  }
  if (!ok) return false;
  copy.GetBlobs(data, area);
  return true;
}

// Delivers the next candidate from collect_ on. The end of the list is not a failure: it gives
// true with nStatus 0. False comes only from filling the records.
bool CDicSet::bNextCand(DICCANDREC* rec, DICCANDDATA* data, DICITEMVIEW* area,
                        bool resolve_pair, const DICSETENV& env) {
  const DICSEARCHOPT* opt = env.opt;
  while (collect_ < cand_.nCount()) {
    const uint32_t pos = collect_;
    const uint16_t leader = cand_.nGet(pos);
    const int32_t end = cand_.nGroupEnd(pos);
    const uint32_t next = end > 0 ? static_cast<uint32_t>(end) : cand_.nCount();
    if ((leader & kCandHidden) != 0) {
      collect_ = next;
      continue;
    }
    const CDicWordRec* e = pTakeEntry(pos);
    if (e == nullptr || e->bIsSuppressor() || e->Attr().nCountHinshi(true) < 1 ||
        !e->bMatchesCondition(rec->pCond)) {
      collect_ = next;
      continue;
    }
    CDicWordRec* lw = pWordOf(leader);
    rec->nCandId = 0;
    if (!e->bFillCandidate(rec, opt)) {
      if (lw != nullptr) lw->SetVariantStep(0);
      collect_ = next;
      continue;
    }
    // In mode 3, an id with either of its top two bits set means that the entry may have more
    // variants. collect_ then stays on the group and the leader's step goes up by one; once
    // bFillCandidate finds no further form, the step returns to 0 and the walk moves on.
    if (opt->nSearchMode == 3 && (rec->nCandId & 0xC000) != 0) {
      if (lw != nullptr) lw->SetVariantStep(lw->nVariantStep() + 1);
    } else {
      collect_ = next;
    }
    if (rec->pAttr != nullptr) {
      if ((e->nClassByte() & 0x08) == 0) rec->pAttr[6] |= 0x20;
      if (e->nGetKind() != 1) rec->pAttr[7] |= 0x08;
    }
    const bool ok = bFillRecords(*e, data, area, resolve_pair, yomi_, env);
    // The mask removes the list's own marks from the leader, and the OR keeps the bits
    // bFillCandidate has put into the id.
    rec->nCandId |= leader & kCandIdMask;
    rec->nStatus = 1;
    rec->nFlagByte = nReadingFlags();
    if (rec->pAttr != nullptr) rec->pAttr[8] = static_cast<uint8_t>(rec->nFlagByte);
    return ok;
  }
  rec->nStatus = 0;
  return true;
}

bool CDicSet::bSearch(DICCANDREC* rec, DICCANDDATA* data, DICITEMVIEW* area,
                      const DICSETENV& env) {
  rec->nStatus = 0;
  if (!bPrepareYomi(rec->pYomi, env, false)) return false;
  collect_ = 0;
  return bNextCand(rec, data, area, area != nullptr, env);
}

// Continues from collect_ without preparing anything, so the reading prepared by bSearch must
// still be the current one.
bool CDicSet::bSearchNext(DICCANDREC* rec, DICCANDDATA* data, DICITEMVIEW* area,
                          const DICSETENV& env) {
  rec->nStatus = 0;
  return bNextCand(rec, data, area, area != nullptr, env);
}

// The id may name any member of a group; the data comes from the group as a whole, but the id
// handed back is the one asked for. An id that is not in the list gives true with nStatus 0.
bool CDicSet::bGetCandInfo(DICCANDREC* rec, DICCANDDATA* data, DICITEMVIEW* area,
                           const DICSETENV& env) {
  rec->nStatus = 0;
  if (!bPrepareYomi(rec->pYomi, env, false)) return false;
  const uint32_t id = rec->nCandId & kCandIdMask;
  const int32_t pos = cand_.nFind(id);
  if (pos < 0) return true;
  const CDicWordRec* e = pTakeEntry(cand_.nGroupStart(static_cast<uint32_t>(pos)));
  if (e == nullptr) return true;
  rec->nCandId = 0;
  if (!e->bFillCandidate(rec, env.opt)) return false;
  rec->nCandId |= id;
  const bool ok = data == nullptr && area == nullptr
                      ? true
                      : bFillRecords(*e, data, area, true, yomi_, env);
  rec->nStatus = 1;
  return ok;
}

bool CDicSet::bGetCandInfoW(DICCANDREC* rec, const DICSETENV& env) {
  if (!bOpenForWriting()) return false;
  return bGetCandInfo(rec, nullptr, nullptr, env);
}

// Only asks whether the reading exists and leaves yomi_, hit_ and the candidate list alone.
// nStatus becomes 2 when no dictionary has the reading but at least one answered with status 2.
bool CDicSet::bCheckYomi(DICCANDREC* rec) {
  if (!bOpenForWrite && !bSetAccess(kDicAccessRead)) return false;
  if (!bOpenAll()) return false;
  uint8_t attr[15] = {};
  bool found = false, longer = false;
  int32_t value = 0;
  // The user dictionary is asked first because the first hit supplies nValue, while the summary
  // bytes of all hits are combined.
  static const int kOrder[kDicsPerSet] = {kSetUser, 0, 1, 2, 3, 4};
  for (int d : kOrder) {
    if (dic_[d] == nullptr) continue;
    uint8_t summary[4] = {};
    int32_t v = 0, status = 0;
    if (!dic_[d]->bLookupYomi(rec->pYomi, summary, &v, &status)) return false;
    if (status == 1) {
      for (int k = 0; k < 4; ++k) attr[9 + k] |= summary[k];
      attr[8] |= dic_[d]->Group().summaryByte;
      if (!found) value = v;
      found = true;
    } else if (status == 2) {
      longer = true;
    }
  }
  if (found) {
    if (rec->pAttr != nullptr) std::memcpy(rec->pAttr, attr, 15);
    rec->nStatus = 1;
    rec->nFlagByte = attr[8];
    rec->nValue = value;
  } else {
    rec->nStatus = longer ? 2 : 0;
  }
  return true;
}

bool CDicSet::bCandQuery(DICCANDREC* rec, DICNOTEREC* note, bool prepare, const DICSETENV& env) {
  if (prepare && !bPrepareYomi(rec->pYomi, env, false)) return false;
  query_ = 0;
  query_state_ = 0;
  return bCandQueryNext(rec, note, env);
}

// Hands out one comment line per call, with query_ as the place reached. The entry is found again
// from the id each time, so the caller must keep passing the same id with the same reading
// prepared.
bool CDicSet::bCandQueryNext(DICCANDREC* rec, DICNOTEREC* note, const DICSETENV& env) {
  rec->nStatus = 0;
  const int32_t pos = cand_.nFind(rec->nCandId & kCandIdMask);
  if (pos < 0 || note == nullptr) return true;
  const uint32_t start = cand_.nGroupStart(static_cast<uint32_t>(pos));
  if ((cand_.nGet(start) & kCandHidden) != 0) return true;
  const CDicWordRec* e = pTakeEntry(start);
  if (e == nullptr || e->bIsSuppressor()) return true;
  int p = query_;
  int state = 0;
  const bool ok = e->bNextCommentLine(note, rec->pCond, &p, &state);
  query_ = static_cast<uint16_t>(p);
  rec->nStatus = state;
  return ok;
}

}  // namespace ovra::dic
