#include "ime/imm/settings_host.h"

#include <cstring>
#include <new>

#include "common/suite_names.h"
#include "common/user_profile.h"
#include "ime/imm/decision_history.h"

namespace ovra::imm {

SettingsHostConfig SettingsHostConfig::ForThisProcess() {
  SettingsHostConfig c;
  c.mappingName = SuiteNameW(kSnBlockMapping);
  c.mutexName = SuiteNameW(kSnBlockMutex);
  c.historyMutexName = SuiteNameW(kSnHistoryMutex);
  c.load = EnvLoadOptions::ForThisProcess();
  // The module is version 13.0; the settings dialogs drive it live only when it says so.
  c.moduleVersion = ModuleVersionWord(kModuleMajorVersion, 0, 0, 0);
  return c;
}

uint16_t ModuleVersionWord(uint32_t major, uint32_t minor, uint32_t build, uint32_t priv) {
  const uint32_t high = (major * 16 + minor) & 0xFF;
  const uint32_t low = (build * 16 + priv) & 0xFF;
  return static_cast<uint16_t>((high << 8) | low);
}

CSettingsHost::~CSettingsHost() { Close(); }

namespace {

std::u16string ActiveEnvFile() {
  std::u16string path;
  if (!GetActiveEnvFilePath(&path)) path.clear();
  return path;
}

}  // namespace

bool CSettingsHost::Open(const SettingsHostConfig& config) {
  Close();
  config_ = config;
  created_ = false;
  // Opening, creation, filling and counting run under the block mutex; without a mutex the
  // block is still opened, as a lone process needs no guard.
  platform::NamedMutex mutex;
  const bool haveMutex = platform::Ok(mutex.Open(config_.mutexName));
  bool locked = false;
  if (haveMutex) {
    const platform::NamedMutex::Wait w = mutex.Lock();
    locked = w == platform::NamedMutex::Wait::kAcquired || w == platform::NamedMutex::Wait::kAbandoned;
  }
  bool ok = false;
  if (platform::Ok(platform::OpenDecoratedMapping(&mapping_, config_.mappingName,
                                                  kSettingsBlockSize))) {
    block_ = static_cast<SETTINGSBLOCK*>(mapping_.data());
    AttachExisting();
    ok = true;
  } else {
    bool made = false;
    if (platform::Ok(platform::CreateDecoratedMapping(&mapping_, config_.mappingName,
                                                      kSettingsBlockSize, &made))) {
      block_ = static_cast<SETTINGSBLOCK*>(mapping_.data());
      // Another process may have made it between our open and create (without the mutex).
      if (made) {
        created_ = true;
        FillNewBlock();
      } else {
        AttachExisting();
      }
      ok = true;
    }
  }
  if (ok) CountAttach();
  if (locked) mutex.Unlock();
  return ok;
}

void CSettingsHost::AttachExisting() {
  SETTINGSBLOCK* b = block_;
  b->perUser = IsPrivateFolderUsed(nullptr) ? 1 : 0;
  const std::u16string path = ActiveEnvFile();
  if (!IsOvraEnvFile(path)) return;
  const std::u16string current = BlockText(b->envFile, sizeof b->envFile);
  if (b->opt.reloadRequest != 0 || path != current || b->opt.fileValid == 0) {
    SetBlockText(b->envFile, sizeof b->envFile, path);
    LoadAllEnvSettings(b, config_.load);
  }
}

void CSettingsHost::FillNewBlock() {
  SETTINGSBLOCK* b = block_;
  b->moduleVersion = config_.moduleVersion;
  std::u16string folder;
  GetInstallFolder(SuiteNameW(kSnInstallValue), &folder);
  while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
  SetBlockText(b->installFolder, sizeof b->installFolder, folder);
  b->osClass = GetOsClass();
  b->perUser = IsPrivateFolderUsed(nullptr) ? 1 : 0;
  b->windowsVersion = GetWindowsVersionWord();
  b->widePlatform = (b->osClass == kOsClass95 || (b->osClass & 0x10000u) != 0) ? 0 : 1;
  SetBlockText(b->envFile, sizeof b->envFile, ActiveEnvFile());
  LoadAllEnvSettings(b, config_.load);

  std::memset(&b->handover, 0, offsetof(HANDOVERAREA, chEnd));
  b->handover.face[0] = 0;
  b->handover.narrow[0] = 0;
  STRINGBOXDESC& sb = b->stringBox;
  sb.process = 0;
  sb.target = 0;
  sb.prevTarget = 0;
  sb.historyChanged = 1;
  sb.ring1Address = 0;
  sb.textOffset = static_cast<int32_t>(offsetof(STRINGBOXDESC, text));
  sb.textCapacity = 101;
  sb.uiWnd = 0;
  sb.switching = 0;
  sb.recording = 1;
  sb.text[0] = 0;
  sb.faceOffset = static_cast<int32_t>(offsetof(STRINGBOXDESC, face));
  sb.face[0] = 0;

  for (DECISIONHIST& ring : b->history) ResetDecisionRing(&ring);
  GetWorkstationUser(b->userName, 80, b->logonDomain, 40);
  LoadHistoryFile(b, HistoryFilePath(b), config_.historyMutexName);

  b->tray.trayWnd = 0;
  b->tray.clickTarget = 0;
  b->tray.attachCount = 0;
  b->tray.managerMapped = 0;
  b->tray.word41996 = 1;
  b->clickPalette.state = 0;
  if (b->toolbar.keyGuideInitial != 0) b->toolbar.keyGuideShown = b->toolbar.keyGuideInitial;
  b->toolbar.handwritingShown = 0;
  b->createdMark = 1;
  b->changeCounter = 0;
  std::memset(b->olixKey, 0, sizeof b->olixKey);
}

void CSettingsHost::CountAttach() {
  SETTINGSBLOCK* b = block_;
  ++b->tray.attachCount;
  b->tray.endSession = 0;
  b->toolbar.attachMark = -1;
  b->opt.reloadRequest = 0;
  if (b->olixKey[0] == 0) {
    std::u16string key;
    ReadCommonKeyDefault(u"IdeavaneOLIX", u"", &key, sizeof b->olixKey);
    SetBlockText(b->olixKey, sizeof b->olixKey, key);
  }
}

void CSettingsHost::Close() {
  if (private_ != nullptr) {
    delete private_;
    private_ = nullptr;
  }
  mapping_.Close();
  block_ = nullptr;
}

void CSettingsHost::SaveOnLeave(unsigned groups) const {
  if (!IsShared()) return;
  SaveEnvSettings(block_, groups);
  SaveHistoryFile(block_, HistoryFilePath(block_), config_.historyMutexName);
}

bool CSettingsHost::SwitchToPrivateCopy() {
  if (block_ == nullptr || private_ != nullptr) return false;
  SETTINGSBLOCK* copy = new (std::nothrow) SETTINGSBLOCK;
  if (copy == nullptr) return false;
  std::memcpy(copy, block_, sizeof *copy);
  mapping_.Close();
  private_ = copy;
  block_ = copy;
  return true;
}

CSettingsBlockLock::CSettingsBlockLock(const CSettingsHost& host) {
  // A private copy is this process's alone; a block without its mutex is used unguarded, as at
  // the attach.
  if (!host.IsShared() || !platform::Ok(mutex_.Open(host.Config().mutexName))) return;
  const platform::NamedMutex::Wait w = mutex_.Lock();
  locked_ = w == platform::NamedMutex::Wait::kAcquired || w == platform::NamedMutex::Wait::kAbandoned;
}

CSettingsBlockLock::~CSettingsBlockLock() {
  if (locked_) mutex_.Unlock();
}

CSettingsHost& ProcessSettings() {
  static CSettingsHost* host = new CSettingsHost();  // lives until the process ends
  return *host;
}

bool OpenSettingsBlock() { return ProcessSettings().Open(SettingsHostConfig::ForThisProcess()); }

void CloseSettingsBlock() { ProcessSettings().Close(); }

}  // namespace ovra::imm
