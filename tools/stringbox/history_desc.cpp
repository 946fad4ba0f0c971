#include "tools/stringbox/history_desc.h"

#include <cstddef>
#include <cstdint>

namespace ovra::sbox {

static_assert(offsetof(STRINGBOXDESC, text) == size_t(kHandOverSlotOffset));
static_assert(sizeof(STRINGBOXDESC::text) / sizeof(char16_t) == size_t(kHandOverSlotUnits));
static_assert(offsetof(SETTINGSBLOCK, history) == offsetof(SETTINGSBLOCK, stringBox) + sizeof(STRINGBOXDESC));

const DECISIONHIST* DescriptorRing(const STRINGBOXDESC* desc) {
  if (!desc) return nullptr;
  // The ring that follows the descriptor; the field must name it (the block holds 32-bit
  // addresses, so only their low words can be compared in a 64-bit process).
  const auto* ring = reinterpret_cast<const DECISIONHIST*>(reinterpret_cast<const uint8_t*>(desc) + sizeof(STRINGBOXDESC));
  if (desc->ring1Address != uint32_t(reinterpret_cast<uintptr_t>(ring))) return nullptr;
  return ring;
}

char16_t* HandOverSlot(STRINGBOXDESC* desc) {
  if (!desc || desc->textOffset != kHandOverSlotOffset || desc->textCapacity != kHandOverSlotUnits) return nullptr;
  return desc->text;
}

bool PutHandOverText(STRINGBOXDESC* desc, const std::u16string& text) {
  char16_t* slot = HandOverSlot(desc);
  if (!slot || text.empty() || text.size() >= size_t(kHandOverSlotUnits)) return false;
  text.copy(slot, text.size());
  slot[text.size()] = 0;
  return true;
}

}  // namespace ovra::sbox
