/*
 * Keeps one process-wide pointer to the current entry system; a static windowless object stands in
 * whenever none is installed.
 */
#include "ime/imm/entry_system.h"

namespace ovra::imm {

namespace {
CEntrySystem g_windowless;
CEntrySystem* g_current = &g_windowless;
}  // namespace

CEntrySystem& EntrySystem() { return *g_current; }

void SetEntrySystem(CEntrySystem* system) {
  g_current = system != nullptr ? system : &g_windowless;
}

}  // namespace ovra::imm
