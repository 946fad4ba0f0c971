// The tests' way to the conversion step's own helpers.
#pragma once

#include "ime/core/henkan_engine.h"

namespace ovra::core::testing {

// The probe holds no state of its own: whatever a helper changes stays in the engine passed in. A
// test can thus run one step alone and look at the result before the next.
struct EngineProbe {
  static void RefreshPointers(CHenkanEngine& e) { e.RefreshPointers(); }
  static bool bMayJoin(CHenkanEngine& e) { return e.bMayJoin(); }
  static bool bPrepareJoin(CHenkanEngine& e) { return e.bPrepareJoin(); }
  static void UndoJoin(CHenkanEngine& e) { e.UndoJoin(); }
  // The flag is fixed to false here, so tests do not reach the other setting through the probe.
  static void ChooseFirstSegments(CHenkanEngine& e) { e.ChooseFirstSegments(false); }
  static void AmendFirstLookup(CHenkanEngine& e) { e.AmendFirstLookup(); }
  static int nCompoundLaneValue(CHenkanEngine& e, int lane) { return e.nCompoundLaneValue(lane); }
  static void CrossGroupCheck(CHenkanEngine& e, int* group) { e.CrossGroupCheck(group); }
  static void TiesAndChoice(CHenkanEngine& e, int g) { e.TiesAndChoice(g); }
  // A static helper: it needs no engine, just the reading bytes.
  static int nLeadParticleCore(const uint8_t* y, int n) { return CHenkanEngine::nLeadParticleCore(y, n); }
  static bool bLeadParticleClause(CHenkanEngine& e, const SEGREC& s) { return e.bLeadParticleClause(s); }
};

}  // namespace ovra::core::testing
