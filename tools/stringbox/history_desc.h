// The committed-history descriptor HISTORYDESC (SETTINGSBLOCK +42068) as the string box uses it:
// the address of the first history ring (+16) and the offset of the text hand-over slot (+20)
// are values of the shared block that any process with the module may have written. They are
// used only when they describe the block's own layout: the ring right after the 280-byte
// descriptor, the slot at +44 holding 101 units. Anything else means no history and no sending.
#pragma once

#include "common/decision_hist.h"
#include "common/settings_block.h"

namespace ovra::sbox {

constexpr int32_t kHandOverSlotOffset = 44;
constexpr int32_t kHandOverSlotUnits = 101;

// The first history ring of the block the descriptor lives in, or null when the descriptor's
// ring address is not that ring's address in this process.
const DECISIONHIST* DescriptorRing(const STRINGBOXDESC* desc);
// The hand-over slot, or null when the descriptor's offset or size is another.
char16_t* HandOverSlot(STRINGBOXDESC* desc);
// Puts a text of 1 to 100 units into the slot (terminated); false, and nothing written, for a
// text that does not fit or a slot that cannot be used.
bool PutHandOverText(STRINGBOXDESC* desc, const std::u16string& text);

}  // namespace ovra::sbox
