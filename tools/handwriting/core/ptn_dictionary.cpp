#include "tools/handwriting/core/ptn_dictionary.h"

#include <algorithm>

#include "platform/file.h"
#include "platform/profile.h"

namespace hw {

namespace {

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A sub-dictionary is usable when its header fits; its buckets are checked as they are read.
bool SubDicFits(uint32_t size) { return size >= kSubDicHeaderSize; }

bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>* out) {
  platform::File f;
  if (!platform::Ok(f.Open(path, platform::File::kRead, platform::File::kShareRead,
                           platform::File::Disposition::kOpenExisting)))
    return false;
  uint64_t size = 0;
  if (!platform::Ok(f.Size(&size)) || size > (64u << 20)) return false;
  out->resize(static_cast<size_t>(size));
  uint32_t got = 0;
  if (size && !platform::Ok(f.ReadAt(0, out->data(), static_cast<uint32_t>(size), &got)))
    return false;
  out->resize(got);
  return true;
}

}  // namespace

std::u16string HwResolveInInstall(const std::u16string& folder, const std::u16string& name) {
  bool has_folder = name.find(u'\\') != std::u16string::npos ||
                    name.find(u'/') != std::u16string::npos ||
                    (name.size() >= 2 && name[1] == u':');
  if (has_folder || folder.empty()) return name;
  std::u16string p = folder;
  if (p.back() != u'\\' && p.back() != u'/') p += platform::kPathSeparator;
  return p + name;
}

