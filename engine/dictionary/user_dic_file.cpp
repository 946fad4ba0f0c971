/*
 * Registers words in a user dictionary file and keeps its learning data. A registration loads the
 * reading's words into group_, edits or extends the list there and stores it with bStoreYomi().
 * Word pairs and the recent ring are loaded by bLoadUserSegments() and then changed in memory;
 * bWriteBack() saves what is dirty, then the extended header, and closes the file. The state block
 * takes another path: pGetStateBlock() reads it while the file is closed, and once
 * MarkStateDirty() is called on the opened file, bWriteBack() saves it.
 */
#include "engine/dictionary/user_dic_file.h"

#include <cstring>

#include "engine/dictionary/dic_bytes.h"
#include "engine/dictionary/dic_corrupt.h"
#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_yomi_check.h"

namespace ovra::dic {

CUserDicFile::CUserDicFile() = default;

bool CUserDicFile::bOpenDic() { return bOpenAndLoad(true); }

namespace {

// A learning segment's 1,024-byte room must lie between the code table and the growable
// segments and must not overlap the other two rooms; a directory that says otherwise would
// make its write-back overwrite other data.
bool RoomUsable(const CDicExtHeaderSeg& ext, uint32_t i) {
  const uint32_t off = ext.Dir(i).offset;
  // The sums use 64 bits so that an offset near the top of the 32-bit range cannot wrap round and
  // pass as a small one.
  const uint64_t lo = static_cast<uint64_t>(ext.Dir(kSegCodeTable).offset) + kCodeTableBytes;
  const uint32_t hi = std::min(ext.Dir(kSegPairYomi).offset, ext.Dir(kSegSummary).offset);
  if (off < lo || static_cast<uint64_t>(off) + kLearnSegBytes > hi) return false;
  for (uint32_t j : {kSegWordPair, kSegRecentRing, kSegStateBlock}) {
    if (j == i) continue;
    const uint32_t o = ext.Dir(j).offset;
    // Two rooms overlap when each starts before the other ends: with 1,024 bytes each, offsets
    // 5,000 and 6,000 clash, while 5,000 and 6,024 just touch and pass.
    if (o < off + kLearnSegBytes && off < o + kLearnSegBytes) return false;
  }
  return true;
}

}  // namespace

// A segment of length 0 has not been written yet and starts empty; one whose room is unusable is
// treated the same way, so only a failed load or reset makes this return false. A mark set by
// MarkStateDirty() before this call is lost, while the contents of state_ stay.
bool CUserDicFile::bLoadUserSegments() {
  pairs_.bFree();
  ring_.bFree();
  state_dirty_ = false;
  if (ext_.Dir(kSegWordPair).length != 0 && RoomUsable(ext_, kSegWordPair)) {
    if (!ext_.bLoadSeg(this, &pairs_, kSegWordPair)) return false;
  } else if (!pairs_.bReset()) {
    return false;
  }
  if (ext_.Dir(kSegRecentRing).length != 0 && RoomUsable(ext_, kSegRecentRing)) {
    if (!ext_.bLoadSeg(this, &ring_, kSegRecentRing)) return false;
  } else if (!ring_.bReset()) {
    return false;
  }
  return true;
}

bool CUserDicFile::bWriteBack() {
  if (batch_ && !bEndBatch()) return false;
  if (!IsOpen()) return true;
  const bool dirty = pairs_.IsDirty() || ring_.IsDirty() || state_dirty_;
  if (dirty && loaded_) {
    if (!bWritable()) return false;
    auto save_seg = [&](CDicSegment* seg, uint32_t i) {
      if (!seg->IsDirty()) return true;
      if (!RoomUsable(ext_, i)) {
        // The change is dropped, as there is no usable place in the file for it; returning true
        // lets the other segments still be saved.
        seg->ClearDirty();
        return true;
      }
      // A first save gives the segment its length in the directory. The entry changes in memory
      // here and reaches the file with the header below, after the data it describes.
      if (ext_.Dir(i).length == 0) ext_.SetDir(i, ext_.Dir(i).offset, kLearnSegBytes);
      return seg->bSave(this, ext_.Dir(i).offset, kLearnSegBytes);
    };
    if (!save_seg(&pairs_, kSegWordPair) || !save_seg(&ring_, kSegRecentRing)) return false;
    if (state_dirty_ && RoomUsable(ext_, kSegStateBlock)) {
      if (ext_.Dir(kSegStateBlock).length == 0) {
        ext_.SetDir(kSegStateBlock, ext_.Dir(kSegStateBlock).offset, kStateBlockBytes);
      }
      const DicDirPair d = ext_.Dir(kSegStateBlock);
      // The smaller length keeps the write inside both state_ and the length the directory gives:
      // an entry of 600 bytes gets 600 of the 1,024.
      if (!bWriteAt(d.offset, state_, std::min<uint32_t>(d.length, kStateBlockBytes))) {
        return false;
      }
    }
    state_dirty_ = false;
    // The header goes out with every write, also when no length changed: its new write
    // generation is what tells other processes that the learning segments changed.
    if (!ext_.bSaveSeg(this, &ext_, kSegExtHeader)) return false;
  }
  return bClose();
}

bool CUserDicFile::bCreateFile(const uint8_t* title) { return bWriteNewFile(title, true); }

bool CUserDicFile::bStampCurrent() {
  bSetAccess(kDicAccessReadWrite);
  if (!bOpenDic()) return false;
  // A file of the earlier revision becomes current only when its directory is what current
  // files hold; stamped otherwise, it would never open again.
  if (!bDirectoryOpensAs(8)) return (DIC_CORRUPT(), false);
  static const uint8_t kId[8] = {'O', 'V', 'R', 'A', '1', '3', 0, 0};
  header_.SetProductId(kId);
  header_.version19 = 8;
  uint32_t y = 0, m = 0, d = 0;
  GetDicDate(&y, &m, &d);
  header_.SetDate(y, m, d);
  uint8_t title[64];
  std::memcpy(title, header_.title, 64);
  title[63] = 0;
  static const uint8_t kOld[6] = {'O', 'V', 'R', 'A', '1', '2'};
  // 57 is the last position from which six bytes fit before the terminator at 63. The first match,
  // in either letter case, is replaced and the search ends.
  for (uint32_t pos = 0; pos <= 57 && title[pos] != 0; ++pos) {
    if (nCompareBytesNoCase(title + pos, kOld, 6) == 0) {
      std::memcpy(title + pos, "OVRA13", 6);
      header_.SetComment(title);
      break;
    }
  }
  if (!bWritable()) return false;
  if (!header_.bSave(this, 0, kHeaderBytes)) return false;
  // bWriteBack() saves the extended header only when learning data changed, so it is saved here on
  // its own.
  if (!ext_.bSaveSeg(this, &ext_, kSegExtHeader)) return false;
  return bWriteBack();
}

// ---------------------------------------------------------------------------------------------
// Registration

uint32_t CUserDicFile::nNextSerial() { return NextSerial(); }

void CUserDicFile::TouchEntry(uint32_t i) {
  if (i >= group_.list.nCount()) return;
  const uint32_t s = NextSerial();
  group_.list.EditWord(i, [&](CDicWordRec& w) {
    w.SetSerial(s);
    return 0;
  });
}

bool CUserDicFile::bAddWord(const DICWORDKEY& key, const DICSEARCHOPT* opt,
                            const DICPAIRREC* pair, bool limit) {
  (void)limit;
  return bAddUser(key, opt, pair, false, false);
}

bool CUserDicFile::bAddWordEx(const DICWORDKEY& key, const DICSEARCHOPT* opt,
                              const DICPAIRREC* pair, bool kindFlag) {
  return bAddUser(key, opt, pair, true, kindFlag);
}

// nLoadYomiForUpdate() gives a negative value on failure and 1 for a reading that exists. A word
// without a match is appended; with a match, the outcome depends on what the existing entry is.
bool CUserDicFile::bAddUser(const DICWORDKEY& key, const DICSEARCHOPT* opt,
                            const DICPAIRREC* pair, bool ex, bool kindFlag) {
  if (key.pYomi == nullptr || key.pHyoki == nullptr) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  if (!bCheckYomi(key.pYomi) || !bCheckHyoki(key.pHyoki)) return false;
  const int32_t present = nLoadYomiForUpdate(key.pYomi, true);
  if (present < 0) return false;
  DICWORDKEY k = key;
  if (ex && kindFlag && (k.nKind & 0xFFFF) == 4) k.nKind = 2;
  const int kind = k.nKind & 0xFFFF;
  // The extended form hands out serials only to kind-2 words.
  const bool serial = !ex || kind == 2;
  // Chooses the new word's position in the order table: with three words already there, idx is 3,
  // and the word goes to position 0 when this is true, to position 3 otherwise.
  const bool first = !ex || kind == 2;
  CDicWordRec rec;
  if (!rec.bFromKey(k)) return false;
  if (pair != nullptr && pair->nLen2 != 0 && !rec.bAttachPairRecord(*pair)) return false;
  CYomiEntryList& list = group_.list;

  auto append = [&](bool withSerial) {
    if (list.nCount() >= kMaxWordsPerYomi) {
      SetDicError(DICERR_READINGFULL);
      return false;
    }
    if (withSerial) rec.SetSerial(NextSerial());
    if (!group_.bAppendWord(rec)) return false;
    const uint32_t idx = list.nCount() - 1;
    return list.bSetOrder(idx, first ? 0 : idx);
  };

  if (present == 1) {
    uint32_t i = 0;
    bool same = false;
    if (list.bFindFrom(k, opt, &i, false, &same)) {
      CDicWordRec& w = list.Word(i);
      // Four cases: a replaceable entry loses its attribute groups and takes the new kind; a
      // normal word is a duplicate unless it is marked, when clearing the mark brings it back; a
      // suppressor covering several hinshi gives up this one and the word is appended beside it;
      // any other suppressor becomes kind 2 and loses its mark.
      if (w.Attr().bIsReplaceable()) {
        list.EditWord(i, [&](CDicWordRec& x) {
          x.DropAttrGroups();
          return x.nSetKind(k.nKind);
        });
        if (serial) TouchEntry(i);
      } else if (!w.bIsSuppressor()) {
        if (!list.bIsMarked(i)) {
          SetDicError(DICERR_DUPLICATE);
          return false;
        }
        list.ClearMark(i);
      } else if (w.Attr().nCountHinshi(false) > 1) {
        list.EditWord(i, [&](CDicWordRec& x) {
          x.ExcludeHinshi(k.nHinshi);
          return 0;
        });
        if (!append(ex ? kind != 0 : true)) return false;
      } else {
        group_.nSetKindUnmark(i, 2);
        if (serial) TouchEntry(i);
      }
      // The edits above work on list entries directly, so the group's summary has to be brought up
      // to date before the store.
      group_.RefreshSummary();
      return bStoreYomi(k.pYomi);
    }
  }
  if (!append(serial)) return false;
  return bStoreYomi(k.pYomi);
}

bool CUserDicFile::bAddEntry(const uint8_t* reading, const CDicWordRec& word,
                             const DICSEARCHOPT* opt, int32_t value) {
  return bAddEntryImpl(reading, word, opt, value, false, false);
}

bool CUserDicFile::bAddEntryEx(const uint8_t* reading, const CDicWordRec& word,
                               const DICSEARCHOPT* opt, int32_t value, bool kindFlag) {
  return bAddEntryImpl(reading, word, opt, value, true, kindFlag);
}

bool CUserDicFile::bAddEntryImpl(const uint8_t* reading, const CDicWordRec& word,
                                 const DICSEARCHOPT* opt, int32_t value, bool ex,
                                 bool kindFlag) {
  if (reading == nullptr || !bCheckYomi(reading)) return false;
  const int32_t present = nLoadYomiForUpdate(reading, true);
  if (present < 0) return false;
  CDicWordRec rec;
  if (!rec.bCopy(word)) return false;
  if (ex && kindFlag && rec.nGetKind() == 4) rec.nSetKind(2);
  const bool kind2 = rec.nGetKind() == 2;
  if (value >= 0) {
    if (!ex || kind2) rec.SetSerial(NextSerial());
    // Replaces the low five bits and keeps the upper three: flagByte 0xE5 with value 0x12 becomes
    // 0xF2. A negative value skips both this and the serial.
    group_.flagByte = static_cast<uint8_t>((group_.flagByte & 0xE0) | (value & 0x1F));
  }
  CYomiEntryList& list = group_.list;
  if (present == 1) {
    uint32_t i = 0;
    // Matching comes before the limit test, so a full reading can still have an existing word
    // replaced; the word keeps its index.
    if (list.nMatchFrom(group_.Key(), rec, opt, &i, true) != -1) {
      if (!group_.bReplaceWord(rec, i)) return false;
      if (list.bIsMarked(i)) list.ClearMark(i);
      group_.RefreshSummary();
      return bStoreYomi(reading);
    }
    if (list.nCount() >= kMaxWordsPerYomi) {
      SetDicError(DICERR_READINGFULL);
      return false;
    }
  }
  if (!group_.bAppendWord(rec)) return false;
  const uint32_t idx = list.nCount() - 1;
  if (!list.bSetOrder(idx, (!ex || kind2) ? 0 : idx)) return false;
  return bStoreYomi(reading);
}

// ---------------------------------------------------------------------------------------------
// Learning segments and the trailer

bool CUserDicFile::bQueryPair(const char16_t* p, const char16_t* q, int relation) {
  return pairs_.bQuery(p, q, relation);
}
bool CUserDicFile::bClearPair(const char16_t* p, const char16_t* q, int relation) {
  return pairs_.bClear(p, q, relation);
}
bool CUserDicFile::bSetPair(const char16_t* p, const char16_t* q, int relation) {
  return pairs_.bSet(p, q, relation);
}
bool CUserDicFile::bSetPairAll(const char16_t* p, const char16_t* q) {
  return pairs_.bSetAll(p, q);
}
bool CUserDicFile::bRingContains(const uint8_t* r) { return ring_.bContains(r); }
bool CUserDicFile::bRingInvalidate(const uint8_t* r) { return ring_.bInvalidate(r); }
bool CUserDicFile::bRingAdd(const uint8_t* r, bool keep) {
  if (!ring_.bIsLoaded()) return false;
  ring_.Add(r);
  // Without the keep flag the record serves this open period only.
  if (!keep) ring_.ClearDirty();
  return true;
}

bool CUserDicFile::bSetTrailerFromHinshi(const uint8_t* reading, int hinshi) {
  int32_t status = 0;
  if (!bPrepareYomi(reading, &status, true)) return false;
  // A reading that is not in the dictionary counts as done: the trailer is set on existing
  // readings and does not create one.
  if (status != 1) return true;
  if (nLoadYomiForUpdate(reading, true) != 1) return false;
  if (!group_.SetTrailerFromHinshi(hinshi)) {
    SetDicError(DICERR_BADARG);
    return false;
  }
  return bStoreYomi(reading);
}

bool CUserDicFile::bSetTrailer(const uint8_t* reading, const uint8_t six[6], uint8_t tag) {
  int32_t status = 0;
  if (!bPrepareYomi(reading, &status, true)) return false;
  if (status != 1) return true;
  if (nLoadYomiForUpdate(reading, true) != 1) return false;
  group_.SetTrailer(six, tag);
  return bStoreYomi(reading);
}

bool CUserDicFile::bCheckTrailer(const uint8_t* reading, uint8_t tag, int32_t* status,
                                 uint8_t six[6]) {
  if (!bPrepareYomi(reading, status, false)) return false;
  // True here says only that the look-up worked; six is not filled, so the caller has to test
  // *status first.
  if (*status != 1) return true;
  return group_.GetTrailer(tag, six);
}

uint8_t* CUserDicFile::pGetStateBlock() {
  if (IsOpen()) return nullptr;
  if (!bCheckUnchanged()) return nullptr;
  const uint32_t access = GetAccess();
  bSetAccess(kDicAccessRead);
  if (!bOpen()) {
    bSetAccess(access);
    return nullptr;
  }
  // Zeros are the answer whenever the header, the directory or the read does not yield a block, so
  // the caller still gets a pointer. It points to the member state_, and the next successful call
  // overwrites it.
  std::memset(state_, 0, sizeof(state_));
  CDicHeaderSeg head;
  CDicExtHeaderSeg ext;
  const int64_t size = nGetSize();
  if (size >= 0 && head.bLoad(this, 0, kHeaderBytes) && head.bIsDicMagic() &&
      head.version18 == 0 && (head.version19 == 7 || head.version19 == 8) &&
      ext.bLoad(this, kExtHeaderOffset, kExtHeaderBytes)) {
    const DicDirPair d = ext.Dir(kSegStateBlock);
    const uint32_t n = std::min<uint32_t>(d.length, kStateBlockBytes);
    if (n != 0 && static_cast<uint64_t>(d.offset) + n <= static_cast<uint64_t>(size) &&
        !bReadAt(d.offset, state_, n)) {
      std::memset(state_, 0, sizeof(state_));
    }
  }
  bClose();
  bSetAccess(access);
  return state_;
}

}  // namespace ovra::dic
