// The Windows resource provider: the key tables are custom resources of the module (ce_keys.rc).
#include <windows.h>

#include "ime/ce/ce_resources.h"

namespace ovra::ce {

namespace {

HMODULE g_module = nullptr;

// The module that holds this code, for callers that never set one (tests linking the engine).
HMODULE OwnModule() {
  HMODULE m = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&OwnModule), &m);
  return m;
}

}  // namespace

void CeSetResourceModule(void* module) { g_module = static_cast<HMODULE>(module); }

bool CeLoadResource(const char* type, const char* name, const uint8_t** data, uint32_t* size) {
  HMODULE m = g_module ? g_module : OwnModule();
  HRSRC r = FindResourceA(m, name, type);
  if (!r) return false;
  HGLOBAL g = LoadResource(m, r);
  if (!g) return false;
  const void* p = LockResource(g);
  const DWORD n = SizeofResource(m, r);
  if (!p || n == 0) return false;
  *data = static_cast<const uint8_t*>(p);
  *size = n;
  return true;
}

}  // namespace ovra::ce
