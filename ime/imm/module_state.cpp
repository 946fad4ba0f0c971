/*
 * Holds three process-wide state objects as function-local statics, each built on first use and
 * shared by its callers.
 */
#include "ime/imm/module_state.h"

namespace ovra::imm {

HostTraits& ProcessHostTraits() {
  static HostTraits traits;
  return traits;
}

ModuleFlags& ProcessModuleFlags() {
  static ModuleFlags flags;
  return flags;
}

ModuleHooks& ProcessHooks() {
  static ModuleHooks hooks;
  return hooks;
}

}  // namespace ovra::imm
