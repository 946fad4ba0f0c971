/*
 * Keeps a chain of variable-length records inside a fixed byte image and edits it in place. There
 * is no count or end offset: each operation walks the chain from offset 0, with RecordUnits
 * checking a record before its length is used to step on. Lookups go through Find and Matches,
 * removals through RemoveAt, and Insert appends at ChainEnd. The edits rely on the bytes after the
 * chain being zero, which Clear, bLoad and RemoveAt maintain.
 */
#include "ime/ce/yomi_list.h"

#include <algorithm>
#include <cstring>

#include "common/yomi_list_image.h"
#include "ime/core/henkan_context.h"

namespace ovra::ce {

namespace {

// The saved image's scramble byte; the same for saving and loading, and the one the module's
// history file carries its copy of the list in.
constexpr uint8_t kScramble = ovra::kYomiImageKey;

uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
void PutBe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

}  // namespace

CYomiList::CYomiList(core::CHenkanContext* ctx) : ctx_(ctx) { Clear(); }

void CYomiList::Clear() { std::memset(image_, 0, sizeof(image_)); }

// A zero length word also gives -1, so a walk that stops on -1 ends at the chain's end as well as
// at a bad record. The result is at most 64, which keeps the buffers in Matches large enough.
int CYomiList::RecordUnits(int off) const {
  if (off < 0 || off + 6 > kYomiListBytes) return -1;
  const int len = Be16(image_ + off);
  if (len < 6 || (len & 1) || off + len > kYomiListBytes) return -1;
  const int n = (len - 4) / 2;
  if (n < 1 || n > kYomiListMaxUnits) return -1;
  for (int i = 0; i < n; ++i) {
    if (Be16(image_ + off + 2 + 2 * i) == 0) return -1;
  }
  if (Be16(image_ + off + len - 2) != 0) return -1;
  return n;
}

int CYomiList::ChainEnd() const {
  int off = 0;
  while (off < kYomiListBytes) {
    if (off + 2 <= kYomiListBytes && Be16(image_ + off) == 0) return off;
    const int n = RecordUnits(off);
    if (n < 0) return -1;
    off += 2 * n + 4;
  }
  // A chain may fill the image exactly, with no room left for a zero length word.
  return off == kYomiListBytes ? off : -1;
}

bool CYomiList::Matches(int off, int n, const char16_t* units, int count) const {
  char16_t rec[kYomiListMaxUnits];
  for (int i = 0; i < n; ++i) rec[i] = char16_t(Be16(image_ + off + 2 + 2 * i));
  const char16_t* cmp = rec;
  int cmpLen = n;
  char16_t conv[kYomiListMaxUnits + 1];
  if (ctx_ && ctx_->optWidthConv && ctx_->optWidthApplyTyping) {
    // The list holds what was typed; compare in the width the user's settings give it.
    cmpLen = ctx_->nConvertWidthByOptions(rec, n, conv, kYomiListMaxUnits);
    if (cmpLen <= 0) return false;
    cmp = conv;
  }
  return cmpLen == count && std::equal(cmp, cmp + count, units);
}

int CYomiList::Find(const char16_t* units, int count) const {
  if (!units || count < 1) return -1;
  // Ends because each valid record moves off on by at least 6 bytes, and an offset too near the
  // image's end yields -1.
  for (int off = 0;;) {
    const int n = RecordUnits(off);
    if (n < 0) return -1;
    if (Matches(off, n, units, count)) return off;
    off += 2 * n + 4;
  }
}

bool CYomiList::RemoveAt(int off) {
  const int n = RecordUnits(off);
  const int end = ChainEnd();
  if (n < 0 || end < 0) return false;
  const int len = 2 * n + 4;
  if (end - off < len) return false;
  // The ranges can overlap, hence memmove. With the chain ending at 24 and an 8-byte record at 6,
  // 10 bytes move from 14 to 6 and bytes 16 to 23 are cleared.
  std::memmove(image_ + off, image_ + off + len, size_t(end - off - len));
  std::memset(image_ + end - len, 0, size_t(len));
  return true;
}

int CYomiList::bLoad(const uint8_t* image, int size) {
  if (!image || size != kYomiListBytes) {
    Clear();
    return 0;
  }
  std::memcpy(image_, image, sizeof(image_));
  const int end = ChainEnd();
  if (end < 0) {
    Clear();
    return 0;
  }
  // Whatever followed the end word is wiped, so that a later Insert leaves a zero length word
  // behind its record.
  std::memset(image_ + end, 0, size_t(kYomiListBytes - end));
  return 1;
}

int CYomiList::bLoadScrambled(const uint8_t* image, int size) {
  // Unlike bLoad, a wrong size leaves the current list as it was.
  if (!image || size != kYomiListBytes) return 0;
  uint8_t copy[kYomiListBytes];
  for (int i = 0; i < kYomiListBytes; ++i) copy[i] = uint8_t(image[i] ^ kScramble);
  bLoad(copy, kYomiListBytes);
  return 1;
}

int CYomiList::bSave(uint8_t* out, int size) const {
  if (!out || size != kYomiListBytes) return 0;
  for (int i = 0; i < kYomiListBytes; ++i) out[i] = uint8_t(image_[i] ^ kScramble);
  return 1;
}

int CYomiList::Contains(const char16_t* units, int count) const { return Find(units, count) >= 0 ? 1 : 0; }

int CYomiList::Remove(const char16_t* units, int count) {
  const int off = Find(units, count);
  return off >= 0 && RemoveAt(off) ? 1 : 0;
}

int CYomiList::Insert(const char16_t* units, int count) {
  if (!units || count < 1 || count > kYomiListMaxUnits) return 0;
  for (int i = 0; i < count; ++i) {
    // A zero unit would make RecordUnits reject the stored record, and the chain could no longer
    // be walked.
    if (units[i] == 0) return 0;
  }
  if (Contains(units, count)) return 1;
  const int len = 2 * count + 4;
  int end = ChainEnd();
  if (end < 0) return 0;
  // New records go to the end, so the one at offset 0 is the oldest. Each pass must shorten the
  // chain by exactly that record, or the insert gives up; the longest record is 132 bytes, so an
  // emptied image has room.
  while (end + len > kYomiListBytes) {
    const int n = RecordUnits(0);
    if (n < 0 || !RemoveAt(0)) return 0;
    const int now = ChainEnd();
    if (now < 0 || end - now != 2 * n + 4) return 0;
    end = now;
  }
  PutBe16(image_ + end, uint16_t(len));
  for (int i = 0; i < count; ++i) PutBe16(image_ + end + 2 + 2 * i, units[i]);
  PutBe16(image_ + end + len - 2, 0);
  return 1;
}

}  // namespace ovra::ce
