// The conversion core's link to the dictionary engine: the two command entries it is allowed to
// use. The engine instance binds the dictionary engine object it created; tests bind a small
// in-memory dictionary through the same interface.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_param.h"

namespace ovra::dic {
class CDicEngine;
}

namespace ovra::core {

using ovra::dic::DICBOOL;
using ovra::dic::DICPARAM;

class IDicLink {
 public:
  virtual ~IDicLink() = default;
  virtual DICBOOL bDicCommand(int32_t code, DICPARAM* param) = 0;
  virtual DICBOOL bDicImeCommand(int32_t code, DICPARAM* param) = 0;
};

// The link to a dictionary engine object of the engine library. Header-only so that the core
// library itself does not depend on the engine library; whoever binds a real engine links it.
template <typename Engine = ovra::dic::CDicEngine>
class CDicEngineLinkT : public IDicLink {
 public:
  explicit CDicEngineLinkT(Engine* engine) : engine_(engine) {}
  DICBOOL bDicCommand(int32_t code, DICPARAM* param) override {
    return engine_ ? engine_->bDicCommand(code, param) : 0;
  }
  DICBOOL bDicImeCommand(int32_t code, DICPARAM* param) override {
    return engine_ ? engine_->bDicImeCommand(code, param) : 0;
  }

 private:
  Engine* engine_;
};

}  // namespace ovra::core
