/*
 * Answers block reads from a small set of kept buffers, matched by offset and length together.
 * Each hit or fresh read stamps its entry with a rising tick, so the smallest stamp shows which
 * buffer to overwrite once the set is full.
 */
#include "engine/dictionary/dic_block_cache.h"

#include <new>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/dic_file.h"

namespace ovra::dic {

const uint8_t* CDicBlockCache::Get(CDicFile* file, uint32_t offset, uint32_t n) {
  if (file->WriteCount() != writes_) {
    Clear();
    writes_ = file->WriteCount();
  }
  ++tick_;
  Entry* slot = nullptr;
  for (Entry& e : entries_) {
    if (e.offset == offset && e.bytes.size() == n) {
      e.used = tick_;
      return e.bytes.data();
    }
    if (slot == nullptr || e.used < slot->used) slot = &e;
  }
  if (entries_.size() < kMaxBlocks) {
    try {
      entries_.emplace_back();
    } catch (const std::bad_alloc&) {
      SetDicError(DICERR_NOMEMORY);
      return nullptr;
    }
    slot = &entries_.back();
  }
  try {
    slot->bytes.resize(n);
  } catch (const std::bad_alloc&) {
    slot->bytes.clear();
    slot->offset = 0;
    SetDicError(DICERR_NOMEMORY);
    return nullptr;
  }
  if (n == 0 || !file->bReadAt(offset, slot->bytes.data(), n)) {
    // A failed read keeps nothing: the next look-up reads again and reports again.
    slot->bytes.clear();
    slot->offset = 0;
    // Stamp 0 lies below that of any entry in use, as ticks start at 1, so this slot is the first
    // to be reused.
    slot->used = 0;
    return nullptr;
  }
  slot->offset = offset;
  slot->used = tick_;
  return slot->bytes.data();
}

void CDicBlockCache::Clear() {
  entries_.clear();
  tick_ = 0;
}

}  // namespace ovra::dic
