// The module's key-table resources (custom resource types): the default key assignment, its row
// sets, the two extra rows, the usability masks, the accent table and the key tops. The Windows
// build reads them from the module's resources; the native build has the same bytes compiled in.
// Both come from data/keys/gen_keys.py.
#pragma once

#include <cstdint>

namespace ovra::ce {

struct CeResource {
  const char* type;
  const char* name;
  const uint8_t* data;
  uint32_t size;
};

// The module whose resources hold the tables (Windows: a module handle; null = the module that
// holds this code). Set once at process attach, before any instance exists.
void CeSetResourceModule(void* module);

// Finds, loads and locks one resource; false when it is missing. The bytes stay valid while the
// module is loaded.
bool CeLoadResource(const char* type, const char* name, const uint8_t** data, uint32_t* size);

}  // namespace ovra::ce
