// Pieces shared by the portable sources and both backends of the platform layer. Not for use
// outside platform/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::internal {

// Consumes one step of the write-fault countdown set by FailNthWriteForTesting; true when this
// write-type operation is the one that must fail.
bool ConsumeWriteFault();

// The last-write time to report for a file whose real one is `actual` (FreezeFileTimesForTesting).
uint64_t ReportedWriteTime(uint64_t actual);

// 64-bit FNV-1a over the UTF-16 code units, each fed low byte first, so that both builds hash
// a name to the same value.
uint64_t Fnv1a64(std::u16string_view text);

// 16 lowercase hexadecimal digits.
std::u16string Hex16(uint64_t value);

}  // namespace platform::internal
