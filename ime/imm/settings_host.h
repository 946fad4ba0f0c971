// The process's view of the shared settings block: opening or creating the named mapping at
// process attach, filling a new block, counting each attaching process, and the switch to a
// private copy for hosts that must not share it.
//
// The first process creates the block under the block mutex and fills it (settings file,
// style, history file); a later process only counts itself and, when its settings-file path
// differs, the file was damaged before, or a reload was requested, reloads the settings into
// the shared block, which every process then sees.
#pragma once

#include <cstdint>
#include <string>

#include "common/settings_block.h"
#include "ime/imm/env_settings.h"
#include "platform/shared_memory.h"

namespace ovra::imm {

// The module's version (13.0).
constexpr uint32_t kModuleMajorVersion = 13;

struct SettingsHostConfig {
  std::u16string mappingName;       // "VxMmfOvra13wSharedMemory"
  std::u16string mutexName;         // "VxMtxOvra13wSharedMemory"
  std::u16string historyMutexName;  // "VxMtxOvra13wCDecision"
  // The module's version word: high byte (major * 16 + minor) mod 256, low byte
  // (build * 16 + private) mod 256; 0x101 when the module has no version block.
  uint16_t moduleVersion = 0x101;
  EnvLoadOptions load;

  // The suite's names and this process's load options.
  static SettingsHostConfig ForThisProcess();
};

uint16_t ModuleVersionWord(uint32_t major, uint32_t minor, uint32_t build, uint32_t priv);

class CSettingsHost {
 public:
  CSettingsHost() = default;
  ~CSettingsHost();
  CSettingsHost(const CSettingsHost&) = delete;
  CSettingsHost& operator=(const CSettingsHost&) = delete;

  // OpenSettingsBlock: true when the process has a usable view.
  bool Open(const SettingsHostConfig& config);
  // CloseSettingsBlock: unmaps the shared view or frees the private copy.
  void Close();

  SETTINGSBLOCK* Block() const { return block_; }
  bool IsShared() const { return block_ != nullptr && private_ == nullptr; }
  // Whether this Open made the mapping (and filled it).
  bool CreatedBlock() const { return created_; }
  const SettingsHostConfig& Config() const { return config_; }

  // What a process keeps when it leaves or the module is destroyed: the placement groups
  // (EnvSaveGroup) into the settings file and the history file. Nothing from a private copy.
  void SaveOnLeave(unsigned groups) const;

  // Moves the process to a private heap copy of the block (hosts that must not share
  // settings); false, and the shared view kept, when the copy cannot be made.
  bool SwitchToPrivateCopy();

 private:
  void FillNewBlock();
  void AttachExisting();
  void CountAttach();

  SettingsHostConfig config_;
  platform::SharedMemory mapping_;
  SETTINGSBLOCK* block_ = nullptr;
  SETTINGSBLOCK* private_ = nullptr;
  bool created_ = false;
};

// Holds the block mutex for a scope: a change of the shared block's settings after the attach
// (a reload asked for by a companion) runs under it, as the attach's own loading does, so that
// two processes never write the block's settings at once.
class CSettingsBlockLock {
 public:
  explicit CSettingsBlockLock(const CSettingsHost& host);
  ~CSettingsBlockLock();
  CSettingsBlockLock(const CSettingsBlockLock&) = delete;
  CSettingsBlockLock& operator=(const CSettingsBlockLock&) = delete;

 private:
  platform::NamedMutex mutex_;
  bool locked_ = false;
};

// The process-wide host of the module.
CSettingsHost& ProcessSettings();
bool OpenSettingsBlock();
void CloseSettingsBlock();

}  // namespace ovra::imm
