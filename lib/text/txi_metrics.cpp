/*
 * Decides which fonts are measured on a fixed em and computes their advances and overhang by
 * integer arithmetic. The functions keep no state: the face and pitch tests choose the rule, and
 * the em feeds the advances.
 */
#include "lib/text/txi_metrics.h"

#include <cstring>
#include <initializer_list>

#include "lib/text/txi_codepage.h"
#include "lib/text/txi_faces.h"
#include "lib/text/txi_records.h"

namespace ovra::text {

bool IsEmRuleFace(const char* face, bool vertical) {
  if (!face) return false;
  const char* f = face;
  if (vertical) {
    if (f[0] != '@') return false;
    ++f;
  }
  // In horizontal writing an "@" is not skipped, so it takes part in the prefix comparison.
  for (const char* prefix : {kPrefixVx, kPrefixHg, kPrefixDfg}) {
    if (std::strncmp(f, prefix, std::strlen(prefix)) == 0) return true;
  }
  return false;
}

bool TakesEmRule(bool variablePitch, uint32_t specFlags, bool emRuleFace) {
  if (!variablePitch) return true;
  return (specFlags & kFfVerticalReplace) != 0 && emRuleFace;
}

int32_t EmOf(int32_t height, int32_t internalLeading) { return height - internalLeading; }

int EmRuleAdvances(const uint8_t* bytes, int count, uint32_t charSet, int32_t em, int32_t* adv,
                   int maxChars, int32_t* sum) {
  int32_t total = 0;
  int chars = 0;
  for (int i = 0; i < count && chars < maxChars;) {
    // A lead byte at the very end counts as single-byte. With em 15, a double-byte character and a
    // letter get 15 and 7, so the sum is 22.
    const bool doubleByte = i + 1 < count && IsLeadByteOfCharSet(charSet, bytes[i]);
    adv[chars] = doubleByte ? em : em / 2;
    total += adv[chars++];
    i += doubleByte ? 2 : 1;
  }
  *sum = total;
  return chars;
}

int32_t WideMetricsOverhang(int32_t ascent, int32_t descent, int32_t internalLeading,
                            uint32_t charSet) {
  if (descent != 0 || charSet < 128 || charSet > 143) return 0;
  // The product is 64-bit so that it cannot overflow; an em of 80 gives 9920 / 1024 = 9.
  return static_cast<int32_t>(int64_t(ascent + descent - internalLeading) * 124 / 1024);
}

}  // namespace ovra::text
