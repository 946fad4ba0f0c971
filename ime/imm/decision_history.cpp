/*
 * Turns committed results into byte records, stores them in a shared ring buffer, and saves and
 * loads the rings together with the deleted-candidate list. A commit passes from
 * AddCommittedResult or AddCommittedText to AddHistoryRecord, which checks the lengths, builds the
 * record in private memory and takes the named lock just for the ring write. The source id kept in
 * the ring helps decide how the first record of a commit is marked. Saving works on copies and
 * scrambles them; loading reverses this and empties a ring that fails its check. The position in
 * the ring must be repaired before it is used for writing.
 */
#include "ime/imm/decision_history.h"

#include <cstring>
#include <new>
#include <string>

#include "common/user_profile.h"
#include "common/yomi_list_image.h"
#include "ime/imm/env_settings.h"
#include "platform/file.h"

namespace ovra::imm {

namespace {

const char kHistoryTitle[] = "OVRA RESULT STRING HISTORY";
// The title has 26 characters, so bytes 26 and 27 of this field are zero; loading compares all 28.
constexpr int kTitleSize = 28;
constexpr uint8_t kFormat = 3;
constexpr uint8_t kFormatNoList = 2;
constexpr uint8_t kSecondByte = 2;

// Digits, Latin letters and the bytes from 0xA6 up are not symbols. In half-width katakana 0xA1 to
// 0xA5 are punctuation, so they count as symbols, while 0xB0, the long-vowel mark, belongs to a
// word.
bool IsSymbolByte(uint8_t b) {
  return b <= 0x2F || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
         (b >= 0x7B && b <= 0xA5);
}

// Copying avoids an unaligned read: clause records are 73 bytes long, so their flag word can start
// at any address.
uint32_t Le32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A live ring whose header another process damaged is reset before it is written: the write
// position decides where bytes go.
void RepairHeader(DECISIONHIST* ring) {
  // A write position equal to the ring size is valid, because a record that ends exactly at the
  // edge leaves it there. The next write then puts zero bytes at the end and the whole record at
  // the start.
  if (ring->version != 1 || ring->ringSize != kDecisionRingSize || ring->writePos < 0 ||
      ring->writePos > kDecisionRingSize || (ring->flags & ~kDecisionWrapped) != 0) {
    ResetDecisionRing(ring);
  }
}

// The caller holds the lock, has repaired the header and passes a length below the ring size, so
// one split is enough. With 8 bytes left, a 20-byte record puts 8 at the end and 12 at the start,
// and the write position becomes 12.
void WriteRecord(DECISIONHIST* ring, const uint8_t* record, int length) {
  int wp = ring->writePos;
  if (wp + length <= kDecisionRingSize) {
    std::memcpy(ring->ring + wp, record, static_cast<size_t>(length));
    ring->writePos = wp + length;
    return;
  }
  const int first = kDecisionRingSize - wp;
  std::memcpy(ring->ring + wp, record, static_cast<size_t>(first));
  std::memcpy(ring->ring, record + first, static_cast<size_t>(length - first));
  ring->writePos = length - first;
  ring->flags |= kDecisionWrapped;
}

uint32_t FlagWord(const uint8_t* rec) {
  return Le32(rec + clause_rec::kFlags);
}

}  // namespace

bool AddHistoryRecord(DECISIONHIST* ring, const std::u16string& lockName, int readingLen,
                      int writtenLen, int clauseByte, int readingStem, int writtenStem, int kind,
                      const uint8_t* reading, const char16_t* written, const uint8_t* attr6) {
  if (ring == nullptr || written == nullptr || attr6 == nullptr) return false;
  int r = readingLen, w = writtenLen, e = clauseByte, f = readingStem, c = writtenStem;
  int g = kind;
  // Every field is one byte of the record.
  if (r < 0 || r > 255 || w < 0 || w > 255 || e < 0 || e > 255 || f < 0 || f > 255 || c < 0 ||
      c > 255 || g < 0 || g > 255) {
    return false;
  }
  if (r > 0 && reading == nullptr) return false;
  if (r > 0) {
    // The clause byte and the reading stem share the reading: for 5 bytes, a clause byte of 2
    // allows a stem of at most 3.
    if (e >= r || f > r || e + f > r) return false;
  } else if (g != kDecisionKindText) {
    // Without a reading the whole written text is the stem, and any kind but a new source becomes
    // plain text. A caller that already passes the text kind must supply matching stems itself,
    // since this branch is skipped.
    c = w;
    e = f = 0;
    if (g != kDecisionKindNewSource) g = kDecisionKindText;
  }
  if (w == 0 || w < c) return false;
  // Either the stems cover both forms completely, or both have a tail and the reading tail is at
  // least as long as the written one.
  if ((r != f || w != c) && !(f < r && c < w && r - f >= w - c)) {
    // A written tail one unit too long is tolerated for these attribute values by moving one unit
    // into the stem. With reading 5, stem 3 and written 4, stem 1, the tails are 2 and 3; the
    // written stem becomes 2 and the tails match.
    if (attr6[3] >= 4 && f < r && c < w && r - f >= w - c - 1) {
      ++c;
    } else {
      return false;
    }
  }
  // With a clause byte of zero, an attribute byte of 0x80 is refused, while 0x01 passes provided
  // the reading has a tail.
  if (e == 0 && (attr6[3] & 0x83) != 0 && (f >= r || (attr6[3] & 0x03) == 0)) return false;
  const int length = r + 2 * w + kDecisionRecOverhead;
  if (length >= kDecisionRingSize) return false;

  // The record is completed before the lock is taken, so other processes wait for the copy into
  // the ring and not for the building.
  uint8_t* record = new (std::nothrow) uint8_t[static_cast<size_t>(length)];
  if (record == nullptr) return false;
  record[0] = static_cast<uint8_t>(r);
  record[1] = static_cast<uint8_t>(w);
  record[2] = static_cast<uint8_t>(e);
  record[3] = static_cast<uint8_t>(f);
  record[4] = static_cast<uint8_t>(c);
  record[5] = static_cast<uint8_t>(g);
  record[6] = 0;
  if (r > 0) std::memcpy(record + kDecisionHeadSize, reading, static_cast<size_t>(r));
  uint8_t* p = record + kDecisionHeadSize + r;
  // Units are stored high byte first whatever the host order: U+3042 becomes 0x30, 0x42.
  for (int i = 0; i < w; ++i) {
    *p++ = static_cast<uint8_t>(written[i] >> 8);
    *p++ = static_cast<uint8_t>(written[i] & 0xFF);
  }
  std::memcpy(p, attr6, kDecisionAttrSize);
  p += kDecisionAttrSize;
  // The total length closes the record, also high byte first: 300 is stored as 0x01, 0x2C.
  p[0] = static_cast<uint8_t>(length >> 8);
  p[1] = static_cast<uint8_t>(length & 0xFF);
  {
    // Repair and write share one hold of the lock; otherwise another process could change the
    // position between the check and the copy.
    CDecisionLock lock(lockName);
    RepairHeader(ring);
    WriteRecord(ring, record, length);
  }
  delete[] record;
  return true;
}

namespace {

// Whether the commit comes from another source than the ring's last one, which it becomes. The
// word is part of the shared ring, so it changes under the ring's mutex like the records.
bool TakeNewSource(DECISIONHIST* ring, const std::u16string& lockName, int32_t sourceId) {
  CDecisionLock lock(lockName);
  if (sourceId == ring->lastSource) return false;
  ring->lastSource = sourceId;
  return true;
}

}  // namespace

bool AddCommittedResult(DECISIONHIST* ring, const std::u16string& lockName, int32_t sourceId,
                        const CommittedResult& res) {
  using namespace clause_rec;
  if (ring == nullptr || res.written == nullptr || res.writtenClauses == nullptr ||
      res.readingClauses == nullptr || res.reading == nullptr || res.clauseRecords == nullptr ||
      res.clauseCount <= 0) {
    return false;
  }
  // The offset test ensures that the first written unit exists before it is read.
  if (res.clauseCount == 1 && res.writtenClauses[1] > 0 &&
      (res.written[0] == 0x3000 || res.written[0] == 0x0020)) {
    return false;
  }
  const uint8_t* first = res.clauseRecords;
  int kind;
  // The source is compared and replaced before any clause is checked, so the call must come once
  // per commit. A commit that is not a continuation gets the new-source kind even when the source
  // is unchanged.
  if (TakeNewSource(ring, lockName, sourceId)) {
    kind = kDecisionKindNewSource;
  } else if (res.continuation) {
    if (first[kNewPhrase] & 0x80) {
      kind = kDecisionKindNewPhrase;
    } else if (FlagWord(first) == 0x84000000u) {
      kind = kDecisionKindText;
    } else {
      kind = kDecisionKindFirst;
    }
  } else {
    kind = kDecisionKindNewSource;
  }

  for (int j = 0; j < res.clauseCount; ++j) {
    const uint8_t* rec = res.clauseRecords + kSize * j;
    const int32_t r0 = res.readingClauses[j], r1 = res.readingClauses[j + 1];
    const int32_t w0 = res.writtenClauses[j], w1 = res.writtenClauses[j + 1];
    if (r0 < 0 || r1 < r0 || w0 < 0 || w1 < w0) return false;
    const uint8_t* reading = res.reading + r0;
    const char16_t* written = res.written + w0;
    int d = r1 - r0, n = w1 - w0;
    const int e = rec[kClauseByte], m = rec[kTailYomiLen];
    // The record holds the written stem in bytes and the reading tail in bytes: 6 stem bytes give
    // 3 units, and a 5-byte reading with a 2-byte tail has a stem of 3.
    int t = rec[kHeadHyokiBytes] / 2, u = d - m;
    const uint8_t* attr = rec + kAttr;
    static const uint8_t kNoAttr[kDecisionAttrSize] = {0, 0, 0, 0, 0, 0};

    // A symbol at either end of a clause that is plain text or an unlisted word is kept as a
    // record of its own, so that the word alone can come back from the history.
    bool trailing = false;
    // At least three bytes and three units are required, so a word remains after a symbol is taken
    // from each end.
    if ((j == 0 || j == res.clauseCount - 1) && d > 2 && n > 2 && e == 0 && m == 0) {
      const uint32_t flags = FlagWord(rec);
      const int cls = rec[kClassByte] & 7;
      // Either of the two high flag bits is enough here, unlike the exact comparison that picks
      // the text kind above. Flags 0x80000000 qualify if the rebuilt mark is zero, but 0x80400000
      // does not, unless the kind is already text.
      const bool plainish =
          kind == kDecisionKindText ||
          ((flags & 0x84000000u) != 0 && (flags & 0x400000u) == 0 && rec[kRebuiltMark] == 0) ||
          (flags == 0 && cls >= 4 && cls <= 6);
      if (plainish) {
        // The neighbour must not be a symbol, so a run such as "((" stays with its clause. The
        // record is added last in the condition, and the pointers move only if it was stored; the
        // word then follows it as a next clause.
        if (IsSymbolByte(reading[0]) && !IsSymbolByte(reading[1]) &&
            AddHistoryRecord(ring, lockName, 1, 1, 0, 1, 1, kind, reading, written, kNoAttr)) {
          ++reading;
          ++written;
          --d;
          --n;
          u = u > 0 ? u - 1 : 0;
          t = t > 0 ? t - 1 : 0;
          kind = kDecisionKindNext;
        }
        // Only the lengths shrink here. The symbol is stored after the word to keep text order, so
        // "(abc)" yields "(", "abc" and ")".
        if (d > 1 && IsSymbolByte(reading[d - 1]) && !IsSymbolByte(reading[d - 2])) {
          trailing = true;
          --d;
          --n;
          u = u > 0 ? u - 1 : 0;
          t = t > 0 ? t - 1 : 0;
        }
      }
    }
    // A tail longer than the reading makes the stem negative; it is raised to zero before the
    // range check.
    if (!AddHistoryRecord(ring, lockName, d, n, e, u < 0 ? 0 : u, t, kind, reading, written,
                          attr)) {
      return false;
    }
    if (trailing && !AddHistoryRecord(ring, lockName, 1, 1, 0, 1, 1, kDecisionKindNext,
                                      reading + d, written + n, kNoAttr)) {
      return false;
    }
    // The kind belongs to the first record of a clause, so it is chosen again for the following
    // clause after this one is stored.
    if (j + 1 < res.clauseCount) {
      kind = (res.clauseRecords[kSize * (j + 1) + kNewPhrase] & 0x80) ? kDecisionKindNewPhrase
                                                                      : kDecisionKindNext;
    }
  }
  return true;
}

bool AddCommittedText(DECISIONHIST* ring, const std::u16string& lockName, int32_t sourceId,
                      const char16_t* text, int length) {
  if (ring == nullptr || text == nullptr || length <= 0) return false;
  if (length == 1 && (text[0] == 0x3000 || text[0] == 0x0020)) return false;
  const int kind = TakeNewSource(ring, lockName, sourceId) ? kDecisionKindNewSource
                                                             : kDecisionKindText;
  static const uint8_t kNoAttr[kDecisionAttrSize] = {0, 0, 0, 0, 0, 0};
  // A zero reading length with a stem equal to the text satisfies the stem rule for both kinds.
  // Texts over 255 units are refused there, because a length has one byte.
  return AddHistoryRecord(ring, lockName, 0, length, 0, 0, length, kind, nullptr, text, kNoAttr);
}

std::unique_ptr<DECISIONHIST> CopyHistoryRing(const DECISIONHIST* ring,
                                              const std::u16string& lockName) {
  if (ring == nullptr) return nullptr;
  // Memory is obtained before locking, so the lock covers just the copy.
  std::unique_ptr<DECISIONHIST> copy(new (std::nothrow) DECISIONHIST);
  if (!copy) return nullptr;
  CDecisionLock lock(lockName);
  LinearizeDecisionRing(*ring, copy.get());
  return copy;
}

// The old bytes stay in the ring; position and flag alone make it empty. With the source back at
// 0, the next commit from a nonzero id counts as a new source.
void ClearHistoryRing(DECISIONHIST* ring, const std::u16string& lockName) {
  if (ring == nullptr) return;
  CDecisionLock lock(lockName);
  ring->lastSource = 0;
  ring->writePos = 0;
  ring->flags &= ~kDecisionWrapped;
}

std::u16string HistoryFilePath(const SETTINGSBLOCK* block) {
  std::u16string folder;
  // The install folder also serves when a private folder is in use but its path came back empty.
  if (!IsPrivateFolderUsed(&folder) || folder.empty()) {
    folder = BlockText(block->installFolder, sizeof block->installFolder);
  }
  if (folder.empty()) return std::u16string();
  return platform::JoinPath(folder, u"OVRARH.BIN");
}

namespace {

void PutBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t GetBe32(const uint8_t* p) {
  // Widening before the shift keeps a high byte of 0x80 or more out of the sign bit of int.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void AppendScrambledRing(const DECISIONHIST& ring, uint8_t key, std::string* out) {
  uint8_t header[24];
  PutBe32(header + 0, static_cast<uint32_t>(ring.version));
  PutBe32(header + 4, 0);  // last source id: meaningless in another session
  PutBe32(header + 8, 0);  // record count: 0 in a live ring
  PutBe32(header + 12, static_cast<uint32_t>(ring.ringSize));
  PutBe32(header + 16, static_cast<uint32_t>(ring.writePos));
  PutBe32(header + 20, ring.flags);
  const size_t at = out->size();
  out->append(reinterpret_cast<const char*>(header), sizeof header);
  out->append(reinterpret_cast<const char*>(ring.ring), sizeof ring.ring);
  // Scrambling starts where this ring was appended, so the file header and an earlier ring in the
  // buffer are not XORed again.
  for (size_t i = at; i < out->size(); ++i) (*out)[i] = static_cast<char>((*out)[i] ^ key);
}

// Unscrambles a stored ring into ring; a ring that does not check out is loaded empty.
void LoadScrambledRing(const uint8_t* stored, uint8_t key, DECISIONHIST* ring) {
  uint8_t header[24];
  // XOR with the same key restores the bytes. The caller must have made sure that a whole ring is
  // present.
  for (int i = 0; i < 24; ++i) header[i] = stored[i] ^ key;
  ring->version = static_cast<int32_t>(GetBe32(header + 0));
  ring->lastSource = 0;
  ring->recordCount = 0;
  ring->ringSize = static_cast<int32_t>(GetBe32(header + 12));
  ring->writePos = static_cast<int32_t>(GetBe32(header + 16));
  ring->flags = GetBe32(header + 20);
  for (int i = 0; i < kDecisionRingSize; ++i) ring->ring[i] = stored[24 + i] ^ key;
  if (!CheckDecisionRing(*ring)) ResetDecisionRing(ring);
}

}  // namespace

bool SaveHistoryFile(const SETTINGSBLOCK* block, const std::u16string& path,
                     const std::u16string& lockName) {
  const int mode = block->opt.historySave;
  if ((mode != 2 && mode != 3) || path.empty()) return false;
  std::string bytes(kHistoryFileHeader, '\0');
  std::memcpy(&bytes[0], kHistoryTitle, sizeof kHistoryTitle - 1);
  bytes[28] = static_cast<char>(kFormat);
  bytes[29] = static_cast<char>(kSecondByte);
  bytes[30] = static_cast<char>(kHistoryFileKey);
  // The mode tells the loader which rings follow, independently of the setting in force when the
  // file is read.
  bytes[31] = static_cast<char>(mode);
  {
    // The rings are copied under the history lock, so no half-written record is saved.
    std::unique_ptr<DECISIONHIST[]> rings(new (std::nothrow) DECISIONHIST[2]);
    if (!rings) return false;
    {
      CDecisionLock lock(lockName);
      // Both rings are copied in one hold of the lock, and the slower scrambling and file writing
      // happen after its release.
      std::memcpy(rings.get(), block->history, sizeof(DECISIONHIST) * 2);
    }
    if (mode == 3) AppendScrambledRing(rings[0], kHistoryFileKey, &bytes);
    AppendScrambledRing(rings[1], kHistoryFileKey, &bytes);
  }
  uint8_t list[kYomiImageSize];
  std::memcpy(list, block->deletedCands, sizeof list);
  // A list with a broken chain is saved empty. This touches the local copy and leaves the block as
  // it was.
  if (!YomiImageChainValid(list)) std::memset(list, 0, sizeof list);
  ScrambleYomiImage(list);
  bytes.append(reinterpret_cast<const char*>(list), sizeof list);
  return platform::Ok(platform::WriteFileAtomic(path, bytes));
}

void LoadHistoryFile(SETTINGSBLOCK* block, const std::u16string& path,
                     const std::u16string& lockName) {
  const int mode = block->opt.historySave;
  if ((mode != 2 && mode != 3) || path.empty()) return;
  uint8_t list[kYomiImageSize] = {};
  // The read is capped at the largest layout, a header with two rings and the list; further bytes
  // are ignored.
  constexpr uint32_t kMaxFile =
      kHistoryFileHeader + 2 * sizeof(DECISIONHIST) + kYomiImageSize;
  std::string bytes;
  platform::File file;
  if (platform::Ok(file.Open(path, platform::File::kRead, platform::File::kShareRead,
                             platform::File::Disposition::kOpenExisting))) {
    bytes.resize(kMaxFile);
    uint32_t got = 0;
    // A failed read counts as an empty file, which the size test below rejects.
    if (!platform::Ok(file.ReadAt(0, &bytes[0], kMaxFile, &got))) got = 0;
    bytes.resize(got);
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  uint8_t title[kTitleSize] = {};
  std::memcpy(title, kHistoryTitle, sizeof kHistoryTitle - 1);
  if (size >= static_cast<size_t>(kHistoryFileHeader) &&
      std::memcmp(data, title, kTitleSize) == 0 &&
      (data[28] == kFormat || data[28] == kFormatNoList) && data[29] == kSecondByte) {
    const uint8_t key = data[30];
    const int stored = data[31];
    size_t at = kHistoryFileHeader;
    CDecisionLock lock(lockName);
    bool complete = true;
    if (stored == 3) {
      if (size - at >= sizeof(DECISIONHIST)) {
        // A file saved with mode 3 but loaded under mode 2 still has its first ring skipped, so
        // that the second is found at the right offset.
        if (mode == 3) LoadScrambledRing(data + at, key, &block->history[0]);
        at += sizeof(DECISIONHIST);
      } else {
        complete = false;
      }
    }
    // A truncated first ring also stops the second ring and the list from being read, since their
    // positions could not be relied on.
    if (complete && (stored == 2 || stored == 3)) {
      if (size - at >= sizeof(DECISIONHIST)) {
        LoadScrambledRing(data + at, key, &block->history[1]);
        at += sizeof(DECISIONHIST);
      } else {
        complete = false;
      }
    }
    // Format 2 ends after the rings, so the list stays zeroed for it.
    if (complete && data[28] == kFormat && (stored == 2 || stored == 3) &&
        size - at >= static_cast<size_t>(kYomiImageSize)) {
      std::memcpy(list, data + at, sizeof list);
      ScrambleYomiImage(list);
      if (!YomiImageChainValid(list)) std::memset(list, 0, sizeof list);
    }
  }
  std::memcpy(block->deletedCands, list, sizeof list);
}

}  // namespace ovra::imm
