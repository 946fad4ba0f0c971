/*
 * Makes conversion contexts and keeps the process-wide pointer to the engine that owns them. Each
 * context gets the engine at construction, and AddContext and RemoveContext maintain the list that
 * the destructor empties by deletion.
 */
#include "ime/imm/local_engine.h"

#include <algorithm>
#include <new>

#include "ime/imm/context.h"
#include "ime/imm/local_context.h"

namespace ovra::imm {

namespace {
CEngine* g_engine = nullptr;
}  // namespace

CLocalEngine::CLocalEngine(const CDualString& nameSuffix) : nameSuffix_(nameSuffix) {}

CLocalEngine::~CLocalEngine() {
  // Each context takes itself off the list as it goes.
  while (!contexts_.empty()) delete contexts_.front();
}

CContext* CLocalEngine::pCreateContext() {
  // An exception, such as a failed allocation, ends here as null, so callers test the pointer and
  // need no try block.
  try {
    return new CLocalContext(this);
  } catch (...) {
    return nullptr;
  }
}

bool CLocalEngine::bReloadTables() {
  ce::CCeInstance* instance = OpenContextEngine();
  if (instance == nullptr) return false;
  LoadContextTables(instance);
  return CloseContextEngine(instance);
}

ce::PFN_OVRACMMU CLocalEngine::SetCommandFn(ce::PFN_OVRACMMU fn) { return SetEngineCommandFn(fn); }

void CLocalEngine::AddContext(CLocalContext* context) { contexts_.push_back(context); }

void CLocalEngine::RemoveContext(CLocalContext* context) { contexts_.remove(context); }

CEngine* CreateEngine(const CDualString& nameSuffix) {
  try {
    return new CLocalEngine(nameSuffix);
  } catch (...) {
    return nullptr;
  }
}

CEngine* ProcessEngine() { return g_engine; }
// Stores the pointer only. The engine it replaces is not deleted, so that stays with the caller.
void SetProcessEngine(CEngine* engine) { g_engine = engine; }

}  // namespace ovra::imm
