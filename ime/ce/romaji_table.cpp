/*
 * Converts typed romaji into half-width kana bytes by a sorted key table, and edits that table. A
 * table object works on an image bound from outside; the image packs the key and result text of
 * its entries in entry order, and an index leads from a first character to its entries. MatchCore
 * narrows a range of entries held in the object, and nRomajiToYomi reads that range to write, wait
 * or fall back. Editing must keep the order, the packing and the index, and allows no key to be a
 * prefix of another. CRomajiCollectTable runs the same conversion to gather what an unfinished key
 * could still become.
 */
#include "ime/ce/romaji_table.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

namespace ovra::ce {

namespace {

// The built-in table as (key, result) byte strings, sorted by key (data/keys/romaji_builtin.tsv
// through data/keys/gen_keys.py).
struct BuiltinEntry {
  // Both strings end with a zero byte, since Builtin measures them with strlen.
  const char* key;
  const char* result;
};
#include "ime/ce/romaji_builtin.inc"

constexpr uint8_t kYomiSmallTsu = 0xAF;  // ｯ

void ComputeIndex(const ROMAJITBL& t, uint32_t* index) { ComputeRomajiIndex(t, index); }

}  // namespace

// Half-width katakana bytes map in one run: 0xB1 gives 0xFF71. Other bytes keep their value, so
// ASCII and the key markers pass through.
uint16_t SjisToWide1(uint8_t b) { return b >= 0xA1 && b <= 0xDF ? uint16_t(0xFF61 + b - 0xA1) : b; }

// Reverses SjisToWide1 for katakana: 0xFF71 gives 0xB1. Other units are cut to their low byte.
uint8_t WideToYomi1(uint16_t u) {
  return u >= 0xFF61 && u <= 0xFF9F ? uint8_t(u - 0xFF61 + 0xA1) : uint8_t(u & 0xFF);
}

// Image checks ---------------------------------------------------------------------------------

bool CRomajiTable::bValidImage(const ROMAJITBL& t) {
  // The style loader checks a user's table with the same function.
  return RomajiImageValid(t);
}

// Built once, through AddEntry, so that the built-in image follows the same ordering and prefix
// rules as an edited one. The helper object goes away afterwards; the static image stays.
const ROMAJITBL& CRomajiTable::Builtin() {
  static const ROMAJITBL* image = [] {
    static ROMAJITBL t;
    std::memset(&t, 0, sizeof(t));
    CRomajiTable table;
    table.image_ = &t;
    // Set before the first AddEntry, because that method folds the keys by this flag.
    t.flags = kRomajiFoldCase;
    for (const BuiltinEntry& e : kBuiltinRomaji) {
      table.AddEntry(reinterpret_cast<const uint8_t*>(e.key), int(std::strlen(e.key)),
                     reinterpret_cast<const uint8_t*>(e.result), int(std::strlen(e.result)), 0);
    }
    return &t;
  }();
  return *image;
}

// Binding ---------------------------------------------------------------------------------------

int CRomajiTable::Bind(ROMAJITBL* image) {
  // The binding is dropped first, so a refused image leaves the object unbound. An accepted image
  // is used in place and not copied, so it must outlive the binding, and edits write into it.
  image_ = nullptr;
  rangeStart_ = rangeCount_ = 0;
  if (!image || image->count > uint32_t(kRomajiMaxEntries)) return 0;
  image_ = image;
  if (image->count == 0) {
    if (image->flags & kRomajiFillBuiltin) {
      // Copies the whole image, flags included, so the flags the caller had set are replaced by
      // the built-in ones.
      std::memcpy(image, &Builtin(), sizeof(ROMAJITBL));
    } else {
      Clear();
    }
  } else if (!bValidImage(*image)) {
    std::memcpy(image, &Builtin(), sizeof(ROMAJITBL));
  }
  return 1;
}

int CRomajiTable::GetCount() const { return image_ ? int(image_->count) : 0; }

// Texts lie in entry order without gaps, so the end of the last entry is the amount in use: offset
// 10 with a 2-unit key and a 1-unit result gives 13.
int CRomajiTable::TextUnits() const {
  if (!image_ || image_->count == 0) return 0;
  const ROMAJIENTRY& e = image_->entries[image_->count - 1];
  return e.textOffset + e.keyLen + e.resultLen;
}

void CRomajiTable::Clear() {
  if (!image_) return;
  const uint32_t flags = image_->flags;
  std::memset(image_, 0, sizeof(ROMAJITBL));
  // With no entries left, none can hold the extra kana codes, so that flag goes while the others
  // stay.
  image_->flags = flags & ~kRomajiExtraKana;
  rangeStart_ = rangeCount_ = 0;
}

// Builds and checks the new image in a separate block, so refused input leaves the bound image as
// it was. The text passed in must reach to the end of the last entry.
int CRomajiTable::LoadImage(uint32_t count, uint32_t flags, const uint32_t* index,
                            const ROMAJIENTRY* entries, const uint16_t* text) {
  if (!image_ || !index || !entries || !text) return 0;
  if (count == 0 || count > uint32_t(kRomajiMaxEntries)) return 0;
  // Bound the text read by the last entry before anything is copied.
  const ROMAJIENTRY& last = entries[count - 1];
  const uint32_t end = uint32_t(last.textOffset) + last.keyLen + last.resultLen;
  if (end > uint32_t(kRomajiTextUnits)) return 0;
  ROMAJITBL* t = new (std::nothrow) ROMAJITBL;
  if (!t) return 0;
  std::memset(t, 0, sizeof(*t));
  t->count = count;
  t->flags = flags;
  std::memcpy(t->index, index, sizeof(t->index));
  std::memcpy(t->entries, entries, sizeof(ROMAJIENTRY) * count);
  std::memcpy(t->text, text, sizeof(uint16_t) * end);
  const bool ok = bValidImage(*t);
  if (ok) std::memcpy(image_, t, sizeof(ROMAJITBL));
  delete t;
  rangeStart_ = rangeCount_ = 0;
  return ok ? 1 : 0;
}

// Matching --------------------------------------------------------------------------------------

uint16_t CRomajiTable::Fold(uint16_t u) const {
  if (image_ && (image_->flags & kRomajiFoldCase) && u >= 'A' && u <= 'Z') return uint16_t(u + 0x20);
  return u;
}

// Past the end of a key this gives -1, which is below any real unit; that makes a shorter key sort
// before the longer ones in the walk of MatchCore.
int CRomajiTable::KeyUnit(int entry, int k) const {
  const ROMAJIENTRY& e = image_->entries[entry];
  if (k >= e.keyLen) return -1;
  const int pos = e.textOffset + k;
  return pos < kRomajiTextUnits ? image_->text[pos] : -1;
}

// Narrows the range of entries that agree with the typed units and returns 1 when one entry is
// left and its key is complete. On 0, a non-empty range means that a longer key is still possible.
// A start of 0 begins with the whole table; a higher start goes on from the range of the call
// before, whose units must be the same up to there.
int CRomajiTable::MatchCore(const uint16_t* units, int count, int start) {
  if (!image_ || count < 1 || count > 4 || start < 0 || start >= count) {
    rangeCount_ = 0;
    return 0;
  }
  const int total = int(std::min<uint32_t>(image_->count, kRomajiMaxEntries));
  if (start == 0) {
    rangeStart_ = 0;
    rangeCount_ = total;
  }
  for (int k = start; k < count && rangeCount_ > 0; ++k) {
    const uint16_t u = Fold(units[k]);
    if (k == 0 && u >= 0x20 && u <= 0x7F) {
      // The high half is the first entry and the low half the count: 0x00050003 means entries 5, 6
      // and 7. This spares the walk for the first unit.
      const uint32_t w = image_->index[u - 0x20];
      const int first = int(w >> 16), n = int(w & 0xFFFF);
      if (n == 0 || first >= total) {
        rangeCount_ = 0;
        return 0;
      }
      rangeStart_ = first;
      rangeCount_ = std::min(n, total - first);
      continue;
    }
    const int end = rangeStart_ + rangeCount_;
    int i = rangeStart_;
    // Keys are sorted: entries shorter than k + 1 units sort first, a greater unit ends the walk.
    while (i < end && KeyUnit(i, k) < int(u)) ++i;
    if (i >= end || KeyUnit(i, k) != int(u)) {
      rangeCount_ = 0;
      return 0;
    }
    // Since the keys are sorted, entries that share the units so far lie side by side, and a start
    // and a count can describe them.
    int j = i;
    while (j < end && KeyUnit(j, k) == int(u)) ++j;
    rangeStart_ = i;
    rangeCount_ = j - i;
  }
  // The length test matters: after "k" alone, a table with "ka" as its one k key has one entry
  // left, but the key is not complete.
  return rangeCount_ == 1 && image_->entries[rangeStart_].keyLen == count ? 1 : 0;
}

int CRomajiTable::Match(const uint16_t* units, int count, int start) {
  // nRomajiToYomi tries plain keys through Match and marker keys through MatchCore, so the
  // recording Match of CRomajiCollectTable sees typed units and no markers.
  return MatchCore(units, count, start);
}

// Conversion ------------------------------------------------------------------------------------

bool CRomajiTable::bWriteResult(int entry, uint16_t* out, int16_t* outMap, int* outLen, int cap,
                                int typedPos) {
  const ROMAJIENTRY& e = image_->entries[entry];
  // Room for the whole result is tested before the first unit is written, so a refusal leaves the
  // output unchanged. Callers rely on this when they stop or restore.
  if (*outLen + e.resultLen > cap) return false;
  for (int r = 0; r < e.resultLen; ++r) {
    const int pos = e.textOffset + e.keyLen + r;
    out[*outLen] = pos < kRomajiTextUnits ? image_->text[pos] : 0x20;
    // The first unit of a result carries the typed position and the rest carry -1: two units from
    // a key typed at position 3 map to 3 and -1.
    outMap[*outLen] = int16_t(r == 0 ? typedPos : -1);
    ++*outLen;
  }
  return true;
}

int CRomajiTable::nRomajiToYomi(const uint8_t* typed, uint8_t* yomi, int typedCount, int* yomiLen,
                                int16_t* map, const uint8_t* shift, int mode) {
  // yomiLen brings in the capacity and takes out the length; a null pointer means a capacity of 0.
  // The end marks are not counted, so yomi and map each need one element more than the capacity.
  const int cap = std::clamp(yomiLen ? *yomiLen : 0, 0, 1024);
  if (yomiLen) *yomiLen = 0;
  if (!image_ || !typed || !yomi || !map || typedCount <= 0) {
    if (map) map[0] = 0;
    if (yomi && cap >= 0) yomi[0] = 0;
    return 0;
  }
  const int n = std::min(typedCount, 1024);
  uint16_t units[1024];
  for (int i = 0; i < n; ++i) units[i] = SjisToWide1(typed[i]);
  uint16_t out[1024];
  int16_t outMap[1025];
  int outLen = 0;
  const bool strict = (mode & kRomajiStrict) != 0;
  int s = 0;
  bool stopped = false;  // strict stop, or the output is full
  bool pending = false;
  auto probe = [&](std::initializer_list<uint16_t> key) {
    // Looks up a key with markers and gives its entry or -1. It replaces the current range, so the
    // range must be read before a probe.
    uint16_t k[4];
    int kn = 0;
    for (uint16_t u : key) k[kn++] = u;
    return MatchCore(k, kn, 0) == 1 ? rangeStart_ : -1;
  };
  auto isVowel = [&](uint16_t u) {
    u = Fold(u);
    return u == 'a' || u == 'e' || u == 'i' || u == 'o' || u == 'u';
  };
  while (s < n && !stopped && !pending) {
    // Each round starts at s and tries keys of growing length up to 4 units. It ends by advancing
    // s, by stopping, or by waiting, so the outer loop cannot stand still.
    int len = 1;
    bool done = false;
    while (!done) {
      // 1. The last unit typed with Shift: the key with the Shift marker before it.
      const int lastPos = s + len - 1;
      // The marker takes up one of the 4 key units, so at most 3 typed units fit. For "ka" with
      // Shift on the a, the key tried is k, marker, a.
      if (shift && shift[lastPos] && len < 4) {
        uint16_t k[4];
        for (int i = 0; i < len - 1; ++i) k[i] = units[s + i];
        k[len - 1] = kMarkShift;
        k[len] = units[lastPos];
        if (MatchCore(k, len + 1, 0) == 1) {
          if (!bWriteResult(rangeStart_, out, outMap, &outLen, cap, s)) {
            stopped = true;
            break;
          }
          s += len;
          done = true;
          break;
        }
      }
      // 2. The plain key.
      if (Match(units + s, len, 0) == 1) {
        if (!bWriteResult(rangeStart_, out, outMap, &outLen, cap, s)) {
          stopped = true;
          break;
        }
        s += len;
        done = true;
        break;
      }
      // 3. Entries still agree: take one more unit, or wait for it.
      if (rangeCount_ > 0 && len < 4) {
        if (s + len < n) {
          ++len;
          continue;
        }
        // The input ends inside a key that could still be completed. The units from s on stay
        // unconverted unless finishing is asked for.
        pending = true;
        break;
      }
      // 4. Nothing agrees: the first unit decides alone.
      const uint16_t c = units[s];
      int hit = -1;
      int hitPos = s;
      if (s + 1 < n) {
        const uint16_t d = units[s + 1];
        // The fallback tied to the next unit is tried before the general one, so a table can treat
        // certain followers differently.
        hit = probe({c, kMarkFallback, d});
        if (hit < 0) hit = probe({c, kMarkFallback});
        if (hit < 0 && Fold(d) == Fold(c)) {
          bool allowed = true;
          if (strict) {
            // Without recovery a doubled consonant is taken only when the rest is a clean run
            // of it ending in a complete unit.
            const int rest = n - s;
            // For "kka" the rest is 3 and the unit before the vowel is again k, so it is allowed.
            // For "kkya" that unit is y, so the last three units, "kya", must form a complete key.
            allowed = rest >= 3 && isVowel(units[n - 1]);
            for (int i = s + 2; allowed && i <= n - 3; ++i) allowed = Fold(units[i]) == Fold(c);
            if (allowed && Fold(units[n - 2]) != Fold(c)) {
              allowed = MatchCore(units + n - 3, 3, 0) == 1;
            }
          }
          if (allowed) {
            hit = probe({c, kMarkDouble});
            // The result of a doubled unit gets no typed position of its own.
            hitPos = -1;
          }
        }
      }
      if (hit >= 0) {
        if (!bWriteResult(hit, out, outMap, &outLen, cap, hitPos)) {
          stopped = true;
          break;
        }
        // One unit is consumed; the next was just looked at and begins the following round, as the
        // second k of "kka" does.
        s += 1;
        done = true;
        break;
      }
      // 5. Romaji recovery copies the unit, strict mode stops.
      if (strict || outLen >= cap) {
        stopped = true;
        break;
      }
      out[outLen] = c;
      outMap[outLen] = int16_t(s);
      ++outLen;
      s += 1;
      done = true;
    }
  }
  // 6. Finishing: what is left is copied; a trailing unit with a fallback takes it (n → ン).
  if (pending && (mode & kRomajiFinish)) {
    // Runs when the input ended inside a key, not after a stop, and copies the remaining units one
    // to one as far as there is room.
    while (s < n && outLen < cap) {
      out[outLen] = units[s];
      outMap[outLen] = int16_t(s);
      ++outLen;
      ++s;
    }
    if (s == n && outLen > 0) {
      // For "kan" the n is copied first and then exchanged for its fallback result, which keeps
      // typed position 2. When the result does not fit, nothing was written over the copy, so
      // raising the length again brings it back.
      const int e = probe({units[n - 1], kMarkFallback});
      if (e >= 0) {
        const int keep = outMap[outLen - 1];
        --outLen;
        if (!bWriteResult(e, out, outMap, &outLen, cap, keep)) ++outLen;  // no room: it stays
      }
    }
  }
  const bool extra = (image_->flags & kRomajiExtraKana) != 0;
  for (int i = 0; i < outLen; ++i) {
    uint16_t u = out[i];
    // Extra kana are held in the table as 0x10 to 0x14 and leave as 0xE0 to 0xE4, so 0x12 gives
    // 0xE2. Without the flag these units are ordinary codes.
    if (extra && u >= 0x10 && u <= 0x14) {
      yomi[i] = uint8_t(0xE0 + (u - 0x10));
    } else {
      yomi[i] = WideToYomi1(u);
    }
    map[i] = outMap[i];
  }
  yomi[outLen] = 0;
  // The closing map element holds the number of typed bytes consumed, which is also the return
  // value.
  map[outLen] = int16_t(s);
  if (yomiLen) *yomiLen = outLen;
  return s;
}

// Editing ---------------------------------------------------------------------------------------

int CRomajiTable::AddEntry(const uint8_t* key, int keyLen, const uint8_t* result, int resultLen,
                           int replace) {
  if (!image_) return (lastError = kRomajiNoImage), 0;
  // An empty result is allowed, and its pointer may then be null; a key needs 1 to 4 bytes.
  if (!key || keyLen < 1 || keyLen > 4 || resultLen < 0 || resultLen > 6 || (resultLen && !result)) {
    return (lastError = kRomajiTooLong), 0;
  }
  if (image_->count >= uint32_t(kRomajiMaxEntries)) return (lastError = kRomajiFull), 0;
  uint16_t k[4], r[6];
  bool extra = false;
  // Keys are stored folded because MatchCore folds the typed units; an upper-case key would not be
  // found while folding is on.
  for (int i = 0; i < keyLen; ++i) k[i] = Fold(SjisToWide1(key[i]));
  for (int i = 0; i < resultLen; ++i) {
    if (result[i] >= 0xE0 && result[i] <= 0xE4) {
      r[i] = uint16_t(0x10 + (result[i] - 0xE0));
      extra = true;
    } else {
      r[i] = SjisToWide1(result[i]);
    }
  }
  // The work happens on a copy: a replace that removes entries and then fails must leave the
  // user's table as it was.
  ROMAJITBL* t = new (std::nothrow) ROMAJITBL;
  if (!t) return (lastError = kRomajiNoText), 0;
  std::memcpy(t, image_, sizeof(*t));
  // Closes the gap in the text, clears the freed tail and lowers the later offsets: removing 3
  // units at offset 6 moves the next entry from 9 to 6.
  auto removeAt = [t](int i) {
    const ROMAJIENTRY e = t->entries[i];
    const int len = e.keyLen + e.resultLen;
    const int used = t->entries[t->count - 1].textOffset + t->entries[t->count - 1].keyLen +
                     t->entries[t->count - 1].resultLen;
    std::memmove(t->text + e.textOffset, t->text + e.textOffset + len,
                 size_t(used - e.textOffset - len) * 2);
    std::memset(t->text + used - len, 0, size_t(len) * 2);
    for (uint32_t j = uint32_t(i) + 1; j < t->count; ++j) {
      t->entries[j - 1] = t->entries[j];
      t->entries[j - 1].textOffset = uint16_t(t->entries[j - 1].textOffset - len);
    }
    --t->count;
    t->entries[t->count] = ROMAJIENTRY{};
  };
  auto keyOf = [t](uint32_t i, int* len) {
    *len = t->entries[i].keyLen;
    return t->text + t->entries[i].textOffset;
  };
  int err = kRomajiOk;
  if (replace) {
    // The index stays put after a removal, because the next entry has moved into its place.
    for (uint32_t i = 0; i < t->count;) {
      int el;
      const uint16_t* ek = keyOf(i, &el);
      // Both directions count: replacing with "ky" removes "k" as well as "kya".
      if (RomajiKeyIsPrefix(ek, el, k, keyLen) || RomajiKeyIsPrefix(k, keyLen, ek, el)) {
        removeAt(int(i));
      } else {
        ++i;
      }
    }
  }
  uint32_t pos = 0;
  for (; pos < t->count; ++pos) {
    int el;
    const uint16_t* ek = keyOf(pos, &el);
    if (RomajiKeyIsPrefix(ek, el, k, keyLen)) {
      // A key that begins another would leave more than one entry in the range, and MatchCore
      // would not report it as complete.
      err = el == keyLen ? kRomajiDuplicate : kRomajiCollision;
      break;
    }
    if (RomajiKeyIsPrefix(k, keyLen, ek, el)) {
      err = kRomajiCollision;
      break;
    }
    // The first greater key marks the place for the new one. Keys that begin with the new key sort
    // directly after it, so the conflict tests above have met one by now if there is any.
    if (RomajiKeyCompare(ek, el, k, keyLen) > 0) break;
  }
  int used = 0;
  if (t->count > 0) {
    const ROMAJIENTRY& l = t->entries[t->count - 1];
    used = l.textOffset + l.keyLen + l.resultLen;
  }
  if (err == kRomajiOk && used + keyLen + resultLen > kRomajiTextUnits - 1) err = kRomajiNoText;
  if (err != kRomajiOk) {
    delete t;
    return (lastError = err), 0;
  }
  const int off = pos < t->count ? t->entries[pos].textOffset : used;
  const int len = keyLen + resultLen;
  std::memmove(t->text + off + len, t->text + off, size_t(used - off) * 2);
  std::memcpy(t->text + off, k, size_t(keyLen) * 2);
  if (resultLen) std::memcpy(t->text + off + keyLen, r, size_t(resultLen) * 2);
  // Runs from the end so that no entry is overwritten before it has moved; the offsets grow by the
  // length of the inserted text.
  for (uint32_t j = t->count; j > pos; --j) {
    t->entries[j] = t->entries[j - 1];
    t->entries[j].textOffset = uint16_t(t->entries[j].textOffset + len);
  }
  t->entries[pos] = ROMAJIENTRY{uint16_t(off), uint8_t(keyLen), uint8_t(resultLen)};
  ++t->count;
  if (extra) t->flags |= kRomajiExtraKana;
  // Insertion shifts the entry numbers, so the index has to be computed again before the next
  // match.
  ComputeIndex(*t, t->index);
  std::memcpy(image_, t, sizeof(*t));
  delete t;
  rangeStart_ = rangeCount_ = 0;
  return (lastError = kRomajiOk), 1;
}

int CRomajiTable::RemoveEntry(const uint8_t* key, int keyLen) {
  if (!image_ || !key || keyLen < 1 || keyLen > 4) return 0;
  uint16_t k[4];
  for (int i = 0; i < keyLen; ++i) k[i] = SjisToWide1(key[i]);
  // Removes a complete key and nothing else: a mere beginning of longer keys gives 0 and leaves
  // the table alone.
  if (MatchCore(k, keyLen, 0) != 1) return 0;
  const int i = rangeStart_;
  ROMAJITBL& t = *image_;
  const ROMAJIENTRY e = t.entries[i];
  const int len = e.keyLen + e.resultLen;
  // Must be read before the count drops, since it is taken from the last entry.
  const int used = TextUnits();
  std::memmove(t.text + e.textOffset, t.text + e.textOffset + len,
               size_t(std::max(0, used - e.textOffset - len)) * 2);
  std::memset(t.text + used - len, 0, size_t(len) * 2);
  for (uint32_t j = uint32_t(i) + 1; j < t.count; ++j) {
    t.entries[j - 1] = t.entries[j];
    t.entries[j - 1].textOffset = uint16_t(t.entries[j - 1].textOffset - len);
  }
  --t.count;
  t.entries[t.count] = ROMAJIENTRY{};
  ComputeIndex(t, t.index);
  rangeStart_ = rangeCount_ = 0;
  return 1;
}

void CRomajiTable::SetPunctuation(int styleBits) {
  if (!image_) return;
  static const uint8_t kKeys[] = {'.', ',', '[', ']', '/'};
  // The old entries go first so that a new one is not refused as a duplicate. A key whose bit is
  // clear stays without an entry of its own.
  for (uint8_t key : kKeys) RemoveEntry(&key, 1);
  auto add = [&](uint8_t key, uint8_t kana) { AddEntry(&key, 1, &kana, 1, 0); };
  if (styleBits & 0x8) add(',', 0xA4);
  if (styleBits & 0x4) add('.', 0xA1);
  if (styleBits & 0x2) {
    add('[', 0xA2);
    add(']', 0xA3);
  }
  if (styleBits & 0x1) add('/', 0xA5);
}

// Collecting ------------------------------------------------------------------------------------

void CRomajiCollectTable::Add(const std::string& s) { collected_.insert(s); }

void CRomajiCollectTable::Record(const uint16_t* units, int count) {
  // Results are kept for the longest run of units seen so far. When "ky" is recorded after "k",
  // the wider set for "k" is thrown away.
  if (count < deepest_) return;
  if (count > deepest_) {
    collected_.clear();
    deepest_ = count;
  }
  const bool extra = (image_->flags & kRomajiExtraKana) != 0;
  auto resultOf = [&](int i) {
    std::string s;
    const ROMAJIENTRY& e = image_->entries[i];
    for (int r = 0; r < e.resultLen && r < 6; ++r) {
      const int pos = e.textOffset + e.keyLen + r;
      const uint16_t u = pos < kRomajiTextUnits ? image_->text[pos] : 0x20;
      s.push_back(char(extra && u >= 0x10 && u <= 0x14 ? 0xE0 + (u - 0x10) : WideToYomi1(u)));
    }
    return s;
  };
  const int end = rangeStart_ + rangeCount_;
  bool fallback = false, doubled = false;
  if (count == 1) {
    const uint16_t c = Fold(units[0]);
    for (int i = rangeStart_; i < end; ++i) {
      const int len = image_->entries[i].keyLen;
      const int last = KeyUnit(i, len - 1);
      if (last == kMarkFallback) fallback = true;
      if (last == kMarkDouble) doubled = true;
    }
    for (int i = rangeStart_; i < end; ++i) {
      // A key made of the same unit twice takes over the doubled typing, so neither the fallback
      // nor the small tsu is offered.
      if (image_->entries[i].keyLen == 2 && KeyUnit(i, 1) == int(c)) fallback = doubled = false;
    }
  }
  bool withTsu = false;
  const std::string tsu(1, char(kYomiSmallTsu));
  for (int i = rangeStart_; i < end; ++i) {
    const int len = image_->entries[i].keyLen;
    const int last = KeyUnit(i, len - 1);
    if (len >= 2 && last == kMarkFallback) {
      if (!fallback) continue;
    } else if (len >= 2 && last == kMarkDouble) {
      // The marker entry adds nothing itself; it makes the entries walked after it appear a second
      // time with a small tsu in front.
      if (doubled) withTsu = true;
      continue;
    }
    const std::string s = resultOf(i);
    Add(s);
    if (withTsu) Add(tsu + s);
  }
  if (count == 1) {
    // A single typed unit is itself offered as well, unconverted.
    const std::string c(1, char(WideToYomi1(units[0])));
    Add(c);
    if (withTsu) Add(tsu + c);
  }
}

int CRomajiCollectTable::Match(const uint16_t* units, int count, int start) {
  const int r = MatchCore(units, count, start);
  // Records unfinished keys: no complete match, entries left, and fewer of them than the whole
  // table, so that at least some narrowing took place.
  if (collecting_ && r == 0 && rangeCount_ > 0 && image_ &&
      rangeCount_ < int(std::min<uint32_t>(image_->count, kRomajiMaxEntries))) {
    try {
      Record(units, count);
    } catch (const std::bad_alloc&) {
      // Running out of memory costs the collected strings but not the conversion in progress.
      collected_.clear();
    }
  }
  return r;
}

// Runs an ordinary conversion for its side effect: while collecting_ is set, Match records the
// candidates. The converted text is thrown away.
std::set<std::string> CRomajiCollectTable::CollectCompletions(const uint8_t* typed,
                                                              const uint8_t* attrs, int count) {
  std::set<std::string> result;
  collected_.clear();
  deepest_ = 0;
  if (!image_ || !typed || count <= 0) return result;
  // Matches the buffers below, which hold 200 units and the end marks.
  count = std::min(count, 200);
  uint8_t shift[200];
  for (int i = 0; i < count; ++i) shift[i] = attrs && (attrs[i] & 0x02) ? 1 : 0;
  uint8_t out[201];
  int16_t map[202];
  int len = 200;
  collecting_ = true;
  nRomajiToYomi(typed, out, count, &len, map, shift, 0);
  collecting_ = false;
  // Mode 0 does not finish the text, so a length of 0 means that the input is still one open key.
  // With "ka" complete, the length is not 0 and the set stays empty.
  if (len == 0) result.swap(collected_);
  collected_.clear();
  deepest_ = 0;
  return result;
}

}  // namespace ovra::ce
