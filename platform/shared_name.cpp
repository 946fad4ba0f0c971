// Per-user variants of shared object names. Every named mapping of the suite (the settings
// block, the dictionary engine's blocks) is opened through these, so processes of one user
// always meet on the same variant: both sides try the variants in the same order.
#include "platform/shared_memory.h"
#include "platform/system.h"

namespace platform {

std::u16string DecorateSharedName(const std::u16string& name, int variant) {
  if (variant <= 0 || variant >= kSharedNameVariants) return name;
  std::u16string out = name;
  out += u'_';
  out += UserName();
  if (variant >= 2) {
    out += u'_';
    out += static_cast<char16_t>(u'0' + (variant - 2));
  }
  return out;
}

Err OpenDecoratedMapping(SharedMemory* memory, const std::u16string& name, uint32_t size) {
  Err first = Err::kNotFound;
  for (int v = 0; v < kSharedNameVariants; ++v) {
    const Err e = memory->OpenExisting(DecorateSharedName(name, v), size);
    if (Ok(e)) return e;
    if (v == 0) first = e;
  }
  return first;
}

Err CreateDecoratedMapping(SharedMemory* memory, const std::u16string& name, uint32_t size,
                           bool* created) {
  if (created != nullptr) *created = false;
  Err first = Err::kOther;
  for (int v = 0; v < kSharedNameVariants; ++v) {
    const Err e = memory->OpenOrCreate(DecorateSharedName(name, v), size, created);
    if (Ok(e)) return e;
    if (v == 0) first = e;
  }
  return first;
}

}  // namespace platform
