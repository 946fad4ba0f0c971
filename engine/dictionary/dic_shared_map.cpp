#include "engine/dictionary/dic_shared_map.h"

#include <mutex>
#include <new>

#include "platform/system.h"

namespace ovra::dic {

const char16_t kSharedEnvName[] = u"SHARE_DATA_OVRASDE_SHARED_DIC";
const char16_t kRegCacheBaseName[] = u"SHARE_DATA_OVRA13DE_SHARE_REG";

namespace {

// One mutex for all of the engine's mappings: the critical sections are a few hundred bytes
// of copying, so a finer grain would buy nothing.
const char16_t kLockName[] = u"OVRA13DE_SHARED_DATA_LOCK";

// Long enough for any honest holder (they copy a few kilobytes at most); a holder that never
// lets go must not hang every other process's conversion.
constexpr uint32_t kLockTimeoutMs = 5000;

std::mutex g_lock_open_guard;
platform::NamedMutex* g_lock = nullptr;  // opened on first use, closed by the last user
uint32_t g_lock_users = 0;

platform::NamedMutex* EngineLock() {
  std::lock_guard<std::mutex> guard(g_lock_open_guard);
  if (g_lock == nullptr) {
    auto* m = new (std::nothrow) platform::NamedMutex();
    if (m == nullptr) return nullptr;
    if (!platform::Ok(m->Open(platform::MapObjectName(kLockName)))) {
      delete m;
      return nullptr;
    }
    g_lock = m;
  }
  return g_lock;
}

}  // namespace

CDicEngineLockUse::CDicEngineLockUse() {
  std::lock_guard<std::mutex> guard(g_lock_open_guard);
  ++g_lock_users;
}

CDicEngineLockUse::~CDicEngineLockUse() {
  std::lock_guard<std::mutex> guard(g_lock_open_guard);
  if (--g_lock_users == 0 && g_lock != nullptr) {
    delete g_lock;
    g_lock = nullptr;
  }
}

std::u16string BuildSharedName(const char16_t* base, const std::u16string& folder1,
                               const std::u16string& folder2) {
  std::u16string name = base != nullptr ? base : kSharedEnvName;
  name += folder1;
  name += folder2;
  return name;
}

std::u16string BuildRegCacheName(int slot, const std::u16string& folder1,
                                 const std::u16string& folder2) {
  std::u16string base = kRegCacheBaseName;
  base += static_cast<char16_t>(u'0' + (slot % 10));
  return BuildSharedName(base.c_str(), folder1, folder2);
}

bool CDicSharedMapping::bMap(const std::u16string& name, uint32_t size, bool* created) {
  Unmap();
  if (created != nullptr) *created = false;
  if (platform::Ok(platform::OpenDecoratedMapping(&mem_, name, size))) return true;
  return platform::Ok(platform::CreateDecoratedMapping(&mem_, name, size, created));
}

void CDicSharedMapping::Unmap() { mem_.Close(); }

CDicSharedLock::CDicSharedLock() {
  platform::NamedMutex* m = EngineLock();
  if (m == nullptr) return;
  const platform::NamedMutex::Wait w = m->Lock(kLockTimeoutMs);
  owns_ = w == platform::NamedMutex::Wait::kAcquired || w == platform::NamedMutex::Wait::kAbandoned;
}

CDicSharedLock::~CDicSharedLock() {
  if (owns_) g_lock->Unlock();
}

}  // namespace ovra::dic
