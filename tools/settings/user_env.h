// The switch between the shared environment and the per-user one: a private folder holds copies
// of the registered settings files, of the user dictionaries they name and of a few data files,
// and a second environment list under HKEY_CURRENT_USER points at the copies. The registry is
// changed only after every copy was made; copies that a former attempt left and that are valid
// are used again, and no existing file is ever replaced.
#pragma once

#include <string>
#include <vector>

#include "tools/settings/prop_globals.h"

namespace ovra::settings {

// What the switch needs of its dialog and of the settings dialog behind it.
class UserEnvHost {
 public:
  virtual ~UserEnvHost() = default;
  // A failure: a beep and the text under the caption "ﾕｰｻﾞｰ別の設定" with a warning icon.
  virtual void Show(const std::u16string& text) = 0;
  // Asks for the private folder (mode 0: creating it failed; 1: a folder is needed); the folder
  // is edited in place and is absolute on true. False: "中止".
  virtual bool AskFolder(int mode, std::u16string* folder) = 0;
  // Sends the input, conversion and dictionary settings of the current settings file live.
  virtual void PushSettingsLive() = 0;
  // Tells the running module that everything changed.
  virtual int nNotifyAll() = 0;
};

class CUserEnvSwitch {
 public:
  CUserEnvSwitch(PROPGLOBALS& g, UserEnvHost& host) : g_(g), host_(host) {}

  bool SwitchToShared();
  bool SwitchToPerUser();

  // The steps, one by one.
  bool bChoosePrivateFolder();
  bool bCopyEnvironments();
  bool bRegisterPerUser();

  // The copy made for registered environment n, in list order.
  const std::vector<std::u16string>& copyPaths() const { return copies_; }
  bool copyDone() const { return copyDone_; }
  const std::u16string& folder() const { return folder_; }

 private:
  bool bCopyEnvFile(const std::u16string& source, const std::u16string& target);
  bool bCopyDictionaries(const std::u16string& source, const std::u16string& target);
  bool bCopyDataFile(const std::u16string& name);
  void Fail(const std::u16string& text);
  std::u16string FolderWithoutSeparator() const;

  PROPGLOBALS& g_;
  UserEnvHost& host_;
  std::u16string folder_;  // the private folder, with its trailing separator
  std::vector<std::u16string> copies_;
  std::vector<std::u16string> names_;  // the display names of the environments copied
  bool copyDone_ = false;
};

// An absolute path: a drive letter, a colon and a backslash, or two backslashes, at its start
// (and, on the portable build's own file system, a leading slash).
bool IsAbsolutePath(const std::u16string& path);

}  // namespace ovra::settings
