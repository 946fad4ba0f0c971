// The exported surface of the dictionary engine library OVRA13DE, as its callers see it.
//
// The library exports five entries by ordinal only (no names in the Windows export table):
//   1 construct the caller's engine object    2 destroy it
//   3 bDicCommand (codes 1-61)    4 bDicImeCommand (codes 257-294)    5 bDicUtCommand (513-538)
// Callers provide the object's storage (DICENGINE, one pointer) and either link the library's
// import library (the imports are by ordinal) or load it at run time with CDicEngineLibrary.
// On POSIX the same entries are the symbols ovra_ordinal_1 ... ovra_ordinal_5 of OVRA13DE.so.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_param.h"
#include "platform/library.h"

namespace ovra::dic {

// The caller's storage of an engine object: the pointer to its instance (null until the first
// DICCMD_INIT).
struct DICENGINE {
  void* pInstance;
};

constexpr uint16_t kOrdDicConstruct = 1;
constexpr uint16_t kOrdDicDestruct = 2;
constexpr uint16_t kOrdDicCommand = 3;
constexpr uint16_t kOrdDicImeCommand = 4;
constexpr uint16_t kOrdDicUtCommand = 5;

using PFN_DICCONSTRUCT = DICENGINE* (*)(DICENGINE* self);
using PFN_DICDESTRUCT = void (*)(DICENGINE* self);
using PFN_DICCOMMAND = DICBOOL (*)(DICENGINE* self, int32_t code, DICPARAM* param);
using PFN_DICUTCOMMAND = DICBOOL (*)(DICENGINE* self, int32_t code, DICUTPARAM* param);

// Run-time binding of the five entries by ordinal.
class CDicEngineLibrary {
 public:
  // Loads "OVRA13DE" (OVRA13DE.DLL on Windows, OVRA13DE.so elsewhere) and resolves ordinals
  // 1-5; false when the library or any entry is missing.
  bool bLoad() {
    if (!platform::Ok(lib_.Load(u"OVRA13DE"))) return false;
    pConstruct = reinterpret_cast<PFN_DICCONSTRUCT>(lib_.Resolve(kOrdDicConstruct));
    pDestruct = reinterpret_cast<PFN_DICDESTRUCT>(lib_.Resolve(kOrdDicDestruct));
    pCommand = reinterpret_cast<PFN_DICCOMMAND>(lib_.Resolve(kOrdDicCommand));
    pImeCommand = reinterpret_cast<PFN_DICCOMMAND>(lib_.Resolve(kOrdDicImeCommand));
    pUtCommand = reinterpret_cast<PFN_DICUTCOMMAND>(lib_.Resolve(kOrdDicUtCommand));
    return pConstruct && pDestruct && pCommand && pImeCommand && pUtCommand;
  }

  PFN_DICCONSTRUCT pConstruct = nullptr;
  PFN_DICDESTRUCT pDestruct = nullptr;
  PFN_DICCOMMAND pCommand = nullptr;
  PFN_DICCOMMAND pImeCommand = nullptr;
  PFN_DICUTCOMMAND pUtCommand = nullptr;

 private:
  platform::Library lib_;
};

}  // namespace ovra::dic

// Load-time linking (the import library binds these by ordinal on Windows).
extern "C" {
ovra::dic::DICENGINE* DicEngine_Construct(ovra::dic::DICENGINE* self);
void DicEngine_Destruct(ovra::dic::DICENGINE* self);
ovra::dic::DICBOOL DicEngine_bDicCommand(ovra::dic::DICENGINE* self, int32_t code,
                                         ovra::dic::DICPARAM* param);
ovra::dic::DICBOOL DicEngine_bDicImeCommand(ovra::dic::DICENGINE* self, int32_t code,
                                            ovra::dic::DICPARAM* param);
ovra::dic::DICBOOL DicEngine_bDicUtCommand(ovra::dic::DICENGINE* self, int32_t code,
                                           ovra::dic::DICUTPARAM* param);
}
