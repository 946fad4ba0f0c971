#include "ime/imm/entry_system.h"

namespace ovra::imm {

namespace {
CEntrySystem g_windowless;
CEntrySystem* g_system = &g_windowless;
}  // namespace

CEntrySystem& EntrySystem() { return *g_system; }

void SetEntrySystem(CEntrySystem* system) { g_system = system != nullptr ? system : &g_windowless; }

}  // namespace ovra::imm