namespace {

// A template header that can begin a record: a Shift-JIS code (0x80 leads the recogniser's
// gesture codes) or 0, and a segment count whose segments fit before `end`.
bool HeaderFits(const uint8_t* data, uint32_t pos, uint32_t end) {
  if (pos > end || end - pos < 4) return false;
  const uint16_t code = Le16(data + pos);
  const uint32_t m = Le16(data + pos + 2);
  if (m > kMaxSegments || end - pos - 4 < 4 * m) return false;
  if (code == 0) return true;
  const unsigned lead = code >> 8, trail = code & 0xFF;
  const bool lead_ok = (lead >= 0x80 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
  return lead_ok && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

uint32_t RecordEnd(const uint8_t* data, uint32_t pos) { return pos + 4 + 4 * Le16(data + pos + 2); }

}  // namespace

const PtnRecord* PtnSubDicWalk::Find(uint32_t pos) const {
  auto it = std::lower_bound(records.begin(), records.end(), pos,
                             [](const PtnRecord& r, uint32_t p) { return r.pos < p; });
  return it != records.end() && it->pos == pos ? &*it : nullptr;
}

PtnSubDicWalk PtnWalkSubDic(const uint8_t* data, uint32_t size) {
  PtnSubDicWalk w;
  if (!SubDicFits(size)) {
    w.damaged = true;
    return w;
  }
  uint32_t starts[kBuckets];
  for (int b = 0; b < kBuckets; ++b) starts[b] = Le16(data + 2 * b) * 16u;
  for (int b = 0; b < kBuckets; ++b) {
    const uint32_t start = starts[b];
    if (start == 0) continue;
    if (start < kSubDicHeaderSize || start > size || size - start < 16) {
      w.damaged = true;
      continue;
    }
    // The bucket ends where the next one begins, or with the sub-dictionary.
    uint32_t end = size;
    for (uint32_t s : starts)
      if (s > start && s < end) end = s;
    const int n = Le16(data + start);
    // The templates read one after another as their counts say, up to the first that does not
    // fit; a whole bucket read so is the rule.
    std::vector<uint32_t> at{start + 16};
    while (static_cast<int>(at.size()) <= n && HeaderFits(data, at.back(), end))
      at.push_back(RecordEnd(data, at.back()));
    const int fit = static_cast<int>(at.size()) - 1;
    std::vector<PtnRecord> got;
    for (int k = 0; k < fit; ++k) got.push_back({at[k], Le16(data + at[k] + 2), 0});
    // A bucket whose templates do not all fit, or that ends more than a 16-byte unit short of
    // the next bucket, may hold a template whose count disagrees with its record: its record
    // ends where the rest of the bucket reads on to the bucket's last 16-byte unit. The nearest
    // such template before the break is taken and read up to there. A bucket that reads whole
    // and has no such template is taken as it is (room after a bucket is no damage).
    if (fit < n || end - at[static_cast<size_t>(fit)] >= 16) {
      if (fit < n) w.damaged = true;
      bool mended = false;
      for (int i = fit - 1; i >= 0 && !mended; --i) {
        const uint32_t limit = at[i] + 4 + 4 * kMaxSegments;
        for (uint32_t r = at[i] + 4; r <= limit && r <= end && !mended; r += 4) {
          if (r == at[i + 1]) continue;
          uint32_t q = r;
          int k = 0;
          for (; k < n - i - 1 && HeaderFits(data, q, end); ++k) q = RecordEnd(data, q);
          if (k < n - i - 1 || end - q >= 16) continue;
          got.resize(static_cast<size_t>(i));
          got.push_back({at[i], static_cast<uint16_t>((r - at[i] - 4) / 4), 0});
          for (q = r, k = 0; k < n - i - 1; ++k, q = RecordEnd(data, q))
            got.push_back({q, Le16(data + q + 2), 0});
          mended = true;
          w.damaged = true;
        }
      }
    }
    for (size_t k = 0; k + 1 < got.size(); ++k) got[k].next = got[k + 1].pos;
    if (!got.empty()) {
      w.first[b] = got[0].pos;
      w.count[b] = static_cast<uint16_t>(got.size());
    }
    w.records.insert(w.records.end(), got.begin(), got.end());
  }
  std::sort(w.records.begin(), w.records.end(),
            [](const PtnRecord& a, const PtnRecord& b) { return a.pos < b.pos; });
  return w;
}

int PtnDictionaries::LoadPatternBytes(std::vector<uint8_t> bytes) {
  pattern_.clear();
  pattern_walks_.clear();
  pattern_damaged_ = false;
  pattern_bytes_ = std::move(bytes);
  const auto& b = pattern_bytes_;
  if (b.size() < 8 || Le32(b.data()) != kPtnMagic) return 101;
  if (b.size() < kPtnHeaderSize) {
    pattern_damaged_ = true;  // no whole index: nothing to load
    return 0;
  }
  const uint8_t* data = b.data() + kPtnHeaderSize;
  const uint64_t area = b.size() - kPtnHeaderSize;
  for (int i = 0; i < kMaxSubDics; ++i) {
    uint32_t size = Le32(b.data() + 8 + 8 * i);
    uint32_t offset = Le32(b.data() + 12 + 8 * i);
    if (size == 0) break;
    // A pair that points outside the data loses its own sub-dictionary; the pairs after it
    // name theirs by their own offsets, so they still load.
    if (static_cast<uint64_t>(offset) + size > area || !SubDicFits(size)) {
      pattern_damaged_ = true;
      continue;
    }
    const uint8_t* p = data + offset;
    pattern_.push_back({kKindPattern, p, Le32(p + 64), Le32(p + 68), size});
    pattern_walks_.push_back(PtnWalkSubDic(p, size));
    pattern_damaged_ = pattern_damaged_ || pattern_walks_.back().damaged;
  }
  for (size_t i = 0; i < pattern_.size(); ++i) pattern_[i].walk = &pattern_walks_[i];
  return 0;
}

int PtnDictionaries::LoadUserBytes(std::vector<uint8_t> bytes) {
  user_.clear();
  user_blocks_.clear();
  user_walks_.clear();
  if (bytes.size() < kPtnHeaderSize || Le32(bytes.data()) != kPtnMagic) return 0;
  uint64_t pos = kPtnHeaderSize;
  for (int i = 0; i < kMaxSubDics; ++i) {
    uint32_t size = Le32(bytes.data() + 8 + 8 * i);
    if (size == 0) break;
    // Sub-dictionaries follow each other: past a bad size none can be found.
    if (pos + size > bytes.size() || !SubDicFits(size)) break;
    user_blocks_.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(pos),
                              bytes.begin() + static_cast<ptrdiff_t>(pos + size));
    pos += size;
  }
  for (const auto& blk : user_blocks_) {
    user_.push_back({kKindUser, blk.data(), Le32(blk.data() + 64), Le32(blk.data() + 68),
                     static_cast<uint32_t>(blk.size())});
    user_walks_.push_back(PtnWalkSubDic(blk.data(), static_cast<uint32_t>(blk.size())));
  }
  for (size_t i = 0; i < user_.size(); ++i) user_[i].walk = &user_walks_[i];
  return 0;
}

int PtnDictionaries::TegakiLoadDic(const std::u16string& install_folder,
                                   const std::u16string& pattern_path) {
  TegakiFreeDics();
  std::u16string ini = HwResolveInInstall(install_folder, u"HIREC32.INI");
  std::u16string user =
      HwResolveInInstall(install_folder, platform::GetProfileString(u"HRHF", u"USRDIC",
                                                                    u"CRECS.UPT", ini));
  std::vector<uint8_t> ub;
  if (ReadWholeFile(user, &ub)) LoadUserBytes(std::move(ub));
  std::u16string path = pattern_path;
  if (path.empty())
    path = platform::GetProfileString(u"HRHF", u"RECDIC", u"CRECS.PTN", ini);
  path = HwResolveInInstall(install_folder, path);
  std::vector<uint8_t> pb;
  if (!ReadWholeFile(path, &pb)) return 101;
  return LoadPatternBytes(std::move(pb));
}

void PtnDictionaries::TegakiFreeDics() {
  pattern_.clear();
  user_.clear();
  pattern_walks_.clear();
  user_walks_.clear();
  pattern_damaged_ = false;
  pattern_bytes_.clear();
  user_blocks_.clear();
}

std::vector<const PTNDICENTRY*> PtnDictionaries::TegakiSelectDics(uint32_t mode) const {
  std::vector<const PTNDICENTRY*> sel;
  for (const auto& e : user_)
    if (e.class_mask & mode) sel.push_back(&e);
  for (const auto& e : pattern_) {
    if (!(e.class_mask & mode)) continue;
    if ((e.flags & kDicFlagModeOnly) && e.class_mask != mode) continue;
    sel.push_back(&e);
  }
  return sel;
}

int PtnDictionaries::BucketCount(const PTNDICENTRY& e, int bucket, uint32_t* first) {
  if (bucket < 0 || bucket >= kBuckets) return 0;
  if (e.walk) {
    *first = e.walk->first[bucket];
    return e.walk->count[bucket];
  }
  uint32_t word = Le16(e.data + 2 * bucket);
  if (word == 0) return 0;
  uint32_t start = word * 16;
  if (start < kSubDicHeaderSize || start > e.size || e.size - start < 16) return 0;
  *first = start + 16;
  return Le16(e.data + start);
}

bool PtnDictionaries::ReadTemplate(const PTNDICENTRY& e, uint32_t* pos, PtnTemplate* out) {
  uint32_t p = *pos;
  if (p > e.size || e.size - p < 4) return false;
  uint16_t code = Le16(e.data + p);
  uint32_t m = Le16(e.data + p + 2);
  uint32_t next = p + 4 + 4 * m;
  if (e.walk) {
    // The record as the load bounded it.
    const PtnRecord* r = e.walk->Find(p);
    if (!r) return false;
    m = r->segs;
    next = r->next;
  }
  if (m > kMaxSegments || e.size - p - 4 < 4 * m) return false;
  out->code = code == 0 ? 0x8140 : code;
  out->where = e.data + p;
  out->segs.count = static_cast<int16_t>(m);
  const int8_t* s = reinterpret_cast<const int8_t*>(e.data + p + 4);
  for (uint32_t i = 0; i < m; ++i)
    for (int k = 0; k < 4; ++k) out->segs.seg[i][k] = s[4 * i + k];
  for (int i = 0; i < kMaxSegments; ++i)
    out->segs.order1[i] = out->segs.order2[i] = static_cast<int16_t>(i);
  out->segs.strokes = static_cast<int16_t>(CountStrokes(out->segs));
  *pos = next;
  return true;
}

bool PtnDictionaries::DecodeAt(const PTNDICENTRY& e, const uint8_t* where, PtnTemplate* out) {
  if (where < e.data || where >= e.data + e.size) return false;
  uint32_t pos = static_cast<uint32_t>(where - e.data);
  return ReadTemplate(e, &pos, out);
}

}  // namespace hw
