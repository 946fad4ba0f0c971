#include "tools/handwriting/core/ptn_dictionary.h"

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

int PtnDictionaries::LoadPatternBytes(std::vector<uint8_t> bytes) {
  pattern_.clear();
  pattern_bytes_ = std::move(bytes);
  const auto& b = pattern_bytes_;
  if (b.size() < 8 || Le32(b.data()) != kPtnMagic) return 101;
  if (b.size() < kPtnHeaderSize) return 0;  // no index: nothing to load
  const uint8_t* data = b.data() + kPtnHeaderSize;
  const uint64_t area = b.size() - kPtnHeaderSize;
  for (int i = 0; i < kMaxSubDics; ++i) {
    uint32_t size = Le32(b.data() + 8 + 8 * i);
    uint32_t offset = Le32(b.data() + 12 + 8 * i);
    if (size == 0) break;
    // A sub-dictionary outside the data that was read ends the table there.
    if (static_cast<uint64_t>(offset) + size > area || !SubDicFits(size)) break;
    const uint8_t* p = data + offset;
    pattern_.push_back({kKindPattern, p, Le32(p + 64), Le32(p + 68), size});
  }
  return 0;
}

int PtnDictionaries::LoadUserBytes(std::vector<uint8_t> bytes) {
  user_.clear();
  user_blocks_.clear();
  if (bytes.size() < kPtnHeaderSize || Le32(bytes.data()) != kPtnMagic) return 0;
  uint64_t pos = kPtnHeaderSize;
  for (int i = 0; i < kMaxSubDics; ++i) {
    uint32_t size = Le32(bytes.data() + 8 + 8 * i);
    if (size == 0) break;
    if (pos + size > bytes.size() || !SubDicFits(size)) break;
    user_blocks_.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(pos),
                              bytes.begin() + static_cast<ptrdiff_t>(pos + size));
    pos += size;
  }
  for (const auto& blk : user_blocks_)
    user_.push_back({kKindUser, blk.data(), Le32(blk.data() + 64), Le32(blk.data() + 68),
                     static_cast<uint32_t>(blk.size())});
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
  pattern_bytes_.clear();
  user_blocks_.clear();
}

std::vector<const PTNDICENTRY*> PtnDictionaries::TegakiSelectDics(uint32_t mode) const {
  std::vector<const PTNDICENTRY*> sel;
  for (const auto& e : user_)
    if (e.class_mask & mode) sel.push_back(&e);
  for (const auto& e : pattern_) {
    if (!(e.class_mask & mode)) continue;
    if ((e.flags & 1) && e.class_mask != mode) continue;
    sel.push_back(&e);
  }
  return sel;
}

int PtnDictionaries::BucketCount(const PTNDICENTRY& e, int bucket, uint32_t* first) {
  if (bucket < 0 || bucket >= kBuckets) return 0;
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
  *pos = p + 4 + 4 * m;
  return true;
}

bool PtnDictionaries::DecodeAt(const PTNDICENTRY& e, const uint8_t* where, PtnTemplate* out) {
  if (where < e.data || where >= e.data + e.size) return false;
  uint32_t pos = static_cast<uint32_t>(where - e.data);
  return ReadTemplate(e, &pos, out);
}

}  // namespace hw
