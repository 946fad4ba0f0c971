// Stand-in for the outside older-format dictionary converter OVRA13DR. The real converter reads
// dictionaries of the generations before the current format; we do not have one, so this library
// answers initialisation and close and refuses every older dictionary as unreadable (error 6,
// not a dictionary of a known format), which runs the engine's documented error path.
#include <cstdint>

#include "engine/dictionary/dic_old_block.h"

#if defined(_WIN32)
#define OVRA13DR_EXPORT __declspec(dllexport)
#else
#define OVRA13DR_EXPORT __attribute__((visibility("default")))
#endif

namespace {

constexpr int32_t kErrBadFormat = 6;  // DICERR_BADFORMAT
constexpr int32_t kErrBadArg = 0;     // DICERR_BADARG

}  // namespace

extern "C" OVRA13DR_EXPORT int32_t CallDicOld(int32_t op, ovra::dic::DICOLDPARAM* block) {
  if (block == nullptr) return 0;
  switch (op) {
    case ovra::dic::DICOLD_INIT:
    case ovra::dic::DICOLD_CLOSE:
      block->nStatus = 0;
      block->nError = 0;
      return 1;
    case ovra::dic::DICOLD_OPEN:
    case ovra::dic::DICOLD_WORDS:
    case ovra::dic::DICOLD_EXAMPLES:
    case ovra::dic::DICOLD_COMMENT:
      block->nStatus = -1;
      block->nError = kErrBadFormat;
      return 0;
    default:
      block->nError = kErrBadArg;
      return 0;
  }
}
