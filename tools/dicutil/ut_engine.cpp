#include "tools/dicutil/ut_engine.h"

namespace ovra::dicutil {

const dic::CDicEngineLibrary* UtEngineLibrary() {
  static const dic::CDicEngineLibrary* lib = [] {
    auto* l = new dic::CDicEngineLibrary();  // kept for the process: objects outlive main's locals
    if (!l->bLoad()) {
      delete l;
      return static_cast<dic::CDicEngineLibrary*>(nullptr);
    }
    return l;
  }();
  return lib;
}

CDicEngine::CDicEngine() : lib_(UtEngineLibrary()) {
  if (lib_ != nullptr) lib_->pConstruct(&obj_);
}

CDicEngine::~CDicEngine() {
  if (lib_ != nullptr) lib_->pDestruct(&obj_);
}

bool CDicEngine::bDicCommand(int32_t code, dic::DICPARAM* param) {
  return lib_ != nullptr && lib_->pCommand(&obj_, code, param) != 0;
}

bool CDicEngine::bDicUtCommand(int32_t code, dic::DICUTPARAM* param) {
  if (lib_ == nullptr) {
    if (param != nullptr) param->nError = 0;
    return false;
  }
  return lib_->pUtCommand(&obj_, code, param) != 0;
}

int32_t nUtInitOwnEngine(CDicEngine* engine) {
  constexpr int32_t kNoMemory = 38;
  return engine != nullptr && engine->bDicCommand(dic::DICCMD_INIT, nullptr) ? 0 : kNoMemory;
}

}  // namespace ovra::dicutil
