/*
 * Wraps malloc and free with an atomic countdown that each CoreAlloc call lowers while it is
 * armed, so that a chosen call returns nullptr.
 */
#include "ime/core/core_alloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace ovra::core {
namespace {
std::atomic<int> g_failCountdown{0};

bool InjectedFailure() {
  int n = g_failCountdown.load();
  while (n > 0) {
    // Taking the count from 1 to 0 is the failure; a lost race reloads n and retries.
    if (g_failCountdown.compare_exchange_weak(n, n - 1)) return n == 1;
  }
  return false;
}
}  // namespace

void* CoreAlloc(size_t bytes) {
  if (InjectedFailure()) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void* CoreAllocZero(size_t bytes) {
  void* p = CoreAlloc(bytes);
  if (p) std::memset(p, 0, bytes);
  return p;
}

void CoreFree(void* block) { std::free(block); }

void FailNthAllocForTesting(int n) { g_failCountdown.store(n < 0 ? 0 : n); }

}  // namespace ovra::core
