// The native resource provider: the same bytes as the module's resources, compiled in.
#include "ime/ce/ce_resources.h"

#include <cstring>

namespace ovra::ce {

namespace {
#include "ime/ce/ce_key_resources.inc"
}  // namespace

void CeSetResourceModule(void*) {}

bool CeLoadResource(const char* type, const char* name, const uint8_t** data, uint32_t* size) {
  for (const CeResource& r : kCompiledResources) {
    if (std::strcmp(r.type, type) == 0 && std::strcmp(r.name, name) == 0) {
      *data = r.data;
      *size = r.size;
      return true;
    }
  }
  return false;
}

}  // namespace ovra::ce
