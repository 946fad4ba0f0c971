#include "tools/dicutil/ut_width_hook.h"

#include <atomic>

namespace ovra::dicutil {

namespace {

// The rows' defaults, used until the utility's own correspondence is bound here: only
// ～ (0x8160) to ~ is on.
int DefaultCorr(unsigned* code) {
  if (*code == 0x8160) {
    *code = 0x7E;
    return 1;
  }
  return 0;
}

std::atomic<UtWidthCorrFn> g_corr{nullptr};

}  // namespace

int UtYomiWidthCorr(unsigned* code) {
  const UtWidthCorrFn fn = g_corr.load();
  return fn != nullptr ? fn(code) : DefaultCorr(code);
}

UtWidthCorrFn UtSetYomiWidthCorr(UtWidthCorrFn fn) {
  const UtWidthCorrFn old = g_corr.exchange(fn);
  return old;
}

}  // namespace ovra::dicutil
