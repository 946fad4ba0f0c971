// Window handles (and the other user handles) cross processes as 32-bit values, as Windows
// defines them: the settings block, the private block and the hand-over records keep them in
// 32-bit fields in both widths. The low 32 bits carry the handle; a 64-bit process widens them
// again with sign extension.
#pragma once

#include <cstdint>

namespace ovra {

template <typename H>
uint32_t HandleWord(H handle) {
  return uint32_t(reinterpret_cast<uintptr_t>(handle));
}

template <typename H>
H HandleFromWord(uint32_t value) {
  return reinterpret_cast<H>(intptr_t(int32_t(value)));
}

}  // namespace ovra
