// The five entries of OVRA13DE. They work on the caller's storage of the engine object (one
// pointer) and never let an exception cross the library boundary (the dispatchers catch).
#include <new>

#include "engine/dictionary/dic_engine.h"
#include "engine/dictionary/dic_engine_api.h"

#if defined(_WIN32)
// Exported by ordinal through OVRA13DE.def only (no names in the export table).
#define OVRA13DE_ENTRY
#else
#define OVRA13DE_ENTRY __attribute__((visibility("default")))
#endif

using ovra::dic::CDicEngine;
using ovra::dic::DICBOOL;
using ovra::dic::DICENGINE;
using ovra::dic::DICPARAM;
using ovra::dic::DICUTPARAM;

static_assert(sizeof(DICENGINE) == sizeof(CDicEngine), "the caller's storage holds the object");
static_assert(alignof(DICENGINE) >= alignof(CDicEngine), "the caller's storage holds the object");

namespace {

CDicEngine* Engine(DICENGINE* self) { return reinterpret_cast<CDicEngine*>(self); }

}  // namespace

extern "C" {

OVRA13DE_ENTRY DICENGINE* DicEngine_Construct(DICENGINE* self) {
  if (self == nullptr) return nullptr;
  new (self) CDicEngine();
  return self;
}

OVRA13DE_ENTRY void DicEngine_Destruct(DICENGINE* self) {
  if (self != nullptr) Engine(self)->~CDicEngine();
}

OVRA13DE_ENTRY DICBOOL DicEngine_bDicCommand(DICENGINE* self, int32_t code, DICPARAM* param) {
  return self != nullptr ? Engine(self)->bDicCommand(code, param) : 0;
}

OVRA13DE_ENTRY DICBOOL DicEngine_bDicImeCommand(DICENGINE* self, int32_t code, DICPARAM* param) {
  return self != nullptr ? Engine(self)->bDicImeCommand(code, param) : 0;
}

OVRA13DE_ENTRY DICBOOL DicEngine_bDicUtCommand(DICENGINE* self, int32_t code, DICUTPARAM* param) {
  return self != nullptr ? Engine(self)->bDicUtCommand(code, param) : 0;
}

#if !defined(_WIN32)
// The POSIX loader resolves ordinal n as the symbol ovra_ordinal_<n>.
OVRA13DE_ENTRY DICENGINE* ovra_ordinal_1(DICENGINE* self) { return DicEngine_Construct(self); }
OVRA13DE_ENTRY void ovra_ordinal_2(DICENGINE* self) { DicEngine_Destruct(self); }
OVRA13DE_ENTRY DICBOOL ovra_ordinal_3(DICENGINE* self, int32_t code, DICPARAM* param) {
  return DicEngine_bDicCommand(self, code, param);
}
OVRA13DE_ENTRY DICBOOL ovra_ordinal_4(DICENGINE* self, int32_t code, DICPARAM* param) {
  return DicEngine_bDicImeCommand(self, code, param);
}
OVRA13DE_ENTRY DICBOOL ovra_ordinal_5(DICENGINE* self, int32_t code, DICUTPARAM* param) {
  return DicEngine_bDicUtCommand(self, code, param);
}
#endif

}  // extern "C"
