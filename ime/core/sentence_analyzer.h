// The sentence analyser of an engine: follows demonstratives and topics across the clauses of a
// sentence after the re-analysis pass. The engine creates and owns it; its passes build on the
// re-analysis and are not part of the conversion road, so this object only holds its state.
#pragma once

#include <cstdint>

namespace ovra::core {

class CHenkanContext;
class CHenkanEngine;

class CSentenceAnalyzer {
 public:
  CSentenceAnalyzer(CHenkanContext* context, CHenkanEngine* engine)
      : pContext(context), pEngine(engine) {}

  CHenkanContext* pContext;
  CHenkanEngine* pEngine;
  uint32_t flags = 0;          // bit 0x08: override active
  int16_t overrideClause = -1;
  uint32_t active = 0;
  int16_t spanStart = 0, spanEnd = 0;
  int16_t spanCounters[2] = {};
};

}  // namespace ovra::core
