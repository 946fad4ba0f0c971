#include "common/settings_view.h"

#include "common/suite_names.h"
#include "platform/shared_memory.h"

namespace ovra {

namespace {

platform::SharedMemory& Mapping() {
  // Never destroyed: a library unloads it explicitly at detach, and static destruction order
  // across the process's last moments is no place to unmap.
  static platform::SharedMemory* m = new platform::SharedMemory();
  return *m;
}

}  // namespace

SETTINGSBLOCK* OpenSettingsBlockViewNamed(const std::u16string& mapping,
                                          const std::u16string& mutexName) {
  platform::SharedMemory& m = Mapping();
  if (m.IsOpen()) return static_cast<SETTINGSBLOCK*>(m.data());
  // The mutex only orders this against the module making the block: without it the block is
  // still mapped, and it is closed before returning either way.
  platform::NamedMutex mutex;
  const bool haveMutex = platform::Ok(mutex.Open(mutexName));
  bool locked = false;
  if (haveMutex) {
    const platform::NamedMutex::Wait w = mutex.Lock();
    locked = w == platform::NamedMutex::Wait::kAcquired ||
             w == platform::NamedMutex::Wait::kAbandoned;
  }
  platform::OpenDecoratedMapping(&m, mapping, kSettingsBlockSize);
  if (locked) mutex.Unlock();
  mutex.Close();
  return m.IsOpen() ? static_cast<SETTINGSBLOCK*>(m.data()) : nullptr;
}

SETTINGSBLOCK* OpenSettingsBlockView() {
  return OpenSettingsBlockViewNamed(SuiteNameW(kSnBlockMapping), SuiteNameW(kSnBlockMutex));
}

void CloseSettingsBlockView() { Mapping().Close(); }

SETTINGSBLOCK* SettingsBlockView() {
  platform::SharedMemory& m = Mapping();
  return m.IsOpen() ? static_cast<SETTINGSBLOCK*>(m.data()) : nullptr;
}

}  // namespace ovra
