// The virtual key that types a character on the keyboard layout in use.
#include <windows.h>

#include "ime/ce/ce_vk_table.h"

namespace ovra::ce {

int SystemLayoutVk(char ch) {
  const SHORT scan = VkKeyScanA(ch);
  return scan == -1 ? -1 : (scan & 0xFF);
}

}  // namespace ovra::ce
