#include "outside/ovra13mp/core/lexicon.h"

#include <cstring>

namespace ovra::mp {

void WordIndex::Find(std::u16string_view key, uint32_t* first, uint32_t* last) const {
  uint32_t a = 0, b = count_;
  while (a < b) {
    uint32_t m = a + (b - a) / 2;
    if (Surface(entries_[m]) < key) a = m + 1; else b = m;
  }
  *first = a;
  while (a < count_ && Surface(entries_[a]) == key) ++a;
  *last = a;
}

bool SystemLexicon::Attach(const void* data, size_t size, std::string* error) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (size < sizeof(LexHeader) || reinterpret_cast<uintptr_t>(data) % 4 != 0) {
    *error = "lexicon too short";
    return false;
  }
  const auto* h = reinterpret_cast<const LexHeader*>(bytes);
  if (std::memcmp(h->magic, kLexMagic, sizeof h->magic) != 0 || h->version != kLexVersion) {
    *error = "not a lexicon of this version";
    return false;
  }
  auto inside = [&](uint64_t off, uint64_t len) { return off <= size && len <= size - off; };
  if (h->fileSize != size || h->leftSize == 0 || h->rightSize == 0 || h->leftSize > 65535 ||
      h->rightSize > 65535 || h->categoryCount == 0 || h->categoryCount > kMaxCategories ||
      h->spaceCategory >= h->categoryCount ||
      !inside(h->entryOffset, uint64_t{h->entryCount} * sizeof(LexEntry)) ||
      !inside(h->poolOffset, uint64_t{h->poolUnits} * 2) ||
      !inside(h->matrixOffset, uint64_t{h->leftSize} * h->rightSize * 2) ||
      !inside(h->charInfoOffset, 65536ull * sizeof(LexCharInfo)) ||
      !inside(h->categoryOffset, uint64_t{h->categoryCount} * sizeof(LexCategory)) ||
      !inside(h->unknownOffset, uint64_t{h->unknownCount} * sizeof(LexEntry)) ||
      !inside(h->codeDefaultOffset, uint64_t{h->codeDefaultCount} * sizeof(LexCodeDefault)) ||
      h->codeDefaultOffset % 4 ||
      h->entryOffset % 4 || h->poolOffset % 2 || h->matrixOffset % 2 || h->charInfoOffset % 4 ||
      h->categoryOffset % 4 || h->unknownOffset % 4) {
    *error = "lexicon damaged: bad header";
    return false;
  }
  const auto* entries = reinterpret_cast<const LexEntry*>(bytes + h->entryOffset);
  const auto* unknown = reinterpret_cast<const LexEntry*>(bytes + h->unknownOffset);
  auto entryOk = [&](const LexEntry& e) {
    return uint64_t{e.surface} + e.surfaceLen <= h->poolUnits &&
           uint64_t{e.reading} + e.readingLen <= h->poolUnits && e.leftId < h->rightSize &&
           e.rightId < h->leftSize && e.surfaceLen <= h->maxSurface;
  };
  for (uint32_t i = 0; i < h->entryCount; ++i) {
    if (!entryOk(entries[i]) || entries[i].surfaceLen == 0) {
      *error = "lexicon damaged: bad word record";
      return false;
    }
  }
  for (uint32_t i = 0; i < h->unknownCount; ++i) {
    if (!entryOk(unknown[i])) {
      *error = "lexicon damaged: bad unknown-word record";
      return false;
    }
  }
  const auto* cats = reinterpret_cast<const LexCategory*>(bytes + h->categoryOffset);
  for (uint32_t i = 0; i < h->categoryCount; ++i) {
    if (uint64_t{cats[i].unknownFirst} + cats[i].unknownCount > h->unknownCount) {
      *error = "lexicon damaged: bad category";
      return false;
    }
  }
  const auto* chars = reinterpret_cast<const LexCharInfo*>(bytes + h->charInfoOffset);
  for (uint32_t i = 0; i < 65536; ++i) {
    if (chars[i].primary >= h->categoryCount) {
      *error = "lexicon damaged: bad character class";
      return false;
    }
  }
  header_ = h;
  words_ = WordIndex(entries, h->entryCount,
                     reinterpret_cast<const char16_t*>(bytes + h->poolOffset), h->maxSurface);
  matrix_ = reinterpret_cast<const int16_t*>(bytes + h->matrixOffset);
  charInfo_ = chars;
  categories_ = cats;
  unknown_ = unknown;
  codeDefaults_ = reinterpret_cast<const LexCodeDefault*>(bytes + h->codeDefaultOffset);
  for (uint32_t i = 0; i < h->codeDefaultCount; ++i) {
    if (codeDefaults_[i].leftId >= h->rightSize || codeDefaults_[i].rightId >= h->leftSize) {
      *error = "lexicon damaged: bad code defaults";
      return false;
    }
  }
  return true;
}

}  // namespace ovra::mp
